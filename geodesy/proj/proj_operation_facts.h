#pragma once
// What the tool says of an operation: its name, accuracy, whether it is a
// ballpark one, and where it may be used.
#include <proj.h>

#include <optional>
#include <string>

#include "geodesy/geographic_area.h"

namespace karven::gis {

struct OperationFacts {
  std::string name;
  double accuracy = -1.0;  // metres; negative when unknown
  bool ballpark = false;
  std::optional<GeographicArea> area;

  bool operator==(const OperationFacts&) const = default;
};

// As PROJ states them for an operation it built.
OperationFacts statedFacts(PJ_CONTEXT* context, const PJ* operation);
// For one read back from a text: PROJ keeps neither the accuracy it worked
// out for a chain nor its ballpark mark there, so both are worked out again
// as PROJ does, from the steps and their names.
OperationFacts readFacts(PJ_CONTEXT* context, const PJ* operation);

// "Transformation from ... : NAME"; PROJ's name for a nameless one.
std::string operationName(const PJ* operation);

}  // namespace karven::gis
