#include "batch/gis_loader.h"

#include <string>

#include "batch/module_loader.h"
#include "platform/stop.h"

namespace karven {

GisLibrary& GisLoader::library() {
  const std::lock_guard lock(mutex_);
  if (library_) return *library_;
  const auto entry = reinterpret_cast<GisEntryPoint>(moduleEntry(kGisModuleName, kGisEntryPointName, "PROJ and GDAL module"));
  library_.reset(entry(kGisInterfaceVersion));
  if (!library_) stopRun(std::string(kGisModuleName) + ": built for another karven-convert");
  return *library_;
}

}  // namespace karven
