#pragma once
// The points a picture's surface is fitted through, averaged in blocks of a
// cell that the first readings choose: their spacing along the lines, so
// that the surface keeps what the lines show, but no finer than the
// picture's pixels, and coarse enough that the grid has at most kMostNodes
// nodes whatever the picture's size. The first kSpacingReadings readings
// wait for the cell to be chosen; memory is those and the block means.
#include <cstddef>
#include <optional>
#include <span>
#include <vector>

#include "convert/point_sink.h"
#include "gridding/block_means.h"
#include "gridding/surface_gridding.h"
#include "picture/picture_layout.h"

namespace karven {

class PictureSurface {
 public:
  static constexpr std::size_t kSpacingReadings = 4096;
  static constexpr double kMostNodes = 1 << 20;

  explicit PictureSurface(const PictureLayout& layout) : layout_(layout) {}

  // A line's points follow; the readings of one line are not spaced from another's.
  void lineStarted() { hasLast_ = false; }
  void add(std::span<const SurveyPoint> points);
  // The surface through the points taken; none when they fell in fewer
  // than three of its blocks.
  std::optional<SurfaceGrid> fit(const SurfaceSettings& settings);

  // The block means' frame for readings this many pixels apart along the lines.
  static RasterFrame frameFor(const RasterFrame& map, double spacingPixels);

 private:
  struct Reading {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
  };
  void chooseCell();

  PictureLayout layout_;
  std::vector<Reading> waiting_;  // until the cell is chosen
  std::vector<double> steps_;     // between them, in pixels
  bool hasLast_ = false;
  double lastColumn_ = 0.0;
  double lastRow_ = 0.0;
  std::optional<BlockMeans> blocks_;
  std::size_t taken_ = 0;  // points that fell in the frame
};

}  // namespace karven
