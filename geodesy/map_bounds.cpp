// Bounds grown to take in a position.
#include "geodesy/map_bounds.h"

#include <algorithm>


namespace karven {

// The first position sets all four bounds, so the zeros they start from are not taken for a point;
// later ones can only widen them.
void MapBounds::add(double easting, double northing) {
  if (empty) {
    minEasting = maxEasting = easting;
    minNorthing = maxNorthing = northing;
    empty = false;
    return;
  }
  minEasting = std::min(minEasting, easting);
  maxEasting = std::max(maxEasting, easting);
  minNorthing = std::min(minNorthing, northing);
  maxNorthing = std::max(maxNorthing, northing);
}

}  // namespace karven
