#pragma once
// What the run changes of a survey header's grid reference before its points
// are placed, and before its sheet is: the same for both, so that the area an
// operation is chosen for is where the points fall.
#include "survey/survey_header.h"

namespace karven {

struct HeaderAdjustment {
  // Degrees added to the header's bearing, for headers that hold magnetic
  // bearings: the declination less the grid convergence.
  double bearingCorrection = 0.0;

  bool changesNothing() const { return bearingCorrection == 0.0; }
  // A correction of 0 leaves the header untouched, to the bit.
  void apply(SurveyHeader& header) const;
};

}  // namespace karven
