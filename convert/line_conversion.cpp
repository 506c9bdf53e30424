#include "convert/line_conversion.h"

#include <algorithm>

#include "convert/amg.h"
#include "convert/amg_double.h"

namespace karven {

namespace {

// The reader never holds more than the buffer does; the clamp keeps a
// buffer filled by other hands from being read past its end.
std::int32_t readingsOf(const LineBuffer& buffer) { return std::min(buffer.readingCount, kMaxReadings); }

}  // namespace

float lineIdOf(const LineBuffer& buffer) {
  const bool northSouth = buffer.lineDirection == 0.0f || buffer.lineDirection == 180.0f;
  return northSouth ? buffer.startX : buffer.startY;
}

std::int32_t LineConversion::convert(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header,
                                     PointSink& sink) {
  points_.clear();
  // Once the longest line so far fits, no line allocates.
  points_.reserve(static_cast<std::size_t>(std::max(readingsOf(buffer), 0) + 1) / 2);
  if (placement_.legacy) {
    placeLegacy(buffer, sheet, header);
  } else {
    placePrecise(buffer, sheet, header);
  }
  if (points_.empty()) return 0;
  sink.lineStarted(lineIdOf(buffer));
  sink.points(points_);
  sink.lineEnded();
  return static_cast<std::int32_t>(points_.size());
}

void LineConversion::placeLegacy(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header) {
  const std::int32_t n = readingsOf(buffer);
  const float x0 = buffer.startX;
  const float y0 = buffer.startY;
  // Differences rounded to single precision before use.
  const float dx = buffer.endX - x0;
  const float dy = buffer.endY - y0;
  const float readingsOnLine = static_cast<float>(n);
  // A correction of 0 leaves the header's bearing untouched, to the bit.
  SurveyHeader corrected;
  const SurveyHeader* grid = &header;
  if (placement_.bearingCorrection != 0.0) {
    corrected = header;
    corrected.gridReference[2] += static_cast<float>(placement_.bearingCorrection);
    grid = &corrected;
  }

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
    AMG(*grid, localX, localY, easting, northing);
    points_.push_back({j, buffer.readings[static_cast<std::size_t>(j - 1)], localX, localY, easting, northing});
  }
}

void LineConversion::placePrecise(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header) {
  const std::int32_t n = readingsOf(buffer);
  const GridPlacement grid(header.preciseGridReference[0], header.preciseGridReference[1],
                           header.preciseGridReference[2] + placement_.bearingCorrection);
  const float x0 = buffer.startX;
  const float y0 = buffer.startY;
  const float dx = buffer.endX - x0;
  const float dy = buffer.endY - y0;
  const float readingsOnLine = static_cast<float>(n);
  const double preciseX0 = x0;
  const double preciseY0 = y0;
  const double preciseDx = static_cast<double>(buffer.endX) - preciseX0;
  const double preciseDy = static_cast<double>(buffer.endY) - preciseY0;

  for (std::int32_t j = 1; j <= n; j += 2) {
    // The same readings as the XYZ listing keeps: the sheet is tested on the
    // single-precision local position.
    const float fraction = static_cast<float>(j - 1) / readingsOnLine;
    if (!sheet.contains(x0 + fraction * dx, y0 + fraction * dy)) continue;
    const double preciseFraction = static_cast<double>(j - 1) / n;
    const double localX = preciseX0 + preciseFraction * preciseDx;
    const double localY = preciseY0 + preciseFraction * preciseDy;
    double easting;
    double northing;
    grid.place(localX, localY, easting, northing);
    points_.push_back({j, buffer.readings[static_cast<std::size_t>(j - 1)], localX, localY, easting, northing});
  }
}

}  // namespace karven
