#pragma once
// One survey line into points: every second reading (or every one) placed along the line,
// kept when its local position lies inside the map sheet, moved onto the
// map grid, and handed to the sink.
#include <cstdint>
#include <span>
#include <vector>

#include "convert/map_sheet.h"
#include "convert/point_sink.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

// How the points are moved onto the map grid.
struct Placement {
  // The single-precision arithmetic and constants of the XYZ listing, byte
  // for byte; otherwise double precision from the header's values as written.
  bool legacy = true;
  // Every second reading, as the listing takes them (and always in the
  // legacy arithmetic); 1: every reading.
  std::int32_t readingStep = 2;
};

// The value the line record names: the start easting for a line run north or
// south (direction exactly 0 or 180), the start northing otherwise.
float lineIdOf(const LineBuffer& buffer);

// What placing a line reads of it: a copy of this outlives the buffer's next read.
struct LineTrack {
  float startX = 0.0f, startY = 0.0f;
  float endX = 0.0f, endY = 0.0f;
  float lineDirection = 0.0f;
  std::span<const float> readings;

  static LineTrack of(const LineBuffer& buffer);
  float lineId() const;
};

class LineConversion {
 public:
  explicit LineConversion(Placement placement = {}) : placement_(placement) {}

  // Hands the line's points to the sink; returns their number. A line with
  // none leaves no trace in the sink at all.
  std::int32_t convert(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header, PointSink& sink);

  // The line's points inside the sheet, in order, into points; the conversion
  // itself is left unchanged, so that several threads may place at once.
  void place(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
             std::vector<SurveyPoint>& points) const;

 private:
  // Both fill points from its start and return how many they placed.
  std::size_t placeLegacy(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
                          std::vector<SurveyPoint>& points) const;
  std::size_t placePrecise(const LineTrack& line, const MapSheet& sheet, const SurveyHeader& header,
                           std::vector<SurveyPoint>& points) const;

  Placement placement_;
  std::vector<SurveyPoint> points_;  // the line's, kept for the next line's
};

}  // namespace karven
