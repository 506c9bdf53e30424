// Nodes within reach of a mean, a row at a time from the means near it, and
// inside the hull of the data's cells.
#include "gridding/blanking.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

namespace karven {

namespace {

struct Corner {
  double x;  // in cells from the frame's west edge
  double y;  // in cells from its north edge
};

double cross(const Corner& o, const Corner& a, const Corner& b) {
  return (a.x - o.x) * (b.y - o.y) - (a.y - o.y) * (b.x - o.x);
}

// Of the cells at each row's ends: every cell's corners lie in their hull.
std::vector<Corner> hullOfCells(std::span<const BlockMean> means) {
  std::vector<Corner> corners;
  for (std::size_t k = 0; k < means.size();) {
    std::size_t end = k;
    std::int32_t west = means[k].column, east = means[k].column;
    while (end < means.size() && means[end].row == means[k].row) {
      west = std::min(west, means[end].column);
      east = std::max(east, means[end].column);
      ++end;
    }
    const double top = means[k].row, bottom = means[k].row + 1.0;
    for (const double x : {static_cast<double>(west), east + 1.0}) {
      corners.push_back({x, top});
      corners.push_back({x, bottom});
    }
    k = end;
  }
  std::sort(corners.begin(), corners.end(),
            [](const Corner& a, const Corner& b) { return a.x < b.x || (a.x == b.x && a.y < b.y); });
  std::vector<Corner> hull(2 * corners.size());
  std::size_t h = 0;
  for (const Corner& c : corners) {
    while (h >= 2 && cross(hull[h - 2], hull[h - 1], c) <= 0.0) --h;
    hull[h++] = c;
  }
  for (std::size_t k = corners.size() - 1, lower = h + 1; k-- > 0;) {
    while (h >= lower && cross(hull[h - 2], hull[h - 1], corners[k]) <= 0.0) --h;
    hull[h++] = corners[k];
  }
  hull.resize(h > 1 ? h - 1 : h);
  return hull;
}

// The hull's span at height y, in cells; empty (first > second) when it misses.
std::pair<double, double> spanAt(const std::vector<Corner>& hull, double y) {
  double west = std::numeric_limits<double>::infinity(), east = -west;
  for (std::size_t k = 0; k < hull.size(); ++k) {
    const Corner& a = hull[k];
    const Corner& b = hull[(k + 1) % hull.size()];
    if (y < std::min(a.y, b.y) || y > std::max(a.y, b.y)) continue;
    if (a.y == b.y) {
      west = std::min({west, a.x, b.x});
      east = std::max({east, a.x, b.x});
      continue;
    }
    const double x = a.x + (b.x - a.x) * (y - a.y) / (b.y - a.y);
    west = std::min(west, x);
    east = std::max(east, x);
  }
  return {west, east};
}

}  // namespace

std::vector<std::uint8_t> keptNodes(const RasterFrame& frame, std::span<const BlockMean> means, double distance) {
  const std::size_t columns = static_cast<std::size_t>(frame.columns);
  std::vector<std::uint8_t> kept(columns * static_cast<std::size_t>(frame.rows), 0);
  if (means.empty() || !(distance >= 0.0)) return kept;
  const std::vector<Corner> hull = hullOfCells(means);
  // Rows of means that can reach a node row; one more for the means' places inside their cells.
  const double reachRows = std::min(distance / frame.cellHeight + 1.0, static_cast<double>(frame.rows));
  const std::int32_t band = static_cast<std::int32_t>(std::ceil(reachRows));
  const double r2 = distance * distance;
  std::vector<std::int32_t> cover(columns + 1);
  std::size_t first = 0;
  for (std::int32_t row = 0; row < frame.rows; ++row) {
    while (first < means.size() && means[first].row < row - band) ++first;
    std::fill(cover.begin(), cover.end(), 0);
    const double y = frame.north - (row + 0.5) * frame.cellHeight;
    for (std::size_t k = first; k < means.size() && means[k].row <= row + band; ++k) {
      const double dy = means[k].y - y;
      const double left = r2 - dy * dy;
      if (left < 0.0) continue;
      const double half = std::sqrt(left);
      // Nodes at west + (c + 0.5) * width within half of the mean's x.
      const double from = std::ceil((means[k].x - half - frame.west) / frame.cellWidth - 0.5);
      const double to = std::floor((means[k].x + half - frame.west) / frame.cellWidth - 0.5);
      const double lo = std::max(from, 0.0), hi = std::min(to, frame.columns - 1.0);
      if (lo > hi) continue;
      ++cover[static_cast<std::size_t>(lo)];
      --cover[static_cast<std::size_t>(hi) + 1];
    }
    const auto [west, east] = spanAt(hull, row + 0.5);
    std::int32_t running = 0;
    for (std::size_t c = 0; c < columns; ++c) {
      running += cover[c];
      const double x = static_cast<double>(c) + 0.5;
      kept[static_cast<std::size_t>(row) * columns + c] = running > 0 && x >= west && x <= east;
    }
  }
  return kept;
}

}  // namespace karven
