#pragma once
// Local survey grid to Australian Map Grid: a rotation about the local
// origin by the bearing of local grid north, then a shift to the origin's
// map-grid position. No declination, convergence or scale factor. Inline,
// so that a line's placement keeps its values in registers across points.
#include <bit>
#include <cmath>
#include <cstdint>

#include "survey/survey_header.h"

namespace karven {

namespace amg_constants {

// Both constants are the stored single-precision values, taken from their
// bit patterns so that no decimal conversion can move them.
inline constexpr float kTurnsPerRadian = std::bit_cast<float>(std::uint32_t{0x3E22F984u});  // 0.15915495
inline constexpr float kDegreeFactor = std::bit_cast<float>(std::uint32_t{0x3C8EFA03u});    // 0.0174532

}  // namespace amg_constants

// Sine and cosine of an angle in degrees, with the system's degree factor
// (slightly less than pi / 180, so positions carry its small offset).
inline float SIND(float degrees) {
  const float radians = degrees * amg_constants::kDegreeFactor;
  return std::sin(radians);
}

inline float COSD(float degrees) {
  const float radians = degrees * amg_constants::kDegreeFactor;
  return std::cos(radians);
}

// The steps of AMG, for a caller that takes many points through each in
// turn. Every intermediate is held in a float, as the positions of the
// original output were computed in single precision throughout.

// The local position's distance from the local origin.
inline float amgDistance(float localX, float localY) {
  const float xSquared = localX * localX;
  const float ySquared = localY * localY;
  const float sumOfSquares = xSquared + ySquared;
  return std::sqrt(sumOfSquares);
}

// Clockwise from local grid north: atan2 of the east part over the north
// part. Only asked of a position away from the origin.
inline float amgRadians(float localX, float localY) { return std::atan2(localX, localY); }

// The position's direction from the origin on the map grid, in degrees.
inline float amgMapDirection(float radians, float bearing) {
  const float turns = radians * amg_constants::kTurnsPerRadian;
  const float direction = turns * 360.0f;
  return direction + bearing;
}

// The position at distance along mapDirection from the origin.
inline void amgShift(const SurveyHeader& header, float distance, float mapDirection, float& easting,
                     float& northing) {
  float eastOffset = 0.0f;
  float northOffset = 0.0f;
  if (distance != 0.0f) {
    const float sine = SIND(mapDirection);
    const float cosine = COSD(mapDirection);
    eastOffset = distance * sine;
    northOffset = distance * cosine;
  }
  easting = header.gridReference[0] + eastOffset;
  northing = header.gridReference[1] + northOffset;
}

// Map-grid easting and northing of the local position, from the header's
// gridReference (origin easting, origin northing, bearing in degrees).
inline void AMG(const SurveyHeader& header, float localX, float localY, float& easting, float& northing) {
  const float distance = amgDistance(localX, localY);
  const float mapDirection =
      distance != 0.0f ? amgMapDirection(amgRadians(localX, localY), header.gridReference[2]) : 0.0f;
  amgShift(header, distance, mapDirection, easting, northing);
}

}  // namespace karven
