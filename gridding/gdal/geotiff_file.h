#pragma once
// A single-band Float32 GeoTIFF written whole through GDAL: tiled, DEFLATE
// with the floating-point predictor, no data the lowest float, the unit nT,
// the CRS when there is one, metadata items and the run's provenance.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "gridding/raster_frame.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/provenance.h"

namespace karven::gis {

// The lowest float, GDAL's usual no-data for Float32: no reading comes near it.
inline constexpr float kGeotiffNoData = -3.40282346638528859812e+38F;

struct GeotiffContent {
  RasterFrame frame;
  std::string wkt;                // empty: no CRS
  std::string bandDescription;
  std::vector<std::pair<const char*, std::string>> items;  // an empty value is left out
  Provenance provenance;
  // A row's values, kGeotiffNoData where there are none.
  std::function<void(std::int32_t row, std::span<float> values)> row;
};

// A failure stops the run, naming the file as shownAs.
void writeGeotiff(const std::string& path, std::string_view shownAs, const GeotiffContent& content,
                  GdalErrors& errors);

}  // namespace karven::gis
