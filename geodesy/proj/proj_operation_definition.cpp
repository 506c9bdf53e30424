// A chosen operation written as a URN of its steps where that makes it again, else as PROJJSON.
#include "geodesy/proj/proj_operation_definition.h"

#include <algorithm>
#include <optional>
#include <string_view>
#include <vector>

#include "geodesy/proj/proj_fixed_operation.h"
#include "geodesy/proj/proj_handles.h"
#include "geodesy/proj/proj_transformation.h"

namespace karven::gis {

namespace {

// The steps of a chain, or the operation itself.
std::vector<ProjObject> stepsOf(PJ_CONTEXT* context, const PJ* operation) {
  std::vector<ProjObject> steps;
  if (proj_get_type(operation) != PJ_TYPE_CONCATENATED_OPERATION) {
    steps.emplace_back(proj_clone(context, operation));
    return steps;
  }
  const int count = proj_concatoperation_get_step_count(context, operation);
  for (int i = 0; i < count; ++i) steps.emplace_back(proj_concatoperation_get_step(context, operation, i));
  return steps;
}

// "EPSG::1460"; none for a step with no code, or one PROJ derived from a
// coded one ("INVERSE(EPSG)", "DERIVED_FROM(EPSG)").
std::optional<std::string> codeOf(const PJ* step) {
  const char* authority = proj_get_id_auth_name(step, 0);
  const char* code = proj_get_id_code(step, 0);
  if (authority == nullptr || code == nullptr || std::string_view(authority).find('(') != std::string_view::npos) {
    return std::nullopt;
  }
  return std::string(authority) + "::" + code;
}

// The projections at either end come from the CRSs; what lies between is
// what the URN names.
std::optional<std::string> urnOf(PJ_CONTEXT* context, const PJ* chosen) {
  std::vector<ProjObject> steps = stepsOf(context, chosen);
  if (std::any_of(steps.begin(), steps.end(), [](const ProjObject& step) { return !step; })) return std::nullopt;
  const auto isConversion = [](const ProjObject& step) { return proj_get_type(step.get()) == PJ_TYPE_CONVERSION; };
  const auto first = std::find_if_not(steps.begin(), steps.end(), isConversion);
  const auto last = std::find_if_not(steps.rbegin(), steps.rend(), isConversion).base();
  if (first >= last) return std::nullopt;
  std::vector<std::string> codes;
  for (auto step = first; step != last; ++step) {
    const std::optional<std::string> code = codeOf(step->get());
    if (!code || isConversion(*step)) return std::nullopt;
    codes.push_back(*code);
  }
  if (codes.size() == 1) return "urn:ogc:def:coordinateOperation:" + codes[0];
  std::string urn = "urn:ogc:def:coordinateOperation";
  for (const std::string& code : codes) urn += ",coordinateOperation:" + code;
  return urn;
}

}  // namespace

std::string chosenDefinition(ProjContext& context, const PJ* chosen, const PJ* source, const PJ* target,
                             const ProjTransformation& transformation) {
  PJ_CONTEXT* const ctx = context.get();
  if (const std::optional<std::string> urn = urnOf(ctx, chosen)) {
    std::string reason;
    const std::unique_ptr<FixedOperation> again = FixedOperation::make(context, source, target, *urn, reason);
    if (again && again->facts() == transformation.facts() && again->pipelineText() == transformation.pipelineText()) {
      return *urn;
    }
  }
  const char* const options[] = {"MULTILINE=NO", nullptr};
  const char* json = proj_as_projjson(ctx, chosen, options);
  context.takeMessage();
  return json != nullptr ? json : std::string();
}

}  // namespace karven::gis
