// The GeoTIFF created, described and filled row by row.
#include "gridding/gdal/geotiff_file.h"

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include "outputs/gdal/checked_writes.h"
#include "outputs/gdal/gdal_handles.h"
#include "platform/stop.h"

namespace karven::gis {

void writeGeotiff(const std::string& path, std::string_view shownAs, const GeotiffContent& content,
                  GdalErrors& errors) {
  const auto fail = [&](std::string_view what) {
    stopRun(std::string(shownAs) + ": " + std::string(what) + ": " + errors.takeFailures());
  };
  errors.clear();
  const RasterFrame& frame = content.frame;
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName("GTiff");
  if (driver == nullptr) fail("no GDAL driver GTiff");
  const char* const options[] = {"TILED=YES", "COMPRESS=DEFLATE", "PREDICTOR=3", "BIGTIFF=IF_SAFER", nullptr};
  Dataset grid(driver->Create(checkedPath(*driver, path).c_str(), frame.columns, frame.rows, 1, GDT_Float32,
                              const_cast<char**>(options)));
  if (!grid) fail("GDAL cannot create it");
  double transform[6] = {frame.west, frame.cellWidth, 0.0, frame.north, 0.0, -frame.cellHeight};
  if (grid->SetGeoTransform(transform) != CE_None) fail("GDAL cannot set its geotransform");
  if (!content.wkt.empty()) {
    OGRSpatialReference crs;
    if (crs.importFromWkt(content.wkt.c_str()) != OGRERR_NONE) fail("GDAL cannot read the CRS");
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (grid->SetSpatialRef(&crs) != CE_None) fail("GDAL cannot set its CRS");
  }
  GDALRasterBand* const band = grid->GetRasterBand(1);
  band->SetNoDataValue(kGeotiffNoData);
  band->SetUnitType("nT");
  band->SetDescription(content.bandDescription.c_str());
  for (const auto& [name, value] : content.items) {
    if (!value.empty()) grid->SetMetadataItem(name, value.c_str());
  }
  for (const auto& [name, value] : content.provenance.items()) grid->SetMetadataItem(name.c_str(), value.c_str());
  std::vector<float> row(static_cast<std::size_t>(frame.columns));
  for (std::int32_t r = 0; r < frame.rows; ++r) {
    content.row(r, row);
    if (band->RasterIO(GF_Write, 0, r, frame.columns, 1, row.data(), frame.columns, 1, GDT_Float32, 0, 0) != CE_None) {
      fail("GDAL cannot write it");
    }
  }
  grid.reset();
  // GDAL's GeoTIFF writer does not always report a full disk.
  if (const std::string failed = takeWriteFailures(directoryOf(path), directoryOf(shownAs)); !failed.empty()) {
    stopRun("cannot write file " + failed);
  }
  if (errors.failed()) fail("GDAL cannot close it");
}

}  // namespace karven::gis
