// The means found by their cells, searched outwards in square rings.
#include "gridding/line_spacing.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <vector>

namespace karven {

namespace {

constexpr std::size_t kSample = 1024;
// Lines farther apart than this many cells are not looked for: the search
// would cost the square of it for every mean sampled.
constexpr std::int32_t kFarthestRing = 128;

class MeanIndex {
 public:
  MeanIndex(const RasterFrame& frame, std::span<const BlockMean> means)
      : frame_(frame), means_(means),
        at_(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows), -1) {
    for (std::size_t k = 0; k < means.size(); ++k) {
      at_[cell(means[k].column, means[k].row)] = static_cast<std::int32_t>(k);
    }
  }

  // The nearest mean to means[from] that qualifies, searched out to the
  // ring beyond which none can be nearer; its distance, or infinity.
  template <typename Qualifies>
  double nearest(std::size_t from, Qualifies qualifies, std::size_t& found) const {
    const BlockMean& m = means_[from];
    const double least = std::min(frame_.cellWidth, frame_.cellHeight);
    const std::int32_t most = std::min(std::max(frame_.columns, frame_.rows), kFarthestRing);
    double best = std::numeric_limits<double>::infinity();
    for (std::int32_t ring = 1; ring <= most; ++ring) {
      // Every mean in this ring is at least (ring - 1) cells away.
      if ((ring - 1) * least > best) break;
      for (std::int32_t dr = -ring; dr <= ring; ++dr) {
        const std::int32_t r = m.row + dr;
        if (r < 0 || r >= frame_.rows) continue;
        const bool edgeRow = dr == -ring || dr == ring;
        for (std::int32_t dc = -ring; dc <= ring; dc += edgeRow ? 1 : 2 * ring) {
          const std::int32_t c = m.column + dc;
          if (c < 0 || c >= frame_.columns) continue;
          const std::int32_t k = at_[cell(c, r)];
          if (k < 0) continue;
          const double dx = means_[static_cast<std::size_t>(k)].x - m.x;
          const double dy = means_[static_cast<std::size_t>(k)].y - m.y;
          const double d = std::hypot(dx, dy);
          if (d < best && qualifies(dx, dy, d)) {
            best = d;
            found = static_cast<std::size_t>(k);
          }
        }
      }
    }
    return best;
  }

 private:
  std::size_t cell(std::int32_t c, std::int32_t r) const {
    return static_cast<std::size_t>(r) * static_cast<std::size_t>(frame_.columns) + static_cast<std::size_t>(c);
  }
  RasterFrame frame_;
  std::span<const BlockMean> means_;
  std::vector<std::int32_t> at_;
};

}  // namespace

double lineSpacing(const RasterFrame& frame, std::span<const BlockMean> means) {
  if (means.size() < 3) return 0.0;
  const MeanIndex index(frame, means);
  const double apart = 1.5 * std::max(frame.cellWidth, frame.cellHeight);
  const std::size_t every = std::max<std::size_t>(1, means.size() / kSample);
  std::vector<double> across;
  for (std::size_t k = 0; k < means.size(); k += every) {
    std::size_t neighbour = k;
    const double along = index.nearest(k, [](double, double, double d) { return d > 0.0; }, neighbour);
    if (!std::isfinite(along)) continue;
    const double ux = (means[neighbour].x - means[k].x) / along;
    const double uy = (means[neighbour].y - means[k].y) / along;
    std::size_t other = k;
    const double d = index.nearest(
        k, [&](double dx, double dy, double dist) { return dist > apart && std::fabs(dx * ux + dy * uy) < 0.5 * dist; },
        other);
    if (std::isfinite(d)) across.push_back(d);
  }
  if (across.empty()) return 0.0;
  const auto middle = across.begin() + static_cast<std::ptrdiff_t>(across.size() / 2);
  std::nth_element(across.begin(), middle, across.end());
  return *middle;
}

}  // namespace karven
