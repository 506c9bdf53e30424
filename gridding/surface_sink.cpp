// The points into their cells' means, the fit at the finish.
#include "gridding/surface_sink.h"

#include <utility>

#include "platform/stop.h"

namespace karven {

SurfaceSink::SurfaceSink(std::string shownAs, const RasterFrame& frame, const SurfaceSettings& settings, Write write)
    : shownAs_(std::move(shownAs)), settings_(settings), write_(std::move(write)), blocks_(std::in_place, frame) {}

void SurfaceSink::points(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    if (blocks_->add(point.mapX, point.mapY, point.value)) histogram_.add(point.value);
  }
}

void SurfaceSink::finish() {
  if (fitted_ || !blocks_) return;
  const std::size_t cells = blocks_->cellsWithPoints();
  if (cells < 3) {
    stopRun(shownAs_ + ": a surface needs points in at least three cells of the grid; " +
            (cells == 0 ? std::string("no point fell in it") : "they fell in " + std::to_string(cells)));
  }
  // The cells let go before the fit: the means are all it needs of them.
  const RasterFrame frame = blocks_->frame();
  std::vector<BlockMean> means = blocks_->means();
  blocks_.reset();
  auto surface = std::make_shared<const SurfaceGrid>(gridSurface(frame, std::move(means), settings_));
  fitted_ = true;
  write_(std::move(surface), histogram_);
}

}  // namespace karven
