// A track cut to the vertices that shape it, within a fraction of a pixel.
#include "picture/track_simplifier.h"

#include <algorithm>
#include <cmath>

namespace karven {

namespace {

// How far a direction may pass from a point and still pass by it, in pixels.
constexpr double kNear = 0.2;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

void TrackSimplifier::add(double column, double row) {
  if (!open_) {
    anchor_ = {column, row, true};
    out_.push_back(anchor_);
    open_ = true;
    narrowed_ = pending_ = false;
    return;
  }
  const double dx = column - anchor_.column;
  const double dy = row - anchor_.row;
  const double squared = dx * dx + dy * dy;
  // Every direction passes by a point this near the anchor.
  if (!(squared > kNear * kNear)) return;
  // The directions that pass by this point: its own, turned either way by
  // the angle whose sine is kNear over its distance; only their sense
  // counts, so they are left at the point's distance.
  const double along = std::sqrt(squared - kNear * kNear);
  const Direction low{dx * along + dy * kNear, dy * along - dx * kNear};
  const Direction high{dx * along - dy * kNear, dy * along + dx * kNear};
  if (!narrowed_) {
    low_ = low;
    high_ = high;
    narrowed_ = true;
    reached_ = along;
  } else {
    const Direction newLow = cross(low_.x, low_.y, low.x, low.y) > 0.0 ? low : low_;
    const Direction newHigh = cross(high_.x, high_.y, high.x, high.y) < 0.0 ? high : high_;
    // None left, the point behind the anchor, or come back towards it: the
    // run ends at the point before.
    if (cross(newLow.x, newLow.y, newHigh.x, newHigh.y) < 0.0 || newLow.x * dx + newLow.y * dy < 0.0 ||
        along < reached_ - kNear) {
      restartAtLast();
      add(column, row);
      return;
    }
    low_ = newLow;
    high_ = newHigh;
    reached_ = std::max(reached_, along);
  }
  last_ = {column, row, false};
  pending_ = true;
}

// The last point of the run written as a vertex, and a new run from it.
void TrackSimplifier::restartAtLast() {
  out_.push_back(last_);
  anchor_ = last_;
  narrowed_ = pending_ = false;
}

void TrackSimplifier::end() {
  if (pending_) out_.push_back(last_);
  open_ = narrowed_ = pending_ = false;
}

}  // namespace karven
