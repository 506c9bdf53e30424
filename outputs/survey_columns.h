#pragma once
// The columns of the table of surveys, the same in a GIS layer and in the
// CSV beside the points, and a survey's values for them.
#include <cstdint>
#include <span>
#include <string>
#include <variant>
#include <vector>

#include "outputs/survey_record.h"

namespace karven {

enum class ColumnType { text, real, integer };

struct SurveyColumn {
  const char* name;
  ColumnType type;
};

// In order; the survey's id and its footprint are not among them (a layer
// holds them as the feature's id and geometry).
std::span<const SurveyColumn> surveyColumns();

// None: null (not known, or not stated).
using SurveyValue = std::variant<std::monostate, std::string, double, std::int64_t>;

// One value per column, in order.
std::vector<SurveyValue> surveyValues(const SurveyRecord& survey);

}  // namespace karven
