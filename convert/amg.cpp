#include "convert/amg.h"

#include <bit>
#include <cmath>
#include <cstdint>

namespace karven {

namespace {

// Both constants are the stored single-precision values, taken from their
// bit patterns so that no decimal conversion can move them.
const float kTurnsPerRadian = std::bit_cast<float>(std::uint32_t{0x3E22F984u});  // 0.15915495
const float kDegreeFactor = std::bit_cast<float>(std::uint32_t{0x3C8EFA03u});    // 0.0174532

}  // namespace

float SIND(float degrees) {
  const float radians = degrees * kDegreeFactor;
  return std::sin(radians);
}

float COSD(float degrees) {
  const float radians = degrees * kDegreeFactor;
  return std::cos(radians);
}

void AMG(const SurveyHeader& header, float localX, float localY, float& easting, float& northing) {
  const float originEasting = header.gridReference[0];
  const float originNorthing = header.gridReference[1];
  const float bearing = header.gridReference[2];

  // Every intermediate is held in a float, as the positions of the original
  // output were computed in single precision throughout.
  const float xSquared = localX * localX;
  const float ySquared = localY * localY;
  const float sumOfSquares = xSquared + ySquared;
  const float distance = std::sqrt(sumOfSquares);

  float eastOffset = 0.0f;
  float northOffset = 0.0f;
  if (distance != 0.0f) {
    // Clockwise from local grid north: atan2 of the east part over the north part.
    const float radians = std::atan2(localX, localY);
    const float turns = radians * kTurnsPerRadian;
    const float direction = turns * 360.0f;
    const float mapDirection = direction + bearing;
    const float sine = SIND(mapDirection);
    const float cosine = COSD(mapDirection);
    eastOffset = distance * sine;
    northOffset = distance * cosine;
  }
  easting = originEasting + eastOffset;
  northing = originNorthing + northOffset;
}

}  // namespace karven
