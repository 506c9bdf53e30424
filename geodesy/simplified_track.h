#pragma once
// A survey line's track on the map as the vertices its shape needs: every
// position left out lies within a tolerance of the segment between the
// vertices kept either side of it. The first and last positions always stay.
// From the last vertex kept, the directions that pass within the tolerance
// of every position since narrow position by position; the run goes on while
// the newest position lies in them and no nearer the vertex than those
// before, so each position is looked at once or twice and a straight line of
// ten thousand readings is two vertices.
#include <cstddef>
#include <vector>

#include "geodesy/map_position.h"

namespace karven {

class SimplifiedTrack {
 public:
  // tolerance: in the positions' units.
  explicit SimplifiedTrack(double tolerance) : tolerance_(tolerance) {}

  // A new track.
  void clear();
  void add(MapPosition position) { add(position, position); }
  // The shape judged by one position, the vertex kept another: the same
  // reading where a driver moves the vertices to a CRS of its own. One that
  // cannot be judged (not finite) is kept.
  void add(MapPosition judged, MapPosition kept);
  // The vertices so far; the last position added is always the last.
  const std::vector<MapPosition>& vertices() const { return kept_; }

 private:
  struct Direction {
    double x = 0.0;
    double y = 0.0;
  };
  void startRun(MapPosition anchor);
  bool continuesRun(double dx, double dy, double distance) const;
  void narrow(double dx, double dy, double distance);

  double tolerance_;
  std::vector<MapPosition> kept_;
  // kept_.back() is a provisional end of the run from the anchor, replaced
  // while later positions still continue the run.
  bool provisional_ = false;
  bool anchored_ = false;
  MapPosition anchor_;       // as judged
  MapPosition provisionalJudged_;
  // The directions from the anchor passing within the tolerance of each
  // position of the run, from low to high counterclockwise; every direction
  // while no position of the run lies farther than the tolerance.
  bool narrowed_ = false;
  Direction low_;
  Direction high_;
  double reached_ = 0.0;  // the run's farthest distance from the anchor
};

// A millimetre on the ground in a CRS's units: metres per unit for a
// projected one; for a geographic one, from its ellipsoid and radians per
// unit, in the units of its longest: latitude at the poles, whose radius of
// curvature is a^2/b (a unit of longitude is never longer than a of latitude).
double millimetreInProjectedUnits(double metresPerUnit);
double millimetreInGeographicUnits(double semiMajorMetres, double semiMinorMetres, double radiansPerUnit);

}  // namespace karven
