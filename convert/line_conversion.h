#pragma once
// One survey line into XYZ records: every second reading placed along the
// line, moved onto the map grid, kept when its local position lies inside
// the map sheet.
#include <cstdint>

#include "convert/map_sheet.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

// A line record opens the line's points and is repeated before every 2048 more.
inline constexpr std::int32_t kPointsPerLineRecord = 2048;

// The value the line record names: the start easting for a line run north or
// south (direction exactly 0 or 180), the start northing otherwise.
float lineIdOf(const LineBuffer& buffer);

// Writes the line's records to the output; returns the number of point
// records written (0 leaves no trace of the line at all).
std::int32_t convertLine(const LineBuffer& buffer, const MapSheet& sheet, const SurveyHeader& header,
                         RecordFile& output);

}  // namespace karven
