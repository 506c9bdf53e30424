#include "batch/binned_means.h"

#include <algorithm>
#include <cmath>

namespace karven {

namespace {

// How far from a cell's edge a product may fall and still be trusted.
constexpr double kEdge = 1e-6;

// floor(offset / size), by a multiplication: the product can round across
// a cell's edge only right beside it, and there the quotient decides.
double cellOf(double offset, double size, double inverse) {
  const double q = offset * inverse;
  const double cell = std::floor(q);
  if (q - cell < kEdge || cell + 1.0 - q < kEdge) return std::floor(offset / size);
  return cell;
}

}  // namespace

BinnedMeans::BinnedMeans(const RasterFrame& frame)
    : frame_(frame),
      inverseWidth_(1.0 / frame.cellWidth),
      inverseHeight_(1.0 / frame.cellHeight),
      cells_(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows)),
      firstColumn_(frame.columns),
      firstRow_(frame.rows) {}

bool BinnedMeans::add(double x, double y, double value) {
  const double column = cellOf(x - frame_.west, frame_.cellWidth, inverseWidth_);
  const double row = cellOf(frame_.north - y, frame_.cellHeight, inverseHeight_);
  if (!(column >= 0.0 && column < frame_.columns && row >= 0.0 && row < frame_.rows)) return false;
  const auto c = static_cast<std::int32_t>(column);
  const auto r = static_cast<std::int32_t>(row);
  firstColumn_ = std::min(firstColumn_, c);
  lastColumn_ = std::max(lastColumn_, c);
  firstRow_ = std::min(firstRow_, r);
  lastRow_ = std::max(lastRow_, r);
  const std::size_t i = index(c, r);
  cells_[i].sum += value;
  ++cells_[i].count;
  return true;
}

}  // namespace karven
