#pragma once
// Where a survey file's grid reference lands on its AMG zone, and the whole
// millions that, added to its northing, would put it inside the zone's area
// of use: legacy headers often leave the millions out.
#include <cstdint>
#include <optional>
#include <vector>

#include "geodesy/geographic_area.h"
#include "geodesy/geographic_position.h"

namespace karven {

// From 9 million off the northing to 9 million more, 0 left out.
inline constexpr std::int32_t kMostMillions = 9;

struct NorthingCandidate {
  std::int32_t millions = 0;  // added to the northing; negative ones are taken off
  GeographicPosition at;
};

struct GridReferencePlace {
  // False when PROJ places it nowhere on the Earth.
  bool placed = false;
  // In the zone's own geographic CRS.
  GeographicPosition at;
  // Inside the zone CRS's area of use; true too when PROJ states none.
  bool inside = true;
  std::optional<GeographicArea> zoneArea;
  // Only for a grid reference outside; the smallest change first, more before less.
  std::vector<NorthingCandidate> candidates;
};

}  // namespace karven
