// A header's grid reference adjusted for the run.
#include "geodesy/header_adjustment.h"

namespace karven {

void HeaderAdjustment::apply(SurveyHeader& header) const {
  if (bearingCorrection == 0.0) return;
  // The single-precision bearing as the legacy arithmetic adds to it, and the
  // bearing as written as the double-precision placement does.
  header.gridReference[2] += static_cast<float>(bearingCorrection);
  header.preciseGridReference[2] += bearingCorrection;
}

}  // namespace karven
