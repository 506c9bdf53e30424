#pragma once
// The map coordinates' columns of a CSV output, east first.
#include <string>

namespace karven {

struct MapColumns {
  std::string first = "easting";
  std::string second = "northing";
  bool degrees = false;  // else metres, or the CRS's own linear unit
};

}  // namespace karven
