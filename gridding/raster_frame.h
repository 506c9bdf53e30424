#pragma once
// A raster's cells on the map: a cell is west + column * cellWidth to the
// next, north - row * cellHeight down to the next; row 0 is the northern
// edge, as images and GeoTIFFs lie.
#include <cstdint>

namespace karven {

struct RasterFrame {
  double west = 0.0;
  double north = 0.0;
  double cellWidth = 1.0;
  double cellHeight = 1.0;
  std::int32_t columns = 0;
  std::int32_t rows = 0;
};

}  // namespace karven
