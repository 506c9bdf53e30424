#pragma once
// A survey's footprint on the map: the convex hull of the points written of
// it. A survey line's points lie on one straight segment, in order, so the
// hull of every line's first and last point is the hull of all of them; the
// ends are folded into their hull as they come, so a survey of any number of
// lines holds little more than its hull.
#include <cstddef>
#include <vector>

#include "geodesy/map_position.h"

namespace karven {

class SurveyFootprint {
 public:
  void clear() {
    ends_.clear();
    folded_ = 0;
  }
  // A line's first and last point written (the same for a line of one).
  void addLine(MapPosition first, MapPosition last);
  // The hull, closed, counter-clockwise; empty when no line was added. The
  // points of one line, or a single point, give a ring without area.
  std::vector<MapPosition> ring() const;

 private:
  void fold();

  std::vector<MapPosition> ends_;
  std::size_t folded_ = 0;  // the hull's vertices at the last fold
};

}  // namespace karven
