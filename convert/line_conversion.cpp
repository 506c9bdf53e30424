#include "convert/line_conversion.h"

#include <algorithm>

#include "convert/amg.h"
#include "convert/xyz_records.h"

namespace karven {

float lineIdOf(const LineBuffer& buffer) {
  const bool northSouth = buffer.lineDirection == 0.0f || buffer.lineDirection == 180.0f;
  return northSouth ? buffer.startX : buffer.startY;
}

std::int32_t convertLine(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header,
                         RecordFile& output) {
  const float lineId = lineIdOf(buffer);
  // The reader never holds more than the buffer does; the clamp keeps a
  // buffer filled by other hands from being read past its end.
  const std::int32_t n = std::min(buffer.readingCount, kMaxReadings);
  const float x0 = buffer.startX;
  const float y0 = buffer.startY;
  // Differences rounded to single precision before use.
  const float dx = buffer.endX - x0;
  const float dy = buffer.endY - y0;
  const float readingsOnLine = static_cast<float>(n);

  std::int32_t pointCount = 0;
  for (std::int32_t j = 1; j <= n; j += 2) {
    // Reading J stands at (J - 1) / N of the way: the last one a spacing short of the end.
    const float fraction = static_cast<float>(j - 1) / readingsOnLine;
    const float offsetX = fraction * dx;
    const float offsetY = fraction * dy;
    const float localX = x0 + offsetX;
    const float localY = y0 + offsetY;

    // The sheet is tested on the local position, bounds included. The
    // transform has no effect but its results, so a reading outside the sheet
    // is not transformed at all.
    if (!sheet.contains(localX, localY)) continue;
    float easting;
    float northing;
    AMG(header, localX, localY, easting, northing);
    ++pointCount;
    if (pointCount % kPointsPerLineRecord == 1) writeLineRecord(output, lineId);
    writePointRecord(output, easting, northing, buffer.readings[static_cast<std::size_t>(j - 1)]);
  }
  return pointCount;
}

}  // namespace karven
