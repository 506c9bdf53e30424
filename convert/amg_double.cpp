// Sine and cosine of a bearing in degrees, reduced exactly by quadrant, for the double-precision placement.
#include "convert/amg_double.h"

#include <cmath>
#include <numbers>

namespace karven {

namespace {

constexpr double kRadiansPerDegree = std::numbers::pi / 180.0;

}  // namespace

void sinCosDegrees(double degrees, double& sine, double& cosine) {
  // Reduced to within 45 degrees of a quadrant in degrees, where the
  // reduction is exact, so that a grid on map north has no stray rotation.
  const double turn = std::fmod(degrees, 360.0);
  if (!std::isfinite(turn)) {
    sine = cosine = turn;  // NaN, as sin and cos give for an infinite angle
    return;
  }
  const double quadrant = std::nearbyint(turn / 90.0);
  const double radians = (turn - quadrant * 90.0) * kRadiansPerDegree;
  const double s = std::sin(radians);
  const double c = std::cos(radians);
  switch (static_cast<int>(quadrant) & 3) {
    case 0:
      sine = s;
      cosine = c;
      break;
    case 1:
      sine = c;
      cosine = -s;
      break;
    case 2:
      sine = -s;
      cosine = -c;
      break;
    default:
      sine = -c;
      cosine = s;
      break;
  }
}

GridPlacement::GridPlacement(double originEasting, double originNorthing, double bearing)
    : originEasting_(originEasting), originNorthing_(originNorthing) {
  sinCosDegrees(bearing, sine_, cosine_);
}

}  // namespace karven
