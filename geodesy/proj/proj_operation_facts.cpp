// An operation's name, accuracy, ballpark mark and area of use, as stated or worked out.
#include "geodesy/proj/proj_operation_facts.h"

#include <string_view>

#include "geodesy/proj/proj_areas.h"
#include "geodesy/proj/proj_handles.h"

namespace karven::gis {

namespace {

// A chain's accuracy is the sum of its steps', unknown when one is;
// conversions are exact.
double accuracyOf(PJ_CONTEXT* context, const PJ* operation) {
  const double stated = proj_coordoperation_get_accuracy(context, operation);
  if (stated >= 0.0) return stated;
  const PJ_TYPE type = proj_get_type(operation);
  if (type == PJ_TYPE_CONVERSION) return 0.0;
  if (type != PJ_TYPE_CONCATENATED_OPERATION) return -1.0;
  const int steps = proj_concatoperation_get_step_count(context, operation);
  double sum = steps > 0 ? 0.0 : -1.0;
  for (int i = 0; i < steps; ++i) {
    const ProjObject step(proj_concatoperation_get_step(context, operation, i));
    const double accuracy = step ? accuracyOf(context, step.get()) : -1.0;
    if (accuracy < 0.0) return -1.0;
    sum += accuracy;
  }
  return sum;
}

// The names PROJ gives the offsets it makes up when no real datum shift is known.
bool namesBallpark(std::string_view name) {
  return name.find("Ballpark geographic offset") != std::string_view::npos ||
         name.find("Ballpark geocentric translation") != std::string_view::npos;
}

}  // namespace

std::string operationName(const PJ* operation) {
  const char* name = proj_get_name(operation);
  return name != nullptr ? name : "unnamed operation";
}

OperationFacts statedFacts(PJ_CONTEXT* context, const PJ* operation) {
  OperationFacts facts;
  facts.name = operationName(operation);
  facts.accuracy = proj_coordoperation_get_accuracy(context, operation);
  facts.ballpark = proj_coordoperation_has_ballpark_transformation(context, operation) != 0;
  facts.area = areaOfUse(context, operation);
  return facts;
}

OperationFacts readFacts(PJ_CONTEXT* context, const PJ* operation) {
  OperationFacts facts;
  facts.name = operationName(operation);
  facts.accuracy = accuracyOf(context, operation);
  facts.ballpark =
      proj_coordoperation_has_ballpark_transformation(context, operation) != 0 || namesBallpark(facts.name);
  facts.area = areaOfUse(context, operation);
  return facts;
}

}  // namespace karven::gis
