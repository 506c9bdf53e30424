#pragma once
// The areas PROJ works with: an object's stated area of use, and a survey's
// area on the map grid as the longitudes and latitudes PROJ chooses for.
#include <proj.h>

#include <optional>

#include "geodesy/geographic_area.h"
#include "geodesy/map_bounds.h"
#include "geodesy/proj/proj_crs.h"

namespace karven::gis {

// The area of use of a CRS or an operation; none when PROJ states none.
std::optional<GeographicArea> areaOfUse(PJ_CONTEXT* context, const PJ* object);

// The map-grid bounds in the source's own geographic CRS, their edges
// followed, not just their corners; none for empty bounds or when PROJ
// cannot give them.
std::optional<GeographicArea> surveyArea(const ProjCrs& source, const MapBounds& bounds);

}  // namespace karven::gis
