#pragma once
// Which nodes of a fitted surface keep their value: those no farther than
// the blanking distance from a block mean, and inside the survey's
// footprint, the convex hull of the cells that hold data. The surface fills
// between the lines and never reaches past the outermost ones.
#include <cstdint>
#include <span>
#include <vector>

#include "gridding/block_means.h"
#include "gridding/raster_frame.h"

namespace karven {

// One flag a node, row by row: 1 kept, 0 no data. Means in row order, as BlockMeans gives them.
std::vector<std::uint8_t> keptNodes(const RasterFrame& frame, std::span<const BlockMean> means, double distance);

}  // namespace karven
