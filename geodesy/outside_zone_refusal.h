#pragma once
// The one line that refuses a survey file whose grid reference lies outside its zone.
#include <string>
#include <string_view>

#include "geodesy/grid_reference_place.h"

namespace karven {

// Names the file, where the grid reference lands, and the northings that
// would put it inside, with the setting that gives them. zone: the CRS's
// name, "AGD66 / AMG zone 55".
std::string outsideZoneRefusal(std::string_view file, double easting, double northing, std::string_view zone,
                               const GridReferencePlace& place);

}  // namespace karven
