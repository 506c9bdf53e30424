#pragma once
// An interpolated grid: one value per node, no data where it is blanked,
// and what the fit did, for the GeoTIFF's metadata.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "gridding/raster_frame.h"

namespace karven {

struct SurfaceGrid {
  // Nodes at the cells' centres; row 0 is the northern edge.
  RasterFrame frame;
  std::vector<float> values;  // row by row; NaN: no data

  // What the fit was asked and did.
  double tension = 0.0;
  double blankDistance = 0.0;  // in the frame's units
  std::int32_t iterations = 0;
  double rmsMisfit = 0.0;      // at the block means
  double largestMisfit = 0.0;

  float at(std::int32_t column, std::int32_t row) const {
    return values[static_cast<std::size_t>(row) * static_cast<std::size_t>(frame.columns) +
                  static_cast<std::size_t>(column)];
  }
  bool filled(std::int32_t column, std::int32_t row) const { return !std::isnan(at(column, row)); }
};

}  // namespace karven
