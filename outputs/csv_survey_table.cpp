// A row of the CSV table of surveys per survey.
#include "outputs/csv_survey_table.h"

#include <charconv>

#include "outputs/csv_sink.h"
#include "outputs/fixed_decimal.h"
#include "outputs/survey_columns.h"
#include "platform/letter_case.h"

namespace karven {

namespace {

constexpr std::int32_t kMetreDecimals = 3;
constexpr std::int32_t kDegreeDecimals = 9;

void appendNumber(std::string& row, double value) {
  char text[32];
  row.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void appendNumber(std::string& row, std::int64_t value) {
  char text[24];
  row.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

void appendCoordinate(std::string& row, double value, std::int32_t decimals) {
  char text[kFixedDecimalRoom];
  row.append(text, writeFixedDecimal(text, value == 0.0 ? 0.0 : value, decimals));
}

// POLYGON ((x y, ...)), as WKT writes a polygon; empty for none.
std::string footprintText(const std::vector<MapPosition>& ring, std::int32_t decimals) {
  if (ring.empty()) return {};
  std::string text = "POLYGON ((";
  for (std::size_t i = 0; i < ring.size(); ++i) {
    if (i > 0) text.append(",");
    appendCoordinate(text, ring[i].x, decimals);
    text.push_back(' ');
    appendCoordinate(text, ring[i].y, decimals);
  }
  text.append("))");
  return text;
}

}  // namespace

CsvSurveyTable::CsvSurveyTable(std::unique_ptr<PointSink> points, RecordFile& table, const MapColumns& columns)
    : points_(std::move(points)), table_(table), mapDecimals_(columns.degrees ? kDegreeDecimals : kMetreDecimals) {
  std::string header = "fid";
  for (const SurveyColumn& column : surveyColumns()) header.append(",").append(column.name);
  header.append(",footprint");
  table_.writeRecord(header);
}

void CsvSurveyTable::surveyEnded(const SurveyRecord& survey) {
  std::string row;
  appendNumber(row, nextId_++);
  for (const SurveyValue& value : surveyValues(survey)) {
    row.push_back(',');
    if (const auto* text = std::get_if<std::string>(&value)) row.append(csvField(*text));
    if (const auto* real = std::get_if<double>(&value)) appendNumber(row, *real);
    if (const auto* integer = std::get_if<std::int64_t>(&value)) appendNumber(row, *integer);
  }
  row.push_back(',');
  row.append(csvField(footprintText(survey.footprint, mapDecimals_)));
  table_.writeRecord(row);
  table_.flush();
}

void CsvSurveyTable::finish() {
  points_->finish();
  table_.close();
}

std::string surveysTableName(std::string_view csvName) {
  constexpr std::string_view kCsv = ".csv";
  if (csvName.size() > kCsv.size() && endsWithIgnoringCase(csvName, kCsv)) {
    const std::size_t stem = csvName.size() - kCsv.size();
    return std::string(csvName.substr(0, stem)) + ".surveys" + std::string(csvName.substr(stem));
  }
  return std::string(csvName) + ".surveys.csv";
}

}  // namespace karven
