#pragma once
// One survey line into points: every second reading placed along the line,
// kept when its local position lies inside the map sheet, moved onto the
// map grid, and handed to the sink.
#include <cstdint>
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
  double bearingCorrection = 0.0;  // degrees added to every header's bearing
};

// The value the line record names: the start easting for a line run north or
// south (direction exactly 0 or 180), the start northing otherwise.
float lineIdOf(const LineBuffer& buffer);

class LineConversion {
 public:
  explicit LineConversion(Placement placement = {}) : placement_(placement) {}

  // Hands the line's points to the sink; returns their number. A line with
  // none leaves no trace in the sink at all.
  std::int32_t convert(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header, PointSink& sink);

 private:
  void placeLegacy(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header);
  void placePrecise(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header);

  Placement placement_;
  std::vector<SurveyPoint> points_;  // the line's, kept for the next line's
};

}  // namespace karven
