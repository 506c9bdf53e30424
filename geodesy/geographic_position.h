#pragma once
// A position in longitude and latitude, degrees, and its text.
#include <string>

namespace karven {

struct GeographicPosition {
  double longitude = 0.0;
  double latitude = 0.0;
};

// "88.66 S 111.17 E": latitude first, to a hundredth of a degree, as a map reads.
std::string positionText(const GeographicPosition& position);

}  // namespace karven
