#pragma once
// What the run changes of a survey header's grid reference before its points
// are placed, and before its sheet is: the same for both, so that the area an
// operation is chosen for is where the points fall.
#include <optional>

#include "survey/survey_header.h"

namespace karven {

struct HeaderAdjustment {
  // Replace the header's origin easting, northing or bearing, first.
  std::optional<double> originEasting;
  std::optional<double> originNorthing;
  std::optional<double> bearing;
  // Then added: metres to the origin (the millions a legacy northing leaves
  // out), and degrees to the bearing for headers that hold magnetic bearings
  // (the declination less the grid convergence).
  double eastingAdd = 0.0;
  double northingAdd = 0.0;
  double bearingCorrection = 0.0;

  bool changesNothing() const {
    return !originEasting && !originNorthing && !bearing && eastingAdd == 0.0 && northingAdd == 0.0 &&
           bearingCorrection == 0.0;
  }
  // What changes nothing leaves the header untouched, to the bit.
  void apply(SurveyHeader& header) const;
};

}  // namespace karven
