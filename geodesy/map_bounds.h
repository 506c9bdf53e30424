#pragma once
// Where on the map grid the run's points can fall: the bounds of the map
// sheet as every survey file's grid reference places it. PROJ is given it as
// the area of interest when it chooses a transformation.

namespace karven {

struct MapBounds {
  bool empty = true;
  double minEasting = 0.0;
  double minNorthing = 0.0;
  double maxEasting = 0.0;
  double maxNorthing = 0.0;

  void add(double easting, double northing);
};

}  // namespace karven
