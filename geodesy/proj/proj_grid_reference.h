#pragma once
// A grid reference placed on its AMG zone by PROJ, with the northings that
// would put it inside the zone's area of use.
#include "geodesy/grid_reference_place.h"
#include "geodesy/proj/proj_crs.h"

namespace karven::gis {

GridReferencePlace placeGridReference(const ProjCrs& zone, double easting, double northing);

}  // namespace karven::gis
