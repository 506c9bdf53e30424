// The GDAL vector drivers that create files, and their extensions.
#include "outputs/gdal/gdal_formats.h"

#include <gdal_priv.h>

#include <algorithm>

#include "platform/letter_case.h"

namespace karven::gis {

namespace {

bool has(GDALDriver& driver, const char* capability) {
  const char* value = driver.GetMetadataItem(capability);
  return value != nullptr && EQUAL(value, "YES");
}

std::optional<VectorFormat> formatOf(GDALDriver& driver) {
  if (!has(driver, GDAL_DCAP_VECTOR) || !has(driver, GDAL_DCAP_CREATE)) return std::nullopt;
  std::string extension;
  if (const char* one = driver.GetMetadataItem(GDAL_DMD_EXTENSION); one != nullptr) extension = one;
  if (extension.empty()) {
    // The first of several.
    if (const char* several = driver.GetMetadataItem(GDAL_DMD_EXTENSIONS); several != nullptr) {
      extension = several;
      extension = extension.substr(0, extension.find(' '));
    }
  }
  if (extension.empty()) return std::nullopt;
  return VectorFormat{driver.GetDescription(), "." + extension, has(driver, GDAL_DCAP_MULTIPLE_VECTOR_LAYERS)};
}

}  // namespace

std::optional<VectorFormat> findVectorFormat(std::string_view name) {
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName(std::string(name).c_str());
  if (driver == nullptr) return std::nullopt;
  return formatOf(*driver);
}

std::vector<std::string> vectorFormatNames() {
  std::vector<std::string> names;
  GDALDriverManager* const manager = GetGDALDriverManager();
  for (int i = 0; i < manager->GetDriverCount(); ++i) {
    if (const auto format = formatOf(*manager->GetDriver(i))) names.push_back(format->driver);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
  return names;
}

}  // namespace karven::gis
