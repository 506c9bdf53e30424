#include "convert/xyz_sink.h"

#include "convert/xyz_records.h"

namespace karven {

namespace {

constexpr std::string_view kRecordEnd = "\r\n";

// The records of points that follow pointsInLine others of the same line.
void appendRecords(float lineId, std::int32_t& pointsInLine, std::span<const SurveyPoint> points,
                   FormattedLine& line) {
  for (const SurveyPoint& point : points) {
    if (pointsInLine++ % kPointsPerLineRecord == 0) {
      char record[kLineRecordLength];
      formatLineRecord(record, lineId);
      line.overflowed += record[5] == '*';
      line.bytes.append(record, sizeof record).append(kRecordEnd);
    }
    // A legacy position is a float already; any other is rounded to one, as
    // the record's fields take floats.
    char record[kPointRecordLength];
    formatPointRecord(record, static_cast<float>(point.mapX), static_cast<float>(point.mapY), point.value);
    // A field that does not fit is all asterisks, and no other field begins with one.
    line.overflowed += (record[0] == '*') + (record[10] == '*') + (record[20] == '*');
    line.bytes.append(record, sizeof record).append(kRecordEnd);
  }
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

void XyzSink::formattedLine(const FormattedLine& line) {
  overflowed_ += line.overflowed;
  output_.writeRecords(line.bytes);
}

}  // namespace karven
