// A module found beside the program or under its install, and its entry point.
#include "platform/module_loader.h"

#include <dlfcn.h>

#include <filesystem>

#include "platform/stop.h"

namespace karven {

std::string findModule(std::string_view moduleName, std::string_view what) {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path besides = program.parent_path() / moduleName;
  const std::filesystem::path installed = program.parent_path().parent_path() / "lib" / "karven" / moduleName;
  for (const std::filesystem::path& path : {besides, installed}) {
    if (std::filesystem::exists(path, error)) return path.string();
  }
  stopRun("cannot load the " + std::string(what) + ": " + std::string(moduleName) + " is neither beside the program nor in " +
          installed.parent_path().string());
}

void* moduleEntry(const std::string& path, const char* entryName, std::string_view what) {
  void* const handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (handle == nullptr) stopRun("cannot load the " + std::string(what) + ": " + dlerror());
  void* const entry = dlsym(handle, entryName);
  if (entry == nullptr) stopRun(path + ": not the " + std::string(what) + " of karven-convert");
  return entry;
}

}  // namespace karven
