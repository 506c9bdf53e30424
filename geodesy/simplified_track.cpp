// A track kept to the vertices that shape it, within a tolerance.
#include "geodesy/simplified_track.h"

#include <algorithm>
#include <cmath>

namespace karven {

namespace {

constexpr double kMillimetre = 0.001;

double cross(double ax, double ay, double bx, double by) { return ax * by - ay * bx; }

}  // namespace

void SimplifiedTrack::clear() {
  kept_.clear();
  provisional_ = false;
  anchored_ = false;
}

void SimplifiedTrack::startRun(MapPosition anchor) {
  anchor_ = anchor;
  anchored_ = true;
  provisional_ = false;
  narrowed_ = false;
  reached_ = 0.0;
}

// A position ends the run from the anchor, leaving every position between
// within the tolerance of the segment to it, when they all lie within the
// tolerance of the anchor, or when its direction passes by each of them
// (each then lies within the tolerance of the ray) and it is no nearer the
// anchor than any (so none lies beyond its end of the segment).
bool SimplifiedTrack::continuesRun(double dx, double dy, double distance) const {
  if (!narrowed_) return true;
  if (distance < reached_) return false;
  return cross(low_.x, low_.y, dx, dy) >= 0.0 && cross(dx, dy, high_.x, high_.y) >= 0.0;
}

// The directions that pass within the tolerance of a position: its own,
// turned either way by the angle whose sine is the tolerance over its
// distance. Each new position's own direction lies within those before, so
// what is left is never empty and always narrower than a half turn.
void SimplifiedTrack::narrow(double dx, double dy, double distance) {
  reached_ = std::max(reached_, distance);
  if (distance <= tolerance_) return;
  const double along = std::sqrt(distance * distance - tolerance_ * tolerance_);
  const Direction low{dx * along + dy * tolerance_, dy * along - dx * tolerance_};
  const Direction high{dx * along - dy * tolerance_, dy * along + dx * tolerance_};
  if (!narrowed_) {
    low_ = low;
    high_ = high;
    narrowed_ = true;
    return;
  }
  if (cross(low_.x, low_.y, low.x, low.y) > 0.0) low_ = low;
  if (cross(high.x, high.y, high_.x, high_.y) > 0.0) high_ = high;
}

void SimplifiedTrack::add(MapPosition judged, MapPosition kept) {
  if (!std::isfinite(judged.x) || !std::isfinite(judged.y)) {
    // The run before ends where it had got to; the next starts after this.
    kept_.push_back(kept);
    anchored_ = provisional_ = false;
    return;
  }
  if (!anchored_) {
    kept_.push_back(kept);
    startRun(judged);
    return;
  }
  double dx = judged.x - anchor_.x;
  double dy = judged.y - anchor_.y;
  double distance = std::hypot(dx, dy);
  if (!continuesRun(dx, dy, distance)) {
    // The run ends at its provisional end (there is one: the first position
    // after the anchor always continues it), and the next starts there.
    startRun(provisionalJudged_);
    dx = judged.x - anchor_.x;
    dy = judged.y - anchor_.y;
    distance = std::hypot(dx, dy);
  }
  if (provisional_) {
    kept_.back() = kept;
  } else {
    kept_.push_back(kept);
    provisional_ = true;
  }
  provisionalJudged_ = judged;
  narrow(dx, dy, distance);
}

double millimetreInProjectedUnits(double metresPerUnit) { return kMillimetre / metresPerUnit; }

double millimetreInGeographicUnits(double semiMajorMetres, double semiMinorMetres, double radiansPerUnit) {
  return kMillimetre / (semiMajorMetres * semiMajorMetres / semiMinorMetres * radiansPerUnit);
}

}  // namespace karven
