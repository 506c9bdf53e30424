// The picture's block means, in a cell chosen from the first readings' spacing.
#include "picture/picture_surface.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace karven {

RasterFrame PictureSurface::frameFor(const RasterFrame& map, double spacingPixels) {
  const double pixels = static_cast<double>(map.columns) * static_cast<double>(map.rows);
  double cell = std::max({1.0, std::isfinite(spacingPixels) ? spacingPixels : 1.0, std::sqrt(pixels / kMostNodes)});
  RasterFrame frame = map;
  frame.cellWidth = map.cellWidth * cell;
  frame.cellHeight = map.cellHeight * cell;
  const auto across = [&](std::int32_t count) {
    return std::max<std::int32_t>(1, static_cast<std::int32_t>(std::ceil(count / cell)));
  };
  frame.columns = across(map.columns);
  frame.rows = across(map.rows);
  // The cell rounded up to whole nodes can still make a few too many.
  while (static_cast<double>(frame.columns) * frame.rows > kMostNodes) {
    cell *= 1.01;
    frame.cellWidth = map.cellWidth * cell;
    frame.cellHeight = map.cellHeight * cell;
    frame.columns = across(map.columns);
    frame.rows = across(map.rows);
  }
  return frame;
}

void PictureSurface::add(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    // A reading that is no number would make its block's mean none.
    if (!std::isfinite(point.value)) continue;
    if (blocks_) {
      taken_ += blocks_->add(point.mapX, point.mapY, point.value);
      continue;
    }
    const double column = layout_.columnOf(point.mapX);
    const double row = layout_.rowOf(point.mapY);
    if (hasLast_) {
      const double step = std::hypot(column - lastColumn_, row - lastRow_);
      // A reading repeated at the same station is no spacing.
      if (step > 0.0 && std::isfinite(step)) steps_.push_back(step);
    }
    hasLast_ = true;
    lastColumn_ = column;
    lastRow_ = row;
    waiting_.push_back({point.mapX, point.mapY, point.value});
    if (waiting_.size() >= kSpacingReadings) chooseCell();
  }
}

// The median step: a gap in a line or a line's turn does not move it.
void PictureSurface::chooseCell() {
  double spacing = 1.0;
  if (!steps_.empty()) {
    const auto middle = steps_.begin() + static_cast<std::ptrdiff_t>(steps_.size() / 2);
    std::nth_element(steps_.begin(), middle, steps_.end());
    spacing = *middle;
  }
  blocks_.emplace(frameFor(layout_.map, spacing));
  for (const Reading& reading : waiting_) taken_ += blocks_->add(reading.x, reading.y, reading.value);
  waiting_ = {};
  steps_ = {};
}

std::optional<SurfaceGrid> PictureSurface::fit(const SurfaceSettings& settings) {
  if (!blocks_) chooseCell();
  // A surface needs three places to lie through.
  if (taken_ < 3 || blocks_->means().size() < 3) return std::nullopt;
  return gridSurface(*blocks_, settings);
}

}  // namespace karven
