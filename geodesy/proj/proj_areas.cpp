// Areas of use as PROJ states them, and survey areas in longitudes and latitudes.
#include "geodesy/proj/proj_areas.h"

#include <algorithm>
#include <cmath>

namespace karven::gis {

std::optional<GeographicArea> areaOfUse(PJ_CONTEXT* context, const PJ* object) {
  GeographicArea area;
  const char* name = nullptr;
  if (proj_get_area_of_use(context, object, &area.west, &area.south, &area.east, &area.north, &name) == 0) {
    return std::nullopt;
  }
  // PROJ gives -1000 for bounds it does not know.
  if (area.west < -180.0 || area.south < -90.0 || area.east > 180.0 || area.north > 90.0) return std::nullopt;
  if (name != nullptr) area.name = name;
  return area;
}

std::optional<GeographicArea> surveyArea(const ProjCrs& source, const MapBounds& bounds) {
  if (bounds.empty) return std::nullopt;
  PJ* const lonLat = source.toLonLat();
  if (lonLat == nullptr) return std::nullopt;
  GeographicArea area;
  if (proj_trans_bounds(source.context(), lonLat, PJ_FWD, bounds.minEasting, bounds.minNorthing,
                        bounds.maxEasting, bounds.maxNorthing, &area.west, &area.south, &area.east, &area.north,
                        21) == 0) {
    return std::nullopt;
  }
  // A sheet far larger than its zone can reach past what longitudes and latitudes hold.
  area.west = std::clamp(area.west, -180.0, 180.0);
  area.east = std::clamp(area.east, -180.0, 180.0);
  area.south = std::clamp(area.south, -90.0, 90.0);
  area.north = std::clamp(area.north, -90.0, 90.0);
  if (!std::isfinite(area.west) || !std::isfinite(area.south) || !std::isfinite(area.east) ||
      !std::isfinite(area.north)) {
    return std::nullopt;
  }
  return area;
}

}  // namespace karven::gis
