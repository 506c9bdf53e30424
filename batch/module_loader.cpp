#include "batch/module_loader.h"

#include <dlfcn.h>

#include <filesystem>
#include <string>

#include "platform/stop.h"

namespace karven {

void* moduleEntry(std::string_view moduleName, const char* entryName, std::string_view what) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path besides = program.parent_path() / moduleName;
  const std::filesystem::path installed = program.parent_path().parent_path() / "lib" / "karven" / moduleName;
  const std::string module = (std::filesystem::exists(besides, error) ? besides : installed).string();
  void* const handle = dlopen(module.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) stopRun("cannot load the " + std::string(what) + ": " + dlerror());
  void* const entry = dlsym(handle, entryName);
  if (entry == nullptr) stopRun(module + ": not the " + std::string(what) + " of karven-convert");
  return entry;
}

}  // namespace karven
