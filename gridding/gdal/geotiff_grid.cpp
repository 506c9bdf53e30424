// The quick grid's means written as a GeoTIFF through GDAL, with its value range.
#include "gridding/gdal/geotiff_grid.h"

#include <cstdio>

#include "gridding/gdal/geotiff_file.h"
#include "gridding/gdal/grid_metadata.h"

namespace karven::gis {

GeotiffGrid::GeotiffGrid(const GridRequest& request, GdalErrors& errors)
    : path_(request.path),
      shownAs_(request.shownAs),
      wkt_(request.crs != nullptr ? request.crs->wkt() : std::string()),
      provenance_(request.provenance),
      errors_(errors),
      means_(request.frame) {}

void GeotiffGrid::points(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    if (means_.add(point.mapX, point.mapY, point.value)) histogram_.add(point.value);
  }
}

void GeotiffGrid::finish() {
  GeotiffContent content;
  content.frame = means_.frame();
  content.wkt = wkt_;
  content.bandDescription = "mean of the readings in the cell";
  content.items = valueItems(histogram_);
  content.items.emplace_back("GRIDDING", "mean of the points in each cell; no data where none fell; not interpolated");
  content.provenance = provenance_;
  content.row = [this](std::int32_t r, std::span<float> values) {
    for (std::int32_t c = 0; c < means_.frame().columns; ++c) {
      values[c] = means_.count(c, r) > 0 ? static_cast<float>(means_.mean(c, r)) : kGeotiffNoData;
    }
  };
  writeGeotiff(path_, shownAs_, content, errors_);
}

}  // namespace karven::gis
