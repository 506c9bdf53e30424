#pragma once
// The two records of the XYZ output file. Both are written straight from the
// field routines, without walking a format per record, and come out byte for
// byte as the formats named below would write them.
#include <cstdint>
#include <string_view>

#include "records/fixed_field_fast.h"
#include "records/record_file.h"

namespace karven {

// "Line " and the line's identifier: 13 columns.
inline constexpr std::string_view kLineRecordFormat = "(A,F8.0)";
inline constexpr std::string_view kLineRecordText = "Line ";
inline constexpr std::int32_t kLineRecordLength = 13;

// Easting, northing and reading: 27 columns.
inline constexpr std::string_view kPointRecordFormat = "(F9.2,1X,F9.2,1X,F7.1)";
inline constexpr std::int32_t kPointRecordLength = 27;

// Each writes its record's columns at record, which has room for them: in
// place among the line's bytes, so that the record is not copied again.
void formatLineRecord(char* record, float lineId);
// Inline: it runs for every point, and its caller's loop keeps what it needs in registers.
[[gnu::always_inline]] inline void formatPointRecord(char* record, float easting, float northing, float reading) {
  writeFixedFieldOf<9, 2>(record, easting);
  record[9] = ' ';
  writeFixedFieldOf<9, 2>(record + 10, northing);
  record[19] = ' ';
  writeFixedFieldOf<7, 1>(record + 20, reading);
}

void writeLineRecord(RecordFile& output, float lineId);
void writePointRecord(RecordFile& output, float easting, float northing, float reading);

}  // namespace karven
