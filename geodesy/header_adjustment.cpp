// A header's grid reference adjusted for the run.
#include "geodesy/header_adjustment.h"

namespace karven {

namespace {

// The single-precision value as the legacy arithmetic takes it, and the value
// as written as the double-precision placement does.
void adjust(float& single, double& precise, const std::optional<double>& replacement, double add) {
  if (replacement) {
    precise = *replacement;
    single = static_cast<float>(*replacement);
  }
  if (add != 0.0) {
    single += static_cast<float>(add);
    precise += add;
  }
}

}  // namespace

void HeaderAdjustment::apply(SurveyHeader& header) const {
  adjust(header.gridReference[0], header.preciseGridReference[0], originEasting, eastingAdd);
  adjust(header.gridReference[1], header.preciseGridReference[1], originNorthing, northingAdd);
  adjust(header.gridReference[2], header.preciseGridReference[2], bearing, bearingCorrection);
}

}  // namespace karven
