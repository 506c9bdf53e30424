// Choosing PROJ's operation for the survey files' area, and moving whole lines through it.
#include "geodesy/proj/proj_transformation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "platform/stop.h"

namespace karven::gis {

namespace {

struct GeographicArea {
  double west, south, east, north;
};

// The AMG bounds in the source's own geographic CRS (degrees, longitude
// first); false when PROJ cannot give them.
bool geographicArea(PJ_CONTEXT* context, const ProjCrs& source, const MapBounds& bounds, GeographicArea& area) {
  if (bounds.empty) return false;
  const ProjObject geodetic(proj_crs_get_geodetic_crs(context, source.get()));
  if (!geodetic) return false;
  const ProjObject inverse(proj_create_crs_to_crs_from_pj(context, source.get(), geodetic.get(), nullptr, nullptr));
  if (!inverse) return false;
  const ProjObject lonLat(proj_normalize_for_visualization(context, inverse.get()));
  if (!lonLat) return false;
  if (proj_trans_bounds(context, lonLat.get(), PJ_FWD, bounds.minEasting, bounds.minNorthing, bounds.maxEasting,
                        bounds.maxNorthing, &area.west, &area.south, &area.east, &area.north, 21) == 0) {
    return false;
  }
  // A sheet far larger than its zone can reach past what longitudes and latitudes hold.
  area.west = std::clamp(area.west, -180.0, 180.0);
  area.east = std::clamp(area.east, -180.0, 180.0);
  area.south = std::clamp(area.south, -90.0, 90.0);
  area.north = std::clamp(area.north, -90.0, 90.0);
  return std::isfinite(area.west) && std::isfinite(area.south) && std::isfinite(area.east) &&
         std::isfinite(area.north);
}

}  // namespace

std::unique_ptr<ProjTransformation> ProjTransformation::choose(ProjContext& context, const ProjCrs& source,
                                                               const ProjCrs& target, const MapBounds& area,
                                                               std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  const ProjFactory factory(proj_create_operation_factory_context(ctx, nullptr));
  if (!factory) {
    reason = "PROJ cannot search for transformations: " + context.takeMessage();
    return nullptr;
  }
  GeographicArea geographic{};
  if (geographicArea(ctx, source, area, geographic)) {
    proj_operation_factory_context_set_area_of_interest(ctx, factory.get(), geographic.west, geographic.south,
                                                        geographic.east, geographic.north);
  }
  proj_operation_factory_context_set_spatial_criterion(ctx, factory.get(),
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(ctx, factory.get(),
                                                           PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  proj_operation_factory_context_set_allow_use_intermediate_crs(ctx, factory.get(), PROJ_INTERMEDIATE_CRS_USE_ALWAYS);
  proj_operation_factory_context_set_allow_ballpark_transformations(ctx, factory.get(), 1);
  const ProjList candidates(proj_create_operations(ctx, source.get(), target.get(), factory.get()));
  const int count = candidates ? proj_list_get_count(candidates.get()) : 0;
  for (int i = 0; i < count; ++i) {
    ProjObject candidate(proj_list_get(ctx, candidates.get(), i));
    if (!candidate || proj_coordoperation_is_instantiable(ctx, candidate.get()) == 0) continue;
    ProjObject normalized(proj_normalize_for_visualization(ctx, candidate.get()));
    if (!normalized) continue;
    return std::unique_ptr<ProjTransformation>(
        new ProjTransformation(context, std::move(candidate), std::move(normalized)));
  }
  reason = "PROJ knows no transformation from " + source.name() + " to " + target.name();
  if (!candidates) reason += " (" + context.takeMessage() + ")";
  return nullptr;
}

std::string ProjTransformation::name() const {
  const char* name = proj_get_name(chosen_.get());
  return name != nullptr ? name : "unnamed operation";
}

double ProjTransformation::accuracy() const { return proj_coordoperation_get_accuracy(context_.get(), chosen_.get()); }

bool ProjTransformation::isBallpark() const {
  return proj_coordoperation_has_ballpark_transformation(context_.get(), chosen_.get()) != 0;
}

void ProjTransformation::transform(std::span<SurveyPoint> points, std::string_view file, float lineId) {
  if (points.empty()) return;
  if (!workers_) workers_ = std::make_unique<ProjWorkers>(operation_.get(), threads_);
  const int error = workers_->transform(operation_.get(), points);
  // A position PROJ cannot transform comes back as HUGE_VAL.
  const auto failed = std::find_if(points.begin(), points.end(), [](const SurveyPoint& point) {
    return !std::isfinite(point.mapX) || !std::isfinite(point.mapY);
  });
  if (error == 0 && failed == points.end()) return;
  char line[32];
  const auto end = std::to_chars(line, line + sizeof line, lineId).ptr;
  std::string where = std::string(file) + ": line " + std::string(line, end);
  if (failed != points.end()) where += ", reading " + std::to_string(failed->reading);
  stopRun(where + ": PROJ cannot transform it (" +
          (error != 0 ? std::string(proj_context_errno_string(context_.get(), error)) : std::string("no position")) +
          ")");
}

}  // namespace karven::gis
