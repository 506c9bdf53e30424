// XyzSink: point records formatted in place into the line's bytes, line records every 2048 points.
#include "convert/xyz_sink.h"

#include <cstddef>
#include <cstring>

#include "convert/xyz_records.h"

namespace karven {

namespace {

constexpr std::string_view kRecordEnd = "\r\n";

constexpr std::size_t kLineRecordBytes = kLineRecordLength + kRecordEnd.size();
constexpr std::size_t kPointRecordBytes = kPointRecordLength + kRecordEnd.size();

// A record's end after its columns at out; returns where the next record goes.
char* endRecord(char* out, std::size_t columns) {
  std::memcpy(out + columns, kRecordEnd.data(), kRecordEnd.size());
  return out + columns + kRecordEnd.size();
}

// The records of points that follow pointsInLine others of the same line,
// written in place after room for the most they can take is made at once:
// formatted straight into the line's bytes, as copying a record just written
// in small pieces stalls on reading them back.
void appendRecords(float lineId, std::int32_t& pointsInLine, std::span<const SurveyPoint> points,
                   FormattedLine& line) {
  const std::size_t start = line.bytes.size();
  const std::size_t lineRecords = points.size() / kPointsPerLineRecord + 1;
  line.bytes.resize(start + lineRecords * kLineRecordBytes + points.size() * kPointRecordBytes);
  char* out = line.bytes.data() + start;
  for (const SurveyPoint& point : points) {
    if (pointsInLine++ % kPointsPerLineRecord == 0) {
      formatLineRecord(out, lineId);
      line.overflowed += out[5] == '*';
      out = endRecord(out, kLineRecordLength);
    }
    // A legacy position is a float already; any other is rounded to one, as
    // the record's fields take floats.
    formatPointRecord(out, static_cast<float>(point.mapX), static_cast<float>(point.mapY), point.value);
    // A field that does not fit is all asterisks, and no other field begins with one.
    line.overflowed += (out[0] == '*') + (out[10] == '*') + (out[20] == '*');
    out = endRecord(out, kPointRecordLength);
  }
  line.bytes.resize(static_cast<std::size_t>(out - line.bytes.data()));
}

}  // namespace

void XyzSink::lineStarted(float lineId) {
  lineId_ = lineId;
  pointsInLine_ = 0;
}

void XyzSink::points(std::span<const SurveyPoint> points) {
  scratch_.bytes.clear();
  scratch_.overflowed = 0;
  appendRecords(lineId_, pointsInLine_, points, scratch_);
  formattedLine(scratch_);
}

void XyzSink::format(float lineId, std::span<const SurveyPoint> points, FormattedLine& line) const {
  line.bytes.clear();
  line.overflowed = 0;
  std::int32_t pointsInLine = 0;
  appendRecords(lineId, pointsInLine, points, line);
}

void XyzSink::formattedLine(FormattedLine& line) {
  overflowed_ += line.overflowed;
  output_.writeRecordsTaking(line.bytes);
}

}  // namespace karven
