// The PROJ and GDAL module loaded on first use, by whichever thread asks first.
#include "gis/gis_loader.h"

#include <string>

#include "platform/module_loader.h"
#include "platform/stop.h"

namespace karven {

GisLibrary& GisLoader::library() {
  const std::lock_guard lock(mutex_);
  if (library_) return *library_;
  constexpr std::string_view what = "PROJ and GDAL module";
  const auto entry =
      reinterpret_cast<GisEntryPoint>(moduleEntry(findModule(kGisModuleName, what), kGisEntryPointName, what));
  library_.reset(entry(kGisInterfaceVersion));
  if (!library_) stopRun(std::string(kGisModuleName) + ": built for another karven-convert");
  return *library_;
}

}  // namespace karven
