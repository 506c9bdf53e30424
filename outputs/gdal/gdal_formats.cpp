// The GDAL vector drivers that create files, and their extensions.
#include "outputs/gdal/gdal_formats.h"

#include <gdal_priv.h>

#include <algorithm>
#include <iterator>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven::gis {

namespace {

// Drivers that create files but cannot take the points, lines and surveys
// as they are: named, they are refused with the reason; they are not listed.
struct Refused {
  const char* driver;
  const char* reason;
};
constexpr Refused kRefused[] = {
    {"BAG", "it writes bathymetric grids, not points"},
    {"DGN", "its layers take no fields, so the points would lose their values"},
    {"DXF", "its layers take no fields, so the points would lose their values"},
    {"FITS", "its tables hold no geometry"},
    {"Geoconcept", "it takes no 64-bit integer fields, as the surveys' ids are"},
    {"GPSBabel", "it needs the name of a GPSBabel format to write"},
    {"GPX", "its fixed schema has no room for the points' fields"},
    {"Interlis 2", "it needs an Interlis model file"},
    {"ODS", "its sheets hold no geometry, so the points would have no position"},
    {"PCIDSK", "it keeps the CRS's projection but not its datum"},
    {"PDS4", "it is for planetary data and writes the Earth as a sphere"},
    {"S57", "its layers are the fixed object classes of nautical charts"},
    {"VDV", "its tables hold no geometry, so the points would have no position"},
    {"WAsP", "it writes contour lines only, not points"},
    {"XLSX", "its sheets hold no geometry, so the points would have no position"},
};

// Drivers that cannot add a feature to one layer after another layer's.
constexpr const char* kLayersInTurn[] = {"KML"};

const Refused* refusalOf(std::string_view driver) {
  const auto found = std::find_if(std::begin(kRefused), std::end(kRefused),
                                  [&](const Refused& refused) { return equalsIgnoringCase(refused.driver, driver); });
  return found == std::end(kRefused) ? nullptr : found;
}

bool layersInTurn(std::string_view driver) {
  return std::any_of(std::begin(kLayersInTurn), std::end(kLayersInTurn),
                     [&](const char* name) { return equalsIgnoringCase(name, driver); });
}

bool has(GDALDriver& driver, const char* capability) {
  const char* value = driver.GetMetadataItem(capability);
  return value != nullptr && EQUAL(value, "YES");
}

// The driver's extension first, then the others it lists, each once.
std::vector<std::string> extensionsOf(GDALDriver& driver) {
  std::vector<std::string> extensions;
  const auto add = [&extensions](std::string_view extension) {
    if (extension.empty()) return;
    const std::string dotted = "." + std::string(extension);
    const bool known = std::any_of(extensions.begin(), extensions.end(),
                                   [&](const std::string& e) { return equalsIgnoringCase(e, dotted); });
    if (!known) extensions.push_back(dotted);
  };
  if (const char* one = driver.GetMetadataItem(GDAL_DMD_EXTENSION); one != nullptr) add(one);
  if (const char* several = driver.GetMetadataItem(GDAL_DMD_EXTENSIONS); several != nullptr) {
    std::string_view rest = several;
    while (!rest.empty()) {
      const std::size_t blank = rest.find(' ');
      add(rest.substr(0, blank));
      rest = blank == std::string_view::npos ? std::string_view{} : rest.substr(blank + 1);
    }
  }
  return extensions;
}

std::optional<VectorFormat> formatOf(GDALDriver& driver) {
  if (!has(driver, GDAL_DCAP_VECTOR) || !has(driver, GDAL_DCAP_CREATE)) return std::nullopt;
  std::vector<std::string> extensions = extensionsOf(driver);
  if (extensions.empty()) return std::nullopt;
  const std::string name = driver.GetDescription();
  return VectorFormat{name, extensions.front(), has(driver, GDAL_DCAP_MULTIPLE_VECTOR_LAYERS), layersInTurn(name),
                      std::move(extensions)};
}

}  // namespace

std::optional<VectorFormat> findVectorFormat(std::string_view name) {
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName(std::string(name).c_str());
  if (driver == nullptr) return std::nullopt;
  std::optional<VectorFormat> format = formatOf(*driver);
  if (format) {
    if (const Refused* refused = refusalOf(format->driver)) {
      stopRun("--format " + format->driver + ": " + refused->reason);
    }
  }
  return format;
}

std::vector<std::string> vectorFormatNames() {
  std::vector<std::string> names;
  GDALDriverManager* const manager = GetGDALDriverManager();
  for (int i = 0; i < manager->GetDriverCount(); ++i) {
    const auto format = formatOf(*manager->GetDriver(i));
    if (format && refusalOf(format->driver) == nullptr) names.push_back(format->driver);
  }
  std::sort(names.begin(), names.end(), [](const std::string& a, const std::string& b) { return lessIgnoringCase(a, b); });
  return names;
}

}  // namespace karven::gis
