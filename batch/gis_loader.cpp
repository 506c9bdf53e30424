#include "batch/gis_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/stop.h"

namespace karven {

GisLibrary& GisLoader::library() {
  const std::lock_guard lock(mutex_);
  if (library_) return *library_;
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  // Beside the program in a build; under lib/karven/ of an install.
  const std::filesystem::path besides = program.parent_path() / kGisModuleName;
  const std::filesystem::path installed = program.parent_path().parent_path() / "lib" / "karven" / kGisModuleName;
  const std::string module = (std::filesystem::exists(besides, error) ? besides : installed).string();
  // Never closed: the library's objects live in its code until the program ends.
  void* const handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) stopRun(std::string("cannot load the PROJ and GDAL module: ") + dlerror());
  const auto entry = reinterpret_cast<GisEntryPoint>(dlsym(handle, kGisEntryPointName));
  if (entry == nullptr) stopRun(module + ": not the PROJ and GDAL module of karven-convert");
  library_.reset(entry(kGisInterfaceVersion));
  if (!library_) stopRun(module + ": built for another karven-convert");
  return *library_;
}

}  // namespace karven
