// The table of surveys' columns, and a record's values for them.
#include "outputs/survey_columns.h"

#include <iterator>

namespace karven {

namespace {

constexpr SurveyColumn kColumns[] = {
    {"file", ColumnType::text},
    {"sha256", ColumnType::text},
    {"location", ColumnType::text},
    {"survey_id", ColumnType::text},
    {"date", ColumnType::text},
    {"operator", ColumnType::text},
    {"objective", ColumnType::text},
    {"flight", ColumnType::text},
    {"acquisition", ColumnType::text},
    {"recovery", ColumnType::text},
    {"acquisition_mode", ColumnType::text},
    {"survey_mode", ColumnType::text},
    {"base_file", ColumnType::text},
    {"log_file", ColumnType::text},
    {"base_level", ColumnType::real},
    {"sample_interval_1", ColumnType::real},
    {"sample_interval_2", ColumnType::real},
    {"sample_interval_3", ColumnType::real},
    {"written_easting", ColumnType::real},
    {"written_northing", ColumnType::real},
    {"written_bearing", ColumnType::real},
    {"used_easting", ColumnType::real},
    {"used_northing", ColumnType::real},
    {"used_bearing", ColumnType::real},
    {"bearing_correction", ColumnType::real},
    {"datum", ColumnType::text},
    {"zone", ColumnType::integer},
    {"operation", ColumnType::text},
    {"accuracy", ColumnType::real},
    {"area_of_use", ColumnType::text},
    {"lines", ColumnType::integer},
    {"readings", ColumnType::integer},
    {"points", ColumnType::integer},
    {"status", ColumnType::text},
    {"reason", ColumnType::text},
};

// An empty text is null: nothing was stated.
SurveyValue textOrNull(const std::string& text) {
  if (text.empty()) return {};
  return text;
}

template <typename T>
SurveyValue valueOrNull(const std::optional<T>& value) {
  if (!value) return {};
  return *value;
}

}  // namespace

std::span<const SurveyColumn> surveyColumns() { return kColumns; }

std::vector<SurveyValue> surveyValues(const SurveyRecord& s) {
  std::vector<SurveyValue> values;
  values.reserve(std::size(kColumns));
  values.emplace_back(textOrNull(s.file));
  values.emplace_back(textOrNull(s.sha256));
  if (s.texts) {
    // A header's text is as it was written, even blank.
    for (const std::string* text : {&s.texts->location, &s.texts->surveyId, &s.texts->date, &s.texts->operatorName,
                                    &s.texts->objective, &s.texts->flight, &s.texts->acquisition, &s.texts->recovery,
                                    &s.texts->acquisitionMode, &s.texts->surveyMode, &s.texts->baseFile,
                                    &s.texts->logFile}) {
      values.emplace_back(*text);
    }
  } else {
    values.resize(values.size() + 12);
  }
  values.emplace_back(valueOrNull(s.baseLevel));
  for (std::size_t i = 0; i < 3; ++i) {
    values.emplace_back(s.sampleIntervals ? SurveyValue((*s.sampleIntervals)[i]) : SurveyValue());
  }
  for (const std::optional<GridReference>* reference : {&s.writtenReference, &s.usedReference}) {
    for (const double GridReference::*part : {&GridReference::easting, &GridReference::northing, &GridReference::bearing}) {
      values.emplace_back(*reference ? SurveyValue((**reference).*part) : SurveyValue());
    }
  }
  values.emplace_back(s.bearingCorrection);
  values.emplace_back(s.grid ? SurveyValue(std::string(datumName(s.grid->datum))) : SurveyValue());
  values.emplace_back(s.grid ? SurveyValue(std::int64_t{s.grid->zone}) : SurveyValue());
  values.emplace_back(textOrNull(s.operation));
  values.emplace_back(valueOrNull(s.accuracy));
  values.emplace_back(textOrNull(s.areaOfUse));
  values.emplace_back(s.lines);
  values.emplace_back(s.readings);
  values.emplace_back(s.points);
  values.emplace_back(std::string(statusWord(s.status)));
  values.emplace_back(textOrNull(s.reason));
  return values;
}

}  // namespace karven
