#pragma once
// Local survey grid to Australian Map Grid: a rotation about the local
// origin by the bearing of local grid north, then a shift to the origin's
// map-grid position. No declination, convergence or scale factor.
#include "survey/survey_header.h"

namespace karven {

// Map-grid easting and northing of the local position, from the header's
// gridReference (origin easting, origin northing, bearing in degrees).
void AMG(const SurveyHeader& header, float localX, float localY, float& easting, float& northing);

// Sine and cosine of an angle in degrees, with the system's degree factor
// (slightly less than pi / 180, so positions carry its small offset).
float SIND(float degrees);
float COSD(float degrees);

}  // namespace karven
