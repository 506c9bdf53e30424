#pragma once
// An area in longitudes and latitudes: where an operation or a CRS may be
// used, as PROJ states it, or where a survey lies.
#include <string>

namespace karven {

struct GeographicArea {
  std::string name;  // PROJ's words; empty for a survey's area, or when PROJ gives none
  double west = -180.0;
  double south = -90.0;
  double east = 180.0;
  double north = 90.0;

  // Bounds included; an area whose west lies east of its east crosses 180 degrees.
  bool holds(double longitude, double latitude) const;
  bool holds(const GeographicArea& other) const;
  bool operator==(const GeographicArea&) const = default;
};

// "140.96 E to 153.69 E, 39.2 S to 28.15 S": west to east, south to north.
std::string boundsText(const GeographicArea& area);
// The name, then the bounds in brackets.
std::string areaText(const GeographicArea& area);

}  // namespace karven
