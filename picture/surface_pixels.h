#pragma once
// A surface grid seen through the picture's map box: each pixel's value
// bilinear between the four nodes about its centre, over those with data
// where some have none, and no data where those with none weigh half or
// more, so that the surface stops half a cell past its last nodes; its
// colour on the colour map, optionally hill-shaded, lit from the north-west
// 45 degrees up. The grid may lie in any frame on the map.
#include <cstdint>
#include <vector>

#include "gridding/surface_grid.h"
#include "picture/colour_map.h"
#include "picture/picture_layout.h"

namespace karven {

class SurfacePixels {
 public:
  SurfacePixels(const SurfaceGrid& grid, const PictureLayout& layout, bool shade);

  // The 2nd to 98th percentile of the grid's values.
  ValueRange range() const { return range_; }
  bool empty() const { return filled_ == 0; }
  // NaN where there is no surface.
  double valueAt(std::int32_t column, std::int32_t row) const;
  // The map box's row as cairo's ARGB32 words: opaque in their colours, 0
  // (transparent) where there is no surface.
  void colourRow(std::int32_t row, const ValueRange& range, std::uint32_t* pixels) const;

 private:
  // Between the nodes about (x, y), in nodes from the first one's centre.
  double sample(const std::vector<float>& at, double x, double y) const;
  double rowPosition(std::int32_t row) const;
  void computeShade(const PictureLayout& layout);

  const SurfaceGrid& grid_;
  std::vector<double> columnPositions_;  // of each pixel's centre, in nodes
  double rowOrigin_ = 0.0;
  double rowStep_ = 0.0;
  std::vector<float> light_;  // each node's, -1 (in shadow) to 1 (facing the light); empty: unshaded
  ValueRange range_;
  std::uint64_t filled_ = 0;
};

}  // namespace karven
