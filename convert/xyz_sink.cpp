#include "convert/xyz_sink.h"

#include "convert/xyz_records.h"

namespace karven {

void XyzSink::lineStarted(float lineId) {
  lineId_ = lineId;
  pointsInLine_ = 0;
}

void XyzSink::points(std::span<const SurveyPoint> points) {
  for (const SurveyPoint& point : points) {
    if (pointsInLine_++ % kPointsPerLineRecord == 0) {
      char line[kLineRecordLength];
      formatLineRecord(line, lineId_);
      overflowed_ += line[5] == '*';
      output_.writeRecord({line, sizeof line});
    }
    // A legacy position is a float already; any other is rounded to one, as
    // the record's fields take floats.
    char record[kPointRecordLength];
    formatPointRecord(record, static_cast<float>(point.mapX), static_cast<float>(point.mapY), point.value);
    // A field that does not fit is all asterisks, and no other field begins with one.
    overflowed_ += (record[0] == '*') + (record[10] == '*') + (record[20] == '*');
    output_.writeRecord({record, sizeof record});
  }
}

}  // namespace karven
