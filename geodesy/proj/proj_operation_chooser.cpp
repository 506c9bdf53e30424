// PROJ's choice for a survey's area, asked once for all the areas that must get the same answer.
//
// With an area of interest, PROJ keeps the candidates whose area of use meets
// it and sorts them by what they are, then by how much of it each covers. So
// for two areas that every candidate's area of use either holds whole or
// misses altogether, alike for both, the answer is the same: every
// candidate kept covers all of either. Such areas share one answer, asked
// once; an area that some candidate's edge crosses is asked afresh.
#include "geodesy/proj/proj_operation_chooser.h"

#include <charconv>

#include "geodesy/proj/proj_areas.h"

namespace karven::gis {

namespace {

// Nearer an edge than this, an area is asked afresh: PROJ's own test of an
// edge is not repeated here.
constexpr double kEdgeMargin = 1e-6;

// 'h' an area of use that holds the area whole, 'm' one that misses it, 'x'
// one whose edge comes near it, 'n' a candidate with no area of use.
char relation(const std::optional<GeographicArea>& extent, const GeographicArea& area) {
  if (!extent) return 'n';
  // Across 180 degrees: left to PROJ.
  if (extent->west > extent->east || area.west > area.east) return 'x';
  const double m = kEdgeMargin;
  if (extent->west + m < area.west && area.east < extent->east - m && extent->south + m < area.south &&
      area.north < extent->north - m) {
    return 'h';
  }
  if (area.east < extent->west - m || area.west > extent->east + m || area.north < extent->south - m ||
      area.south > extent->north + m) {
    return 'm';
  }
  return 'x';
}

std::string exactly(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

}  // namespace

std::shared_ptr<Transformation> ProjOperationChooser::choose(const Crs& source, const Crs& target,
                                                             const MapBounds& area, std::string& reason) {
  // Every Crs the tool holds was made by this module.
  const auto& from = static_cast<const ProjCrs&>(source);
  const auto& to = static_cast<const ProjCrs&>(target);
  Route& route = routeOf(from, to);
  const std::optional<GeographicArea>& geographic = areaOf(route, from, area);
  if (!operation_.empty()) return fixedFor(route, area, geographic, reason);
  const std::string key = keyOf(route, geographic);
  if (const auto found = route.chosen.find(key); found != route.chosen.end()) return found->second;
  if (const auto found = route.refused.find(key); found != route.refused.end()) {
    reason = found->second;
    return nullptr;
  }
  ++searches_;
  std::unique_ptr<ProjTransformation> made = ProjTransformation::chooseFor(context_, from, to, geographic, reason);
  if (!made) {
    route.refused.emplace(key, reason);
    return nullptr;
  }
  std::shared_ptr<ProjTransformation> operation = shared(std::move(made));
  route.chosen.emplace(key, operation);
  return operation;
}

ProjOperationChooser::Route& ProjOperationChooser::routeOf(const ProjCrs& source, const ProjCrs& target) {
  PJ_CONTEXT* const ctx = context_.get();
  for (const auto& route : routes_) {
    if (proj_is_equivalent_to_with_ctx(ctx, route->source.get(), source.get(), PJ_COMP_STRICT) != 0 &&
        proj_is_equivalent_to_with_ctx(ctx, route->target.get(), target.get(), PJ_COMP_STRICT) != 0) {
      return *route;
    }
  }
  auto route = std::make_unique<Route>();
  route->source.reset(proj_clone(ctx, source.get()));
  route->target.reset(proj_clone(ctx, target.get()));
  routes_.push_back(std::move(route));
  return *routes_.back();
}

const std::optional<GeographicArea>& ProjOperationChooser::areaOf(Route& route, const ProjCrs& source,
                                                                   const MapBounds& bounds) {
  static const std::optional<GeographicArea> none;
  if (bounds.empty) return none;
  const std::array<double, 4> key{bounds.minEasting, bounds.minNorthing, bounds.maxEasting, bounds.maxNorthing};
  const auto found = route.areas.find(key);
  if (found != route.areas.end()) return found->second;
  return route.areas.emplace(key, surveyArea(source, bounds)).first->second;
}

std::string ProjOperationChooser::keyOf(Route& route, const std::optional<GeographicArea>& area) {
  // No area of interest: PROJ goes by the CRSs' own, the same every time.
  if (!area) return "crs";
  if (!route.listed) {
    route.listed = true;
    ++searches_;
    PJ_CONTEXT* const ctx = context_.get();
    const ProjFactory factory = searchFactory(ctx, GeographicArea{});
    const ProjList candidates(
        factory ? proj_create_operations(ctx, route.source.get(), route.target.get(), factory.get()) : nullptr);
    if (candidates) {
      route.extents.emplace();
      for (int i = 0; i < proj_list_get_count(candidates.get()); ++i) {
        const ProjObject candidate(proj_list_get(ctx, candidates.get(), i));
        route.extents->push_back(candidate ? areaOfUse(ctx, candidate.get()) : std::nullopt);
      }
    }
    context_.takeMessage();
  }
  if (route.extents) {
    std::string relations = "in ";
    for (const std::optional<GeographicArea>& extent : *route.extents) relations += relation(extent, *area);
    if (relations.find('x') == std::string::npos) return relations;
  }
  return "at " + exactly(area->west) + ' ' + exactly(area->south) + ' ' + exactly(area->east) + ' ' +
         exactly(area->north);
}

std::shared_ptr<Transformation> ProjOperationChooser::fixedFor(Route& route, const MapBounds& bounds,
                                                               const std::optional<GeographicArea>& area,
                                                               std::string& reason) {
  if (!route.fixedMade) {
    route.fixedMade = true;
    route.fixed = FixedOperation::make(context_, route.source.get(), route.target.get(), operation_,
                                       route.fixedRefusal);
    if (route.fixed) route.fixedTransformation = shared(route.fixed->transformation());
  }
  if (!route.fixed) {
    reason = route.fixedRefusal;
    return nullptr;
  }
  if (!route.fixed->serves(bounds, area, reason)) return nullptr;
  return route.fixedTransformation;
}

std::shared_ptr<ProjTransformation> ProjOperationChooser::shared(std::unique_ptr<ProjTransformation> made) {
  const std::string text = made->pipelineText();
  for (const std::shared_ptr<ProjTransformation>& known : made_) {
    if (known->facts() == made->facts() && known->pipelineText() == text) return known;
  }
  made_.push_back(std::move(made));
  return made_.back();
}

}  // namespace karven::gis
