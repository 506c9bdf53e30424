#pragma once
// Where on the map grid the run's points can fall: the corners of the map
// sheet placed by every survey file's grid reference. PROJ is given it as the
// area of interest when it chooses a transformation.
#include "convert/map_sheet.h"
#include "survey/survey_header.h"

namespace karven {

struct MapBounds {
  bool empty = true;
  double minEasting = 0.0;
  double minNorthing = 0.0;
  double maxEasting = 0.0;
  double maxNorthing = 0.0;

  void add(double easting, double northing);
};

// The sheet's four corners as the survey's header places them, in double
// precision with the bearing corrected.
void addSheetCorners(MapBounds& bounds, const MapSheet& sheet, const SurveyHeader& header, double bearingCorrection);

}  // namespace karven
