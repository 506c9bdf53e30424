// CSV rows of the points, a line's worth at a time.
#include "outputs/csv_sink.h"

#include <algorithm>
#include <charconv>

#include "outputs/fixed_decimal.h"

namespace karven {

namespace {

constexpr std::int32_t kMetreDecimals = 3;
constexpr std::int32_t kDegreeDecimals = 9;
constexpr std::int32_t kValueDecimals = 1;
// Five numbers beside the line's field, the reading index and the file's.
constexpr std::size_t kNumberFields = 5;

// A position of -0 is written as 0.
char* number(char* out, double value, std::int32_t decimals) {
  return writeFixedDecimal(out, value == 0.0 ? 0.0 : value, decimals);
}

char* comma(char* out) {
  *out = ',';
  return out + 1;
}

}  // namespace

std::string csvColumnTypes() {
  return "\"CoordX\",\"CoordY\",\"Real\",\"Real\",\"Integer\",\"Real\",\"Real\",\"String\"";
}

std::string besideCsvName(std::string_view csvName, std::string_view extension) {
  const std::size_t folder = csvName.find_last_of("/\\:");
  const std::size_t dot = csvName.rfind('.');
  const bool hasExtension = dot != std::string_view::npos && dot > 0 &&
                            (folder == std::string_view::npos || dot > folder + 1);
  return std::string(hasExtension ? csvName.substr(0, dot) : csvName) + std::string(extension);
}

std::string csvField(std::string_view text) {
  if (text.find_first_of(",\"\r\n") == std::string_view::npos) return std::string(text);
  std::string quoted = "\"";
  for (const char c : text) {
    if (c == '"') quoted.push_back('"');
    quoted.push_back(c);
  }
  quoted.push_back('"');
  return quoted;
}

CsvSink::CsvSink(RecordFile& output, const MapColumns& columns)
    : output_(output), mapDecimals_(columns.degrees ? kDegreeDecimals : kMetreDecimals) {
  const std::string header = csvField(columns.first) + "," + csvField(columns.second) +
                             ",value,line,reading,local_x,local_y,file";
  output_.writeRecord(header);
}

void CsvSink::fileStarted(std::string_view name) {
  file_ = "," + csvField(name);
  row_.resize(file_.size() + 1 + kFixedDecimalRoom + 1 + 12 + kNumberFields * (1 + kFixedDecimalRoom));
}

void CsvSink::lineStarted(float lineId) {
  char text[1 + kFixedDecimalRoom];
  lineId_.assign(text, writeFixedDecimal(comma(text), lineId == 0.0f ? 0.0 : lineId, kMetreDecimals));
  lineId_.push_back(',');
}

void CsvSink::points(std::span<const SurveyPoint> points) {
  char* const row = row_.data();
  for (const SurveyPoint& point : points) {
    char* p = number(row, point.mapX, mapDecimals_);
    p = number(comma(p), point.mapY, mapDecimals_);
    p = number(comma(p), point.value, kValueDecimals);
    // The line's and the file's fields are the same on every row of the line.
    p = std::copy(lineId_.begin(), lineId_.end(), p);
    p = std::to_chars(p, p + 12, point.reading).ptr;
    p = number(comma(p), point.localX, kMetreDecimals);
    p = number(comma(p), point.localY, kMetreDecimals);
    p = std::copy(file_.begin(), file_.end(), p);
    output_.writeRecord({row, static_cast<std::size_t>(p - row)});
  }
}

}  // namespace karven
