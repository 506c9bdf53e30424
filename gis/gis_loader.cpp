// The PROJ and GDAL modules loaded on first use, by whichever thread asks first.
#include "gis/gis_loader.h"

#include <string>

#include "platform/module_loader.h"
#include "platform/stop.h"

namespace karven {

namespace {

template <class Library, class EntryPoint>
std::unique_ptr<Library> load(const char* moduleName, const char* entryName, std::string_view what) {
  const auto entry = reinterpret_cast<EntryPoint>(moduleEntry(findModule(moduleName, what), entryName, what));
  std::unique_ptr<Library> library(entry(kGisInterfaceVersion));
  if (!library) stopRun(std::string(moduleName) + ": built for another karven-convert");
  return library;
}

}  // namespace

GisLibrary& GisLoader::loadLibrary() {
  if (!library_) library_ = load<GisLibrary, GisEntryPoint>(kGisModuleName, kGisEntryPointName, "PROJ and GDAL module");
  return *library_;
}

GisLibrary& GisLoader::library() {
  const std::lock_guard lock(mutex_);
  return loadLibrary();
}

ProjLibrary& GisLoader::proj() {
  const std::lock_guard lock(mutex_);
  if (proj_ != nullptr) return *proj_;
  if (library_ || gdalExpected_) {
    proj_ = &loadLibrary();
  } else {
    projOnly_ = load<ProjLibrary, ProjEntryPoint>(kProjModuleName, kProjEntryPointName, "PROJ module");
    proj_ = projOnly_.get();
  }
  return *proj_;
}

void GisLoader::expectGdal() {
  const std::lock_guard lock(mutex_);
  gdalExpected_ = true;
}

}  // namespace karven
