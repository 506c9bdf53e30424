// Points summed into their cells, and the cells' means.
#include "gridding/block_means.h"

#include <cstddef>

namespace karven {

BlockMeans::BlockMeans(const RasterFrame& frame)
    : frame_(frame),
      locator_(frame),
      sums_(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows)) {}

bool BlockMeans::add(double x, double y, double value) {
  const CellPosition cell = locator_.locate(x, y);
  if (cell.column < 0) return false;
  Sums& at = sums_[static_cast<std::size_t>(cell.row) * static_cast<std::size_t>(frame_.columns) +
                   static_cast<std::size_t>(cell.column)];
  at.x += x;
  at.y += y;
  at.value += value;
  ++at.count;
  return true;
}

std::vector<BlockMean> BlockMeans::means() const {
  std::vector<BlockMean> out;
  for (std::int32_t row = 0; row < frame_.rows; ++row) {
    for (std::int32_t column = 0; column < frame_.columns; ++column) {
      const Sums& s = sums_[static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_.columns) +
                            static_cast<std::size_t>(column)];
      if (s.count == 0) continue;
      out.push_back({s.x / s.count, s.y / s.count, s.value / s.count, column, row});
    }
  }
  return out;
}

}  // namespace karven
