// The cell a position falls in, exact beside the cells' edges.
#include "gridding/cell_locator.h"

#include <cmath>

namespace karven {

namespace {

// How far from a cell's edge a product may fall and still be trusted.
constexpr double kEdge = 1e-6;

double cellOf(double offset, double size, double inverse) {
  const double q = offset * inverse;
  const double cell = std::floor(q);
  if (q - cell < kEdge || cell + 1.0 - q < kEdge) return std::floor(offset / size);
  return cell;
}

}  // namespace

CellLocator::CellLocator(const RasterFrame& frame)
    : frame_(frame), inverseWidth_(1.0 / frame.cellWidth), inverseHeight_(1.0 / frame.cellHeight) {}

CellPosition CellLocator::locate(double x, double y) const {
  const double column = cellOf(x - frame_.west, frame_.cellWidth, inverseWidth_);
  const double row = cellOf(frame_.north - y, frame_.cellHeight, inverseHeight_);
  if (!(column >= 0.0 && column < frame_.columns && row >= 0.0 && row < frame_.rows)) return {};
  return {static_cast<std::int32_t>(column), static_cast<std::int32_t>(row)};
}

}  // namespace karven
