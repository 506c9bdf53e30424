// Each writer's companion and scratch files, by format.
#include "outputs/companion_names.h"

#include "convert/file_name.h"
#include "outputs/csv_sink.h"
#include "outputs/csv_survey_table.h"
#include "platform/letter_case.h"

namespace karven {

namespace {

// name without its own extension; the whole name when it has none.
std::string_view stemOf(std::string_view name) {
  if (!hasOwnExtension(name)) return name;
  return name.substr(0, name.rfind('.'));
}

std::vector<std::string> withExtensions(std::string_view name, std::initializer_list<std::string_view> extensions) {
  std::vector<std::string> names;
  for (const std::string_view extension : extensions) names.push_back(std::string(stemOf(name)) + std::string(extension));
  return names;
}

// SQLite's files beside a database while a transaction is open.
void addJournals(std::vector<std::string>& names, const std::string& database) {
  for (const char* suffix : {"-journal", "-wal", "-shm"}) names.push_back(database + suffix);
}

}  // namespace

std::vector<std::string> companionNames(std::string_view format, std::string_view name) {
  // A shapefile or a MapInfo file by another extension is a folder of them: its companions are inside.
  if (equalsIgnoringCase(format, "ESRI Shapefile") && endsWithIgnoringCase(name, ".shp")) {
    return withExtensions(name, {".shx", ".dbf", ".prj", ".cpg", ".qix"});
  }
  if (equalsIgnoringCase(format, "MapInfo File")) {
    if (endsWithIgnoringCase(name, ".tab")) return withExtensions(name, {".dat", ".id", ".map", ".ind"});
    if (endsWithIgnoringCase(name, ".mif")) return withExtensions(name, {".mid"});
  }
  if (equalsIgnoringCase(format, "GML")) return withExtensions(name, {".xsd"});
  if (equalsIgnoringCase(format, "csv")) {
    return {surveysTableName(name), besideCsvName(name, ".csvt"), besideCsvName(name, ".prj")};
  }
  // GDAL reads a raster's .aux.xml before what the file holds itself.
  if (equalsIgnoringCase(format, "png")) {
    return {std::string(name.substr(0, name.size() - 4)) + ".pgw", std::string(name) + ".aux.xml"};
  }
  if (equalsIgnoringCase(format, "GeoTIFF")) return {std::string(name) + ".aux.xml"};
  return {};
}

std::vector<std::string> scratchNames(std::string_view format, std::string_view name) {
  std::vector<std::string> names;
  if (equalsIgnoringCase(format, "GPKG") || equalsIgnoringCase(format, "SQLite") ||
      equalsIgnoringCase(format, "MBTiles")) {
    addJournals(names, std::string(name));
  }
  // Its lines and surveys wait in a GeoPackage beside it.
  if (equalsIgnoringCase(format, "KML")) {
    const std::string deferred = std::string(name) + ".deferred.gpkg";
    names.push_back(deferred);
    addJournals(names, deferred);
  }
  return names;
}

}  // namespace karven
