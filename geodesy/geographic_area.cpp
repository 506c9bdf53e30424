// Areas in longitudes and latitudes: what they hold, and their text.
#include "geodesy/geographic_area.h"

#include <charconv>
#include <cmath>

namespace karven {

namespace {

// The longitudes east of west up to east, all of them, for an area that crosses 180 degrees too.
bool spans(double west, double east, double longitude) {
  if (west <= east) return west <= longitude && longitude <= east;
  return longitude >= west || longitude <= east;
}

std::string degrees(double value, char positive, char negative) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, std::fabs(value)).ptr;
  return std::string(text, end) + ' ' + (value < 0.0 ? negative : positive);
}

}  // namespace

bool GeographicArea::holds(double longitude, double latitude) const {
  return south <= latitude && latitude <= north && spans(west, east, longitude);
}

bool GeographicArea::holds(const GeographicArea& other) const {
  if (!(south <= other.south && other.north <= north)) return false;
  const bool crosses = west > east;
  const bool otherCrosses = other.west > other.east;
  if (!crosses && !otherCrosses) return west <= other.west && other.east <= east;
  if (crosses && otherCrosses) return other.west >= west && other.east <= east;
  // Only the whole round of longitudes holds an area across 180 degrees.
  if (otherCrosses) return west <= -180.0 && east >= 180.0;
  // Within one of the two parts.
  return other.west >= west || other.east <= east;
}

std::string boundsText(const GeographicArea& area) {
  return degrees(area.west, 'E', 'W') + " to " + degrees(area.east, 'E', 'W') + ", " + degrees(area.south, 'N', 'S') +
         " to " + degrees(area.north, 'N', 'S');
}

std::string areaText(const GeographicArea& area) {
  std::string name = area.name;
  if (!name.empty() && name.back() == '.') name.pop_back();
  return name.empty() ? boundsText(area) : name + " (" + boundsText(area) + ")";
}

}  // namespace karven
