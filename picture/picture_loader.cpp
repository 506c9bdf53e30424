// Finding and loading the cairo module.
#include "picture/picture_loader.h"

#include <string_view>

#include "platform/module_loader.h"
#include "platform/stop.h"

namespace karven {

namespace {

constexpr std::string_view kModule = "cairo module";

}  // namespace

std::string findPictureModule() { return findModule(kPictureModuleName, kModule); }

std::unique_ptr<PictureLibrary> loadPictureLibrary(const std::string& path) {
  const auto entry = reinterpret_cast<PictureEntryPoint>(moduleEntry(path, kPictureEntryPointName, kModule));
  std::unique_ptr<PictureLibrary> library(entry(kPictureInterfaceVersion));
  if (!library) stopRun(std::string(kPictureModuleName) + ": built for another karven-convert");
  return library;
}

}  // namespace karven
