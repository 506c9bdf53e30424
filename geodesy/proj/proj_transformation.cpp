// Choosing PROJ's operation for a survey's area, or holding one made from a text, and moving whole lines through it.
#include "geodesy/proj/proj_transformation.h"

#include <algorithm>
#include <charconv>
#include <cmath>

#include "geodesy/proj/proj_areas.h"
#include "geodesy/proj/proj_operation_definition.h"
#include "platform/stop.h"

namespace karven::gis {

// Settles on one PROJ operation before any point is moved, then runs whole lines through it.
// choose turns map bounds into an area in degrees, and chooseFor keeps the first usable candidate
// in two forms: chosen_, as PROJ listed it, for the facts and definition, and operation_, east
// first, for the points and pipelineText. An object made from a text has no chosen_. The workers
// start with the first line that has points, so useThreads must come before it to count. The
// context is held by reference and must outlive the object.
std::unique_ptr<ProjTransformation> ProjTransformation::choose(ProjContext& context, const ProjCrs& source,
                                                               const ProjCrs& target, const MapBounds& area,
                                                               std::string& reason) {
  return chooseFor(context, source, target, surveyArea(source, area), reason);
}

ProjFactory searchFactory(PJ_CONTEXT* context, const std::optional<GeographicArea>& area) {
  ProjFactory factory(proj_create_operation_factory_context(context, nullptr));
  if (!factory) return factory;
  if (area) {
    proj_operation_factory_context_set_area_of_interest(context, factory.get(), area->west, area->south, area->east,
                                                        area->north);
  }
  // PROJ's default criterion wants an operation's area to contain the whole area of interest; this
  // one also keeps those that cover just part of it.
  proj_operation_factory_context_set_spatial_criterion(context, factory.get(),
                                                       PROJ_SPATIAL_CRITERION_PARTIAL_INTERSECTION);
  proj_operation_factory_context_set_grid_availability_use(context, factory.get(),
                                                           PROJ_GRID_AVAILABILITY_DISCARD_OPERATION_IF_MISSING_GRID);
  proj_operation_factory_context_set_allow_use_intermediate_crs(context, factory.get(),
                                                                PROJ_INTERMEDIATE_CRS_USE_ALWAYS);
  // With ballpark operations allowed, a pair of CRSs with no known datum shift can still get a
  // candidate, which facts_.ballpark then marks.
  proj_operation_factory_context_set_allow_ballpark_transformations(context, factory.get(), 1);
  return factory;
}

std::unique_ptr<ProjTransformation> ProjTransformation::chooseFor(ProjContext& context, const ProjCrs& source,
                                                                  const ProjCrs& target,
                                                                  const std::optional<GeographicArea>& area,
                                                                  std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  const ProjFactory factory = searchFactory(ctx, area);
  if (!factory) {
    reason = "PROJ cannot search for transformations: " + context.takeMessage();
    return nullptr;
  }
  const ProjList candidates(proj_create_operations(ctx, source.get(), target.get(), factory.get()));
  const int count = candidates ? proj_list_get_count(candidates.get()) : 0;
  for (int i = 0; i < count; ++i) {
    ProjObject candidate(proj_list_get(ctx, candidates.get(), i));
    if (!candidate || proj_coordoperation_is_instantiable(ctx, candidate.get()) == 0) continue;
    // Authorities often put latitude or northing first, while the points carry x then y; this
    // makes a second operation with such axes swapped, and the listed one stays as it was.
    ProjObject normalized(proj_normalize_for_visualization(ctx, candidate.get()));
    if (!normalized) continue;
    // The constructor is private, so std::make_unique could not call it.
    return std::unique_ptr<ProjTransformation>(
        new ProjTransformation(context, std::move(candidate), std::move(normalized), source, target));
  }
  reason = "PROJ knows no transformation from " + source.name() + " to " + target.name();
  // PROJ's message is added only when the search itself failed; an empty list, or one with no
  // usable candidate, is an ordinary outcome.
  if (!candidates) reason += " (" + context.takeMessage() + ")";
  return nullptr;
}

// facts_ is read from chosen_ after the move, which relies on chosen_ being declared before facts_
// in the class. The CRSs are cloned because definition() may want them long after the caller's are
// gone.
ProjTransformation::ProjTransformation(ProjContext& context, ProjObject chosen, ProjObject normalized,
                                       const ProjCrs& source, const ProjCrs& target)
    : context_(context),
      chosen_(std::move(chosen)),
      operation_(std::move(normalized)),
      facts_(statedFacts(context.get(), chosen_.get())),
      source_(proj_clone(context.get(), source.get())),
      target_(proj_clone(context.get(), target.get())) {}

// definition_ is filled from the start, so definition() never reaches chosenDefinition with the
// null chosen_, source_ and target_ of this form.
ProjTransformation::ProjTransformation(ProjContext& context, ProjObject pipeline, OperationFacts facts,
                                       std::string definition)
    : context_(context), operation_(std::move(pipeline)), facts_(std::move(facts)), definition_(std::move(definition)) {}

std::string ProjTransformation::areaOfUse() const {
  return facts_.area ? areaText(*facts_.area) : std::string("no area of use stated");
}

std::string ProjTransformation::definition() const {
  // Worked out on the first call and kept. chosenDefinition gets this object while definition_ is
  // still empty, so it must not call definition() on it, or the two would call each other without
  // end.
  if (!definition_) definition_ = chosenDefinition(context_, chosen_.get(), source_.get(), target_.get(), *this);
  return *definition_;
}

std::string ProjTransformation::pipelineText() const {
  // PROJ owns the text and may replace it at the next such call on the operation, so it is copied
  // out at once.
  const char* text = proj_as_proj_string(context_.get(), operation_.get(), PJ_PROJ_5, nullptr);
  return text != nullptr ? text : std::string();
}

void ProjTransformation::transform(std::span<SurveyPoint> points, std::string_view file, float lineId) {
  if (points.empty()) return;
  if (!workers_) workers_ = std::make_unique<ProjWorkers>(operation_.get(), threads_);
  // The calling thread works with operation_ itself, the helpers with their own clones. Positions
  // are overwritten in place.
  const int error = workers_->transform(operation_.get(), points);
  // A position PROJ cannot transform comes back as HUGE_VAL.
  const auto failed = std::find_if(points.begin(), points.end(), [](const SurveyPoint& point) {
    return !std::isfinite(point.mapX) || !std::isfinite(point.mapY);
  });
  // Both signs must be clear: an error number can come without a bad position, and a bad position
  // without a number, which is reported as "no position".
  if (error == 0 && failed == points.end()) return;
  // to_chars writes the shortest digits that read back as the same float, so 1010.1f prints as
  // 1010.1; 32 characters are ample for that.
  char line[32];
  const auto end = std::to_chars(line, line + sizeof line, lineId).ptr;
  std::string where = std::string(file) + ": line " + std::string(line, end);
  if (failed != points.end()) where += ", reading " + std::to_string(failed->reading);
  stopRun(where + ": PROJ cannot transform it (" +
          (error != 0 ? std::string(proj_context_errno_string(context_.get(), error)) : std::string("no position")) +
          ")");
}

}  // namespace karven::gis
