#pragma once
// The cell of a raster a position falls in, found by multiplying by the
// inverse of the cell's size: right beside an edge, where the product can
// round across it, the quotient decides, so the cell is floor(offset / size).
#include <cstdint>

#include "gridding/raster_frame.h"

namespace karven {

struct CellPosition {
  std::int32_t column = -1;  // -1: outside the frame
  std::int32_t row = -1;
};

class CellLocator {
 public:
  explicit CellLocator(const RasterFrame& frame);
  CellPosition locate(double x, double y) const;

 private:
  RasterFrame frame_;
  double inverseWidth_;
  double inverseHeight_;
};

}  // namespace karven
