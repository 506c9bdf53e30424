// A longitude and latitude written to a hundredth of a degree.
#include "geodesy/geographic_position.h"

#include <charconv>
#include <cmath>

namespace karven {

namespace {

std::string hundredths(double value, char positive, char negative) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::fabs(value), std::chars_format::fixed, 2).ptr;
  return std::string(text, end) + ' ' + (value < 0.0 ? negative : positive);
}

}  // namespace

std::string positionText(const GeographicPosition& position) {
  return hundredths(position.latitude, 'N', 'S') + ' ' + hundredths(position.longitude, 'E', 'W');
}

}  // namespace karven
