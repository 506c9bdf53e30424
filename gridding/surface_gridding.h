#pragma once
// A continuous-curvature surface in tension fitted through block means,
// blanked away from the data.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "gridding/block_means.h"
#include "gridding/surface_grid.h"

namespace karven {

// Minimum curvature: on synthetic line surveys, a smooth field and one of
// compact highs narrower than the line spacing, it came nearest the field
// (RMS 0.04 and 0.12 nT; 1.0 and 0.6 at tension 0.25, 1.6 and 0.8 at 0.5).
// The blanking, not the tension, keeps the surface from running past the data.
inline constexpr double kDefaultTension = 0.0;

struct SurfaceSettings {
  double tension = kDefaultTension;     // 0: minimum curvature; up to 1
  std::optional<double> blankDistance;  // none: from the data's line spacing
  int threads = 1;
};

// The blanking distance the data ask for: a little more than half their line
// spacing, so that the nodes half-way between lines are reached, and never
// under a cell and a half's diagonal.
double defaultBlankDistance(const RasterFrame& frame, std::span<const BlockMean> means);

// Nodes at the centres of the block means' cells, taken as square on the
// ground (as --cell makes them); distances, the blanking one too, in the
// units of the cells' height. Under three means: every node no data.
SurfaceGrid gridSurface(const BlockMeans& blocks, const SurfaceSettings& settings);
// The same from the means BlockMeans::means() gave, row by row, and its frame.
SurfaceGrid gridSurface(const RasterFrame& frame, std::vector<BlockMean> means, const SurfaceSettings& settings);

}  // namespace karven
