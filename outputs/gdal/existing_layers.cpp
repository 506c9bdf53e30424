// The existing layers of an output appended to, checked and read.
#include "outputs/gdal/existing_layers.h"

#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "outputs/gdal/layer_schema.h"

namespace karven::gis {

namespace {

// The first field of the one row a query gives; none when it gives no row or null.
std::optional<std::int64_t> queried(GDALDataset& dataset, const std::string& sql) {
  OGRLayer* const result = dataset.ExecuteSQL(sql.c_str(), nullptr, nullptr);
  if (result == nullptr) return std::nullopt;
  std::optional<std::int64_t> value;
  if (const Feature row{result->GetNextFeature()}; row && row->IsFieldSetAndNotNull(0)) {
    value = row->GetFieldAsInteger64(0);
  }
  dataset.ReleaseResultSet(result);
  return value;
}

std::string quoted(const char* identifier) {
  std::string text = "\"";
  for (const char* c = identifier; *c != '\0'; ++c) {
    if (*c == '"') text.push_back('"');
    text.push_back(*c);
  }
  return text + "\"";
}

}  // namespace

Dataset openExistingLayers(const std::string& path, const std::string& wkt, bool update, GdalErrors& errors,
                           std::string& reason) {
  errors.clear();
  struct stat status {};
  if (stat(path.c_str(), &status) != 0) {
    reason = std::strerror(errno);
    return nullptr;
  }
  const char* const drivers[] = {"GPKG", nullptr};
  const unsigned flags = GDAL_OF_VECTOR | (update ? GDAL_OF_UPDATE : GDAL_OF_READONLY);
  Dataset dataset(GDALDataset::Open(path.c_str(), flags, drivers, nullptr, nullptr));
  if (!dataset) {
    errors.takeFailures();
    reason = "not a GeoPackage: only a GeoPackage karven-convert wrote is appended to";
    return nullptr;
  }
  reason = mismatchOf(*dataset, wkt);
  if (!reason.empty()) return nullptr;
  return dataset;
}

ExistingOutput existingOutputOf(GDALDataset& dataset) {
  ExistingOutput found;
  OGRLayer* const points = dataset.GetLayerByName(layerName(LayerKind::points));
  if (const OGRSpatialReference* crs = points->GetSpatialRef(); crs != nullptr) {
    char* wkt = nullptr;
    const char* const options[] = {"FORMAT=WKT2_2019", nullptr};
    if (crs->exportToWkt(&wkt, options) == OGRERR_NONE && wkt != nullptr) found.crsWkt = wkt;
    CPLFree(wkt);
  }
  OGRLayer* const surveys = dataset.GetLayerByName(layerName(LayerKind::surveys));
  const int file = surveys->GetLayerDefn()->GetFieldIndex("file");
  const int sha256 = surveys->GetLayerDefn()->GetFieldIndex("sha256");
  surveys->ResetReading();
  while (const Feature survey{surveys->GetNextFeature()}) {
    found.surveys.push_back({survey->GetFID(), survey->GetFieldAsString(file), survey->GetFieldAsString(sha256)});
  }
  std::sort(found.surveys.begin(), found.surveys.end(),
            [](const ExistingSurvey& a, const ExistingSurvey& b) { return a.id < b.id; });
  found.nextSurveyId = nextSurveyId(dataset);
  return found;
}

std::int64_t nextSurveyId(GDALDataset& dataset) {
  std::int64_t last = 0;
  OGRLayer* const surveys = dataset.GetLayerByName(layerName(LayerKind::surveys));
  const std::string fid = quoted(surveys->GetFIDColumn());
  last = std::max(last, queried(dataset, "SELECT MAX(" + fid + ") FROM " + quoted(surveys->GetName())).value_or(0));
  // Ids only grow along the points and lines written, so each layer's last
  // feature has its greatest.
  for (const LayerKind kind : {LayerKind::points, LayerKind::lines}) {
    OGRLayer* const layer = dataset.GetLayerByName(layerName(kind));
    const std::string sql = "SELECT \"survey_fid\" FROM " + quoted(layer->GetName()) + " ORDER BY " +
                            quoted(layer->GetFIDColumn()) + " DESC LIMIT 1";
    last = std::max(last, queried(dataset, sql).value_or(0));
  }
  return last + 1;
}

}  // namespace karven::gis
