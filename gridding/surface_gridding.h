#pragma once
// A continuous-curvature surface in tension fitted through block means,
// blanked away from the data.
#include <optional>

#include "gridding/block_means.h"
#include "gridding/surface_grid.h"

namespace karven {

struct SurfaceSettings {
  double tension = 0.0;                // 0: minimum curvature; below 1
  std::optional<double> blankDistance; // none: from the data's line spacing
  int threads = 1;
};

// Nodes at the centres of the block means' cells.
SurfaceGrid gridSurface(const BlockMeans& blocks, const SurfaceSettings& settings);

}  // namespace karven
