// CSV rows of the points, a line's worth at a time.
#include "outputs/csv_sink.h"

#include <charconv>
#include <cstring>

#include "outputs/fixed_decimal.h"

namespace karven {

namespace {

constexpr std::int32_t kMetreDecimals = 3;
constexpr std::int32_t kDegreeDecimals = 9;
constexpr std::int32_t kValueDecimals = 1;
// The file's and the line's fields, the reading index and five numbers, with their commas.
constexpr std::size_t kNumberFields = 5;

// A position of -0 is written as 0.
char* number(char* out, double value, std::int32_t decimals) {
  *out = ',';
  return writeFixedDecimal(out + 1, value == 0.0 ? 0.0 : value, decimals);
}

}  // namespace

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
  const std::string header = "file,line,reading,local_x,local_y," + csvField(columns.first) + "," +
                             csvField(columns.second) + ",value";
  output_.writeRecord(header);
}

void CsvSink::fileStarted(std::string_view name) {
  file_ = csvField(name);
  row_.resize(file_.size() + 1 + kFixedDecimalRoom + 1 + 12 + kNumberFields * (1 + kFixedDecimalRoom));
}

void CsvSink::lineStarted(float lineId) {
  char text[kFixedDecimalRoom];
  lineId_.assign(text, writeFixedDecimal(text, lineId == 0.0f ? 0.0 : lineId, kMetreDecimals));
}

void CsvSink::points(std::span<const SurveyPoint> points) {
  char* const row = row_.data();
  // The file's and the line's fields are the same on every row of the line.
  std::memcpy(row, file_.data(), file_.size());
  char* const start = row + file_.size();
  *start = ',';
  std::memcpy(start + 1, lineId_.data(), lineId_.size());
  char* const rowStart = start + 1 + lineId_.size();
  for (const SurveyPoint& point : points) {
    char* p = rowStart;
    *p++ = ',';
    p = std::to_chars(p, p + 12, point.reading).ptr;
    p = number(p, point.localX, kMetreDecimals);
    p = number(p, point.localY, kMetreDecimals);
    p = number(p, point.mapX, mapDecimals_);
    p = number(p, point.mapY, mapDecimals_);
    p = number(p, point.value, kValueDecimals);
    output_.writeRecord({row, static_cast<std::size_t>(p - row)});
  }
}

}  // namespace karven
