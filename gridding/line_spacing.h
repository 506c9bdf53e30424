#pragma once
// The typical spacing between a survey's lines, told from its block means:
// for a sample of the means, the nearest mean across the line from it (more
// than 60 degrees off the way to its nearest neighbour, which lies along its
// line, and over a cell and a half away), and the median of those distances.
// Tie lines and a few wider gaps move a median little.
#include <span>

#include "gridding/block_means.h"
#include "gridding/raster_frame.h"

namespace karven {

// In the frame's units; 0 when no mean has one across from it (a single
// line) within 128 cells.
double lineSpacing(const RasterFrame& frame, std::span<const BlockMean> means);

}  // namespace karven
