// The surface's nodes as the GeoTIFF's cells, no data where it is blanked.
#include "gridding/gdal/geotiff_surface.h"

#include <cmath>

#include "gridding/gdal/geotiff_file.h"
#include "gridding/gdal/grid_metadata.h"

namespace karven::gis {

void writeSurfaceGeotiff(const GridRequest& request, const SurfaceGrid& surface, const ValueHistogram& readings,
                         GdalErrors& errors) {
  GeotiffContent content;
  content.frame = surface.frame;
  content.wkt = request.crs != nullptr ? request.crs->wkt() : std::string();
  content.bandDescription = "continuous-curvature surface through the means of the readings in the cells";
  content.items = valueItems(readings);
  content.items.emplace_back("GRIDDING",
                             "continuous-curvature surface in tension through the means of the points in the cells; "
                             "no data farther than GRID_BLANK_DISTANCE from them or outside their hull");
  for (auto& item : surfaceItems(surface, request.cell)) content.items.push_back(std::move(item));
  content.provenance = request.provenance;
  content.row = [&surface](std::int32_t r, std::span<float> values) {
    for (std::int32_t c = 0; c < surface.frame.columns; ++c) {
      const float v = surface.at(c, r);
      values[c] = std::isnan(v) ? kGeotiffNoData : v;
    }
  };
  writeGeotiff(request.path, request.shownAs, content, errors);
}

}  // namespace karven::gis
