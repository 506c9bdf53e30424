// A line's pixels and track worked out on the thread that placed it.
#include "picture/picture_sketch.h"

namespace karven {

void PictureSketcher::prepare(std::span<const SurveyPoint> points, PreparedLine& line) const {
  auto& sketch = static_cast<PictureSketch&>(line);
  sketch.cells.clear();
  sketch.vertices.clear();
  TrackSimplifier track(sketch.vertices);
  this->sketch(points, track, sketch.cells);
  sketch.alongTrack = sketch.vertices.size();
  track.end();
}

void PictureSketcher::sketch(std::span<const SurveyPoint> points, TrackSimplifier& track,
                             std::vector<CellPosition>& cells) const {
  for (const SurveyPoint& point : points) {
    if (cells_) cells.push_back(locator_.locate(point.mapX, point.mapY));
    track.add(layout_.columnOf(point.mapX), layout_.rowOf(point.mapY));
  }
}

}  // namespace karven
