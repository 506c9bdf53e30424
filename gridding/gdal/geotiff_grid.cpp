// The quick grid's means written as a GeoTIFF through GDAL, with its value range.
#include "gridding/gdal/geotiff_grid.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <limits>
#include <vector>

#include "outputs/gdal/checked_writes.h"
#include "outputs/gdal/gdal_handles.h"
#include "platform/stop.h"

namespace karven::gis {

namespace {

// The lowest float, GDAL's usual no-data for Float32: no reading comes near it.
constexpr double kNoData = -std::numeric_limits<float>::max();

std::string number(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

}  // namespace

GeotiffGrid::GeotiffGrid(const GridRequest& request, GdalErrors& errors)
    : path_(request.path),
      shownAs_(request.shownAs),
      wkt_(request.crs != nullptr ? request.crs->wkt() : std::string()),
      provenance_(request.provenance),
      errors_(errors),
      means_(request.frame) {}

void GeotiffGrid::fail(std::string_view what) {
  stopRun(shownAs_ + ": " + std::string(what) + ": " + errors_.takeFailures());
}

void GeotiffGrid::points(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    if (means_.add(point.mapX, point.mapY, point.value)) histogram_.add(point.value);
  }
}

void GeotiffGrid::finish() {
  errors_.clear();
  const RasterFrame& frame = means_.frame();
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (driver == nullptr) fail("no GDAL driver GTiff");
  const char* const options[] = {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=3", "BIGTIFF=IF_SAFER", nullptr};
  Dataset grid(driver->Create(checkedPath(*driver, path_).c_str(), frame.columns, frame.rows, 1, GDT_Float32, const_cast<char**>(options)));
  if (!grid) fail("GDAL cannot create it");
  double transform[6] = {frame.west, frame.cellWidth, 0.0, frame.north, 0.0, -frame.cellHeight};
  if (grid->SetGeoTransform(transform) != CE_None) fail("GDAL cannot set its geotransform");
  if (!wkt_.empty()) {
    OGRSpatialReference crs;
    if (crs.importFromWkt(wkt_.c_str()) != OGRERR_NONE) fail("GDAL cannot read the CRS");
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (grid->SetSpatialRef(&crs) != CE_None) fail("GDAL cannot set its CRS");
  }
  GDALRasterBand* const band = grid->GetRasterBand(1);
  band->SetNoDataValue(kNoData);
  band->SetUnitType("nT");
  band->SetDescription("mean of the readings in the cell");
  const bool any = histogram_.count() > 0;
  const std::pair<const char*, std::string> items[] = {
      {"POINTS", std::to_string(histogram_.count())},
      {"VALUE_P2", any ? number(histogram_.percentile(0.02)) : ""},
      {"VALUE_P98", any ? number(histogram_.percentile(0.98)) : ""},
      {"VALUE_MIN", any ? number(histogram_.minimum()) : ""},
      {"VALUE_MAX", any ? number(histogram_.maximum()) : ""},
      {"VALUE_UNIT", "nT"},
      {"GRIDDING", "mean of the points in each cell; no data where none fell; not interpolated"},
  };
  for (const auto& [name, value] : items) {
    if (!value.empty()) grid->SetMetadataItem(name, value.c_str());
  }
  for (const auto& [name, value] : provenance_.items()) grid->SetMetadataItem(name.c_str(), value.c_str());
  std::vector<float> row(static_cast<std::size_t>(frame.columns));
  for (std::int32_t r = 0; r < frame.rows; ++r) {
    for (std::int32_t c = 0; c < frame.columns; ++c) {
      row[c] = means_.count(c, r) > 0 ? static_cast<float>(means_.mean(c, r)) : static_cast<float>(kNoData);
    }
    if (band->RasterIO(GF_Write, 0, r, frame.columns, 1, row.data(), frame.columns, 1, GDT_Float32, 0, 0) != CE_None) {
      fail("GDAL cannot write it");
    }
  }
  grid.reset();
  if (const std::string failed = takeWriteFailures(directoryOf(path_), directoryOf(shownAs_)); !failed.empty()) {
    stopRun("cannot write file " + failed);
  }
  if (errors_.failed()) fail("GDAL cannot close it");
}

}  // namespace karven::gis
