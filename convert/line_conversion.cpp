// Placing a line's readings inside the sheet, in the listing's single precision or in double precision.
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

float lineIdOf(const LineBuffer& buffer) { return LineTrack::of(buffer).lineId(); }

LineTrack LineTrack::of(const LineBuffer& buffer) {
  const auto n = static_cast<std::size_t>(std::max(readingsOf(buffer), 0));
  return {buffer.startX, buffer.startY, buffer.endX, buffer.endY, buffer.lineDirection, {buffer.readings.data(), n}};
}

float LineTrack::lineId() const {
  const bool northSouth = lineDirection == 0.0f || lineDirection == 180.0f;
  return northSouth ? startX : startY;
}

std::int32_t LineConversion::convert(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header,
                                     PointSink& sink) {
  const LineTrack line = LineTrack::of(buffer);
  place(line, sheet, header, points_);
  if (points_.empty()) return 0;
  sink.takeLine(line.lineId(), points_);
  return static_cast<std::int32_t>(points_.size());
}

void LineConversion::place(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
                           std::vector<SurveyPoint>& points) const {
  // Room for every point, then cut to those placed: written in place, and
  // once the longest line so far fits, no line allocates.
  const std::size_t step = placement_.legacy || placement_.readingStep != 1 ? 2 : 1;
  points.resize((line.readings.size() + step - 1) / step);
  const std::size_t placed =
      placement_.legacy ? placeLegacy(line, sheet, header, points) : placePrecise(line, sheet, header, points);
  points.resize(placed);
}

std::size_t LineConversion::placeLegacy(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
                                        std::vector<SurveyPoint>& points) const {
  const auto n = static_cast<std::int32_t>(line.readings.size());
  const float x0 = line.startX;
  const float y0 = line.startY;
  // Differences rounded to single precision before use.
  const float dx = line.endX - x0;
  const float dy = line.endY - y0;
  const float readingsOnLine = static_cast<float>(n);
  const SurveyHeader* grid = &header;

  // A batch of points is taken through each step of AMG in turn, so that
  // the library's atan2 and sine calls of several points overlap in the
  // processor instead of waiting on one another. Each point gets the same
  // operations in the same order as AMG alone.
  constexpr std::size_t kBatch = 128;
  float batchX[kBatch];
  float batchY[kBatch];
  float distance[kBatch];
  float mapDirection[kBatch];
  std::size_t placed = 0;
  std::int32_t j = 1;
  while (j <= n) {
    const std::size_t first = placed;
    std::size_t count = 0;
    for (; j <= n && count < kBatch; j += 2) {
      // Reading J stands at (J - 1) / N of the way: the last one a spacing short of the end.
      const float fraction = static_cast<float>(j - 1) / readingsOnLine;
      const float offsetX = fraction * dx;
      const float offsetY = fraction * dy;
      const float localX = x0 + offsetX;
      const float localY = y0 + offsetY;
      // The sheet is tested on the local position, bounds included. The
      // transform has no effect but its results, so a reading outside the
      // sheet is not transformed at all.
      if (!sheet.contains(localX, localY)) continue;
      points[placed++] = {j, line.readings[static_cast<std::size_t>(j - 1)], localX, localY, 0.0, 0.0};
      batchX[count] = localX;
      batchY[count] = localY;
      ++count;
    }
    for (std::size_t i = 0; i < count; ++i) distance[i] = amgDistance(batchX[i], batchY[i]);
    for (std::size_t i = 0; i < count; ++i) {
      mapDirection[i] = distance[i] != 0.0f ? amgRadians(batchX[i], batchY[i]) : 0.0f;
    }
    for (std::size_t i = 0; i < count; ++i) mapDirection[i] = amgMapDirection(mapDirection[i], grid->gridReference[2]);
    for (std::size_t i = 0; i < count; ++i) {
      float easting;
      float northing;
      amgShift(*grid, distance[i], mapDirection[i], easting, northing);
      points[first + i].mapX = easting;
      points[first + i].mapY = northing;
    }
  }
  return placed;
}

std::size_t LineConversion::placePrecise(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
                                         std::vector<SurveyPoint>& points) const {
  const auto n = static_cast<std::int32_t>(line.readings.size());
  const GridPlacement grid(header.preciseGridReference[0], header.preciseGridReference[1],
                           header.preciseGridReference[2]);
  const float x0 = line.startX;
  const float y0 = line.startY;
  const float dx = line.endX - x0;
  const float dy = line.endY - y0;
  const float readingsOnLine = static_cast<float>(n);
  const double preciseX0 = x0;
  const double preciseY0 = y0;
  const double preciseDx = static_cast<double>(line.endX) - preciseX0;
  const double preciseDy = static_cast<double>(line.endY) - preciseY0;

  const std::int32_t step = placement_.readingStep == 1 ? 1 : 2;
  std::size_t placed = 0;
  for (std::int32_t j = 1; j <= n; j += step) {
    // The same readings as the XYZ listing keeps, where it keeps them: the
    // sheet is tested on the single-precision local position.
    const float fraction = static_cast<float>(j - 1) / readingsOnLine;
    if (!sheet.contains(x0 + fraction * dx, y0 + fraction * dy)) continue;
    const double preciseFraction = static_cast<double>(j - 1) / n;
    const double localX = preciseX0 + preciseFraction * preciseDx;
    const double localY = preciseY0 + preciseFraction * preciseDy;
    double easting;
    double northing;
    grid.place(localX, localY, easting, northing);
    points[placed++] = {j, line.readings[static_cast<std::size_t>(j - 1)], localX, localY, easting, northing};
  }
  return placed;
}

}  // namespace karven
