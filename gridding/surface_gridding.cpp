// Placeholder fit: each node its block's mean, the rest no data.
#include "gridding/surface_gridding.h"

#include <cstddef>
#include <limits>

namespace karven {

SurfaceGrid gridSurface(const BlockMeans& blocks, const SurfaceSettings& settings) {
  SurfaceGrid grid;
  grid.frame = blocks.frame();
  grid.tension = settings.tension;
  grid.values.assign(static_cast<std::size_t>(grid.frame.columns) * static_cast<std::size_t>(grid.frame.rows),
                     std::numeric_limits<float>::quiet_NaN());
  for (const BlockMean& b : blocks.means()) {
    grid.values[static_cast<std::size_t>(b.row) * static_cast<std::size_t>(grid.frame.columns) +
                static_cast<std::size_t>(b.column)] = static_cast<float>(b.value);
  }
  return grid;
}

}  // namespace karven
