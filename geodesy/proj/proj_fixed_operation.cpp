// --operation's text made into an operation from the survey's CRS to the target, and checked against each survey.
#include "geodesy/proj/proj_fixed_operation.h"

#include <charconv>
#include <cmath>
#include <vector>

#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_operation_text.h"
#include "geodesy/proj/proj_pipeline_join.h"

namespace karven::gis {

namespace {

// Far enough apart that no real operation between two datums would put a point there.
constexpr double kFarMetres = 10000.0;
constexpr double kFarDegrees = 0.1;
constexpr const char* kAxisSwap = "+proj=axisswap +order=2,1";

std::string nameOf(const PJ* object) {
  const char* name = proj_get_name(object);
  return name != nullptr ? name : "an unnamed CRS";
}

bool equivalent(PJ_CONTEXT* context, const PJ* a, const PJ* b) {
  return a != nullptr && b != nullptr &&
         proj_is_equivalent_to_with_ctx(context, a, b, PJ_COMP_EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS) != 0;
}

// Easting (or longitude) first already.
bool eastFirst(PJ_CONTEXT* context, const PJ* crs) {
  const ProjObject normalized(proj_normalize_for_visualization(context, crs));
  return !normalized || proj_is_equivalent_to_with_ctx(context, crs, normalized.get(), PJ_COMP_STRICT) != 0;
}

bool inDegrees(PJ_CONTEXT* context, const PJ* crs) {
  ProjObject base;
  const ProjObject system(proj_crs_get_coordinate_system(context, baseOf(context, crs, base)));
  return system && proj_cs_get_type(context, system.get()) == PJ_CS_TYPE_ELLIPSOIDAL;
}

// "Inverse of Australian Map Grid zone 55", "Map Grid of Australia zone 55":
// a projected CRS's projection, named as PROJ names it in its chains.
std::optional<std::string> projectionName(ProjContext& context, const PJ* crs, bool inverse) {
  if (proj_get_type(crs) != PJ_TYPE_PROJECTED_CRS) return std::nullopt;
  const ProjObject conversion(proj_crs_get_coordoperation(context.get(), crs));
  context.takeMessage();
  if (!conversion) return std::nullopt;
  return (inverse ? "Inverse of " : "") + nameOf(conversion.get());
}

std::string numberText(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 3).ptr);
}

}  // namespace

std::unique_ptr<FixedOperation> FixedOperation::make(ProjContext& context, const PJ* source, const PJ* target,
                                                     std::string_view given, std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  const std::string_view text = trimmed(given);
  ProjObject operation = readOperation(context, text, reason);
  if (!operation) return nullptr;
  Read read;
  read.from.reset(proj_get_source_crs(ctx, operation.get()));
  read.to.reset(proj_get_target_crs(ctx, operation.get()));
  read.operation = std::move(operation);
  read.given = given;
  context.takeMessage();
  // A PROJ string, or an operation PROJ keeps no CRSs for (a conversion by its code).
  const bool bare = !read.from || !read.to;
  read.name = bare ? shownAs(text) : operationName(read.operation.get());
  if (proj_coordoperation_is_instantiable(ctx, read.operation.get()) == 0) {
    const std::vector<std::string> missing = missingGrids(ctx, read.operation.get());
    const std::string message = context.takeMessage();
    reason = read.name + " cannot run here: " +
             (missing.empty() ? "PROJ cannot make it (" + message + ")" : "it " + missingGridsText(missing));
    return nullptr;
  }
  if (bare) return pipelineBetween(context, source, target, std::move(read), reason);
  const bool between = equivalent(ctx, read.from.get(), source) && equivalent(ctx, read.to.get(), target);
  const bool betweenBack =
      !between && equivalent(ctx, read.from.get(), target) && equivalent(ctx, read.to.get(), source);
  if (between || betweenBack) return operationBetween(context, betweenBack, std::move(read), reason);
  return wrapped(context, source, target, std::move(read), reason);
}

std::unique_ptr<FixedOperation> FixedOperation::pipelineBetween(ProjContext& context, const PJ* source,
                                                                const PJ* target, Read read, std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  // In the CRSs' own axis order: turned where one is not east first.
  const bool swapIn = !eastFirst(ctx, source);
  const bool swapOut = !eastFirst(ctx, target);
  OperationFacts facts;
  facts.name = operationName(read.operation.get());
  ProjObject pipeline;
  if (!swapIn && !swapOut) {
    pipeline = std::move(read.operation);
  } else {
    // PROJ's own text for it: parameters before the first step given to each step.
    const char* own = proj_as_proj_string(ctx, read.operation.get(), PJ_PROJ_5, nullptr);
    if (own == nullptr) {
      reason = read.name + " cannot run here: PROJ cannot write it as a pipeline (" + context.takeMessage() + ")";
      return nullptr;
    }
    std::vector<std::string> parts;
    if (swapIn) parts.emplace_back(kAxisSwap);
    parts.emplace_back(own);
    if (swapOut) parts.emplace_back(kAxisSwap);
    pipeline = joinPipelines(context, parts, reason);
    if (!pipeline) {
      reason = read.name + ": " + reason;
      return nullptr;
    }
  }
  std::unique_ptr<FixedOperation> fixed(
      new FixedOperation(context, std::move(pipeline), std::move(facts), std::string(read.given)));
  const ProjObject reference(proj_create_crs_to_crs_from_pj(ctx, source, target, nullptr, nullptr));
  if (reference) fixed->reference_.reset(proj_normalize_for_visualization(ctx, reference.get()));
  context.takeMessage();
  fixed->targetInDegrees_ = inDegrees(ctx, target);
  fixed->shownAs_ = std::move(read.name);
  return fixed;
}

std::unique_ptr<FixedOperation> FixedOperation::operationBetween(ProjContext& context, bool back, Read read,
                                                                 std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  ProjObject operation = std::move(read.operation);
  if (back) operation.reset(proj_coordoperation_create_inverse(ctx, operation.get()));
  ProjObject pipeline(operation ? proj_normalize_for_visualization(ctx, operation.get()) : nullptr);
  if (!pipeline) {
    reason = read.name + " cannot run here: PROJ cannot make it (" + context.takeMessage() + ")";
    return nullptr;
  }
  return std::unique_ptr<FixedOperation>(new FixedOperation(context, std::move(pipeline),
                                                            readFacts(ctx, operation.get()), std::string(read.given)));
}

std::unique_ptr<FixedOperation> FixedOperation::wrapped(ProjContext& context, const PJ* source, const PJ* target,
                                                        Read read, std::string& reason) {
  PJ_CONTEXT* const ctx = context.get();
  const ProjObject sourceDatum(proj_crs_get_geodetic_crs(ctx, source));
  const ProjObject targetDatum(proj_crs_get_geodetic_crs(ctx, target));
  const bool forward =
      equivalent(ctx, read.from.get(), sourceDatum.get()) && equivalent(ctx, read.to.get(), targetDatum.get());
  const bool backward = !forward && equivalent(ctx, read.from.get(), targetDatum.get()) &&
                        equivalent(ctx, read.to.get(), sourceDatum.get());
  if (!forward && !backward) {
    reason = read.name + " goes from " + nameOf(read.from.get()) + " to " + nameOf(read.to.get()) +
             ": the survey is on " + nameOf(source) + (sourceDatum ? " (" + nameOf(sourceDatum.get()) + ")" : "") +
             " and the target is " + nameOf(target) + (targetDatum ? " (" + nameOf(targetDatum.get()) + ")" : "");
    return nullptr;
  }
  ProjObject operation = std::move(read.operation);
  if (backward) {
    operation.reset(proj_coordoperation_create_inverse(ctx, operation.get()));
    read.from.swap(read.to);
  }
  const ProjObject sourceEast(proj_normalize_for_visualization(ctx, source));
  const ProjObject targetEast(proj_normalize_for_visualization(ctx, target));
  const char* middle = operation ? proj_as_proj_string(ctx, operation.get(), PJ_PROJ_5, nullptr) : nullptr;
  const std::optional<std::string> before =
      sourceEast ? conversionBetween(ctx, sourceEast.get(), read.from.get()) : std::nullopt;
  const std::optional<std::string> after =
      targetEast ? conversionBetween(ctx, read.to.get(), targetEast.get()) : std::nullopt;
  if (middle == nullptr || !before || !after) {
    reason = read.name + " cannot run here: PROJ cannot write it as a pipeline (" + context.takeMessage() + ")";
    return nullptr;
  }
  ProjObject pipeline = joinPipelines(context, {*before, middle, *after}, reason);
  if (!pipeline) {
    reason = read.name + ": " + reason;
    return nullptr;
  }
  // Named as PROJ names the chains it builds.
  OperationFacts facts = readFacts(ctx, operation.get());
  const std::optional<std::string> unproject = projectionName(context, source, true);
  const std::optional<std::string> project = projectionName(context, target, false);
  facts.name = (unproject ? *unproject + " + " : "") + facts.name + (project ? " + " + *project : "");
  return std::unique_ptr<FixedOperation>(
      new FixedOperation(context, std::move(pipeline), std::move(facts), std::string(read.given)));
}

bool FixedOperation::serves(const MapBounds& bounds, const std::optional<GeographicArea>& area,
                            std::string& reason) const {
  if (facts_.area && area && !facts_.area->holds(*area)) {
    reason = facts_.name + " is for " + areaText(*facts_.area) + ", which does not hold the survey's area (" +
             boundsText(*area) + ")";
    return false;
  }
  if (!reference_ || bounds.empty) return true;
  return putsNearReference((bounds.minEasting + bounds.maxEasting) / 2.0,
                           (bounds.minNorthing + bounds.maxNorthing) / 2.0, reason);
}

bool FixedOperation::putsNearReference(double easting, double northing, std::string& reason) const {
  const auto run = [&](PJ* operation) {
    proj_errno_reset(operation);
    PJ_COORD coord = proj_trans(operation, PJ_FWD, proj_coord(easting, northing, 0.0, 0.0));
    if (proj_errno(operation) != 0) coord.xy.x = coord.xy.y = HUGE_VAL;
    return coord;
  };
  const PJ_COORD given = run(pipeline_.get());
  const PJ_COORD own = run(reference_.get());
  const std::string middle = numberText(easting) + " " + numberText(northing);
  if (!std::isfinite(given.xy.x) || !std::isfinite(given.xy.y)) {
    reason = shownAs_ + " cannot transform the survey's middle, " + middle;
    return false;
  }
  if (!std::isfinite(own.xy.x) || !std::isfinite(own.xy.y)) return true;
  const double apart = std::hypot(given.xy.x - own.xy.x, given.xy.y - own.xy.y);
  if (apart <= (targetInDegrees_ ? kFarDegrees : kFarMetres)) return true;
  reason = shownAs_ + " does not go from the survey's CRS to the target: it puts the survey's middle, " + middle +
           ", at " + numberText(given.xy.x) + " " + numberText(given.xy.y) + ", where PROJ's own operation puts it at " +
           numberText(own.xy.x) + " " + numberText(own.xy.y);
  context_.takeMessage();
  return false;
}

std::string FixedOperation::pipelineText() const {
  const char* text = proj_as_proj_string(context_.get(), pipeline_.get(), PJ_PROJ_5, nullptr);
  return text != nullptr ? text : std::string();
}

std::unique_ptr<ProjTransformation> FixedOperation::transformation() const {
  return std::make_unique<ProjTransformation>(context_, ProjObject(proj_clone(context_.get(), pipeline_.get())), facts_,
                                              text_);
}

}  // namespace karven::gis
