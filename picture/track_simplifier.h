#pragma once
// A survey line's track cut to the vertices that shape it. From the last
// vertex kept, the directions that pass within a fraction of a pixel of
// every point since narrow point by point; a point is left out while some
// direction still passes by them all, so a straight line of ten thousand
// readings, however its positions were rounded, is two vertices, and no
// point left out lies more than twice that fraction off the track drawn.
// A track that turns back is cut where it turns.
// cairo then strokes a few segments instead of every reading.
#include <vector>

#include "picture/picture_library.h"

namespace karven {

class TrackSimplifier {
 public:
  // Vertices are appended to out, the first of a track marked as its start.
  explicit TrackSimplifier(std::vector<TrackVertex>& out) : out_(out) {}

  void start() { end(); }
  void add(double column, double row);
  // The track's last vertex written, if it is not yet.
  void end();
  bool open() const { return open_; }

 private:
  struct Direction {
    double x = 0.0;
    double y = 0.0;
  };
  void restartAtLast();

  std::vector<TrackVertex>& out_;
  bool open_ = false;
  TrackVertex anchor_;  // the last vertex written
  // The directions from the anchor that pass by every point since: from
  // low to high, counterclockwise; none before the first point far enough.
  bool narrowed_ = false;
  Direction low_;
  Direction high_;
  double reached_ = 0.0;  // how far from the anchor the run has gone
  TrackVertex last_;  // the last point past the anchor, not yet written
  bool pending_ = false;
};

}  // namespace karven
