#include "batch/binned_means.h"

#include <cmath>

namespace karven {

BinnedMeans::BinnedMeans(const RasterFrame& frame)
    : frame_(frame),
      sums_(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows), 0.0),
      counts_(sums_.size(), 0) {}

bool BinnedMeans::add(double x, double y, double value) {
  const double column = std::floor((x - frame_.west) / frame_.cellWidth);
  const double row = std::floor((frame_.north - y) / frame_.cellHeight);
  if (!(column >= 0.0 && column < frame_.columns && row >= 0.0 && row < frame_.rows)) return false;
  const std::size_t i = index(static_cast<std::int32_t>(column), static_cast<std::int32_t>(row));
  sums_[i] += value;
  ++counts_[i];
  return true;
}

}  // namespace karven
