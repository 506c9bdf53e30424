#include "batch/survey_area.h"

#include <algorithm>

#include "convert/amg_double.h"

namespace karven {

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

void addSheetCorners(MapBounds& bounds, const MapSheet& sheet, const SurveyHeader& header, double bearingCorrection) {
  const auto& origin = header.preciseGridReference;
  const GridPlacement grid(origin[0], origin[1], origin[2] + bearingCorrection);
  for (const float x : {sheet.westBoundary, sheet.eastBoundary}) {
    for (const float y : {sheet.southBoundary, sheet.northBoundary}) {
      double easting;
      double northing;
      grid.place(x, y, easting, northing);
      bounds.add(easting, northing);
    }
  }
}

}  // namespace karven
