// Points summed into their cells, and the cells' means.
#include "gridding/block_means.h"

#include <algorithm>
#include <cstddef>

namespace karven {

BlockMeans::BlockMeans(const RasterFrame& frame)
    : frame_(frame),
      locator_(frame),
      slots_(std::make_unique<ZeroedArray<std::uint32_t>>(static_cast<std::size_t>(frame.columns) *
                                                          static_cast<std::size_t>(frame.rows))) {}

bool BlockMeans::add(double x, double y, double value) {
  const CellPosition cell = locator_.locate(x, y);
  if (cell.column < 0) return false;
  const std::uint32_t index = static_cast<std::uint32_t>(cell.row) * static_cast<std::uint32_t>(frame_.columns) +
                              static_cast<std::uint32_t>(cell.column);
  std::uint32_t& slot = (*slots_)[index];
  if (slot == 0) {
    sums_.push_back({0.0, 0.0, 0.0, 0, index});
    slot = static_cast<std::uint32_t>(sums_.size());
  }
  Sums& at = sums_[slot - 1];
  at.x += x;
  at.y += y;
  at.value += value;
  ++at.count;
  return true;
}

std::vector<BlockMean> BlockMeans::means() const {
  std::vector<const Sums*> order;
  order.reserve(sums_.size());
  for (const Sums& s : sums_) order.push_back(&s);
  std::sort(order.begin(), order.end(), [](const Sums* a, const Sums* b) { return a->cell < b->cell; });
  std::vector<BlockMean> out;
  out.reserve(sums_.size());
  const auto columns = static_cast<std::uint32_t>(frame_.columns);
  for (const Sums* s : order) {
    out.push_back({s->x / s->count, s->y / s->count, s->value / s->count, static_cast<std::int32_t>(s->cell % columns),
                   static_cast<std::int32_t>(s->cell / columns)});
  }
  return out;
}

}  // namespace karven
