// Where a grid reference lands, and which whole millions added to its northing bring it into its zone.
#include "geodesy/proj/proj_grid_reference.h"

#include <cmath>
#include <optional>

#include "geodesy/proj/proj_areas.h"

namespace karven::gis {

namespace {

std::optional<GeographicPosition> lonLatOf(PJ* toLonLat, double easting, double northing) {
  PJ_COORD coord = proj_coord(easting, northing, 0.0, 0.0);
  proj_errno_reset(toLonLat);
  coord = proj_trans(toLonLat, PJ_FWD, coord);
  if (proj_errno(toLonLat) != 0 || !std::isfinite(coord.xy.x) || !std::isfinite(coord.xy.y) ||
      std::fabs(coord.xy.y) > 90.0) {
    return std::nullopt;
  }
  return GeographicPosition{coord.xy.x, coord.xy.y};
}

}  // namespace

GridReferencePlace placeGridReference(const ProjCrs& zone, double easting, double northing) {
  GridReferencePlace place;
  PJ* const toLonLat = zone.toLonLat();
  if (toLonLat == nullptr) return place;
  place.zoneArea = areaOfUse(zone.context(), zone.get());
  const auto inside = [&place](const GeographicPosition& at) {
    return !place.zoneArea || place.zoneArea->holds(at.longitude, at.latitude);
  };
  const std::optional<GeographicPosition> at = lonLatOf(toLonLat, easting, northing);
  if (!at) return place;
  place.placed = true;
  place.at = *at;
  place.inside = inside(*at);
  if (place.inside) return place;
  for (std::int32_t size = 1; size <= kMostMillions; ++size) {
    for (const std::int32_t millions : {size, -size}) {
      const std::optional<GeographicPosition> moved = lonLatOf(toLonLat, easting, northing + millions * 1e6);
      if (moved && inside(*moved)) place.candidates.push_back({millions, *moved});
    }
  }
  return place;
}

}  // namespace karven::gis
