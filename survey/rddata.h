#pragma once
// The survey data reader: RDDATA for lines and grids, GRREAD for a grid's table.
#include <cstdint>
#include <span>

#include "records/record_file.h"
#include "survey/data_fault.h"
#include "survey/line_buffer.h"
#include "survey/reader_messages.h"
#include "survey/survey_header.h"

namespace karven {

// Reads the next survey line (or the grid of a gridded file) with its note
// and distance records. A line too large for the buffer gets "Memory
// Exceeded in RDDATA" on the messages. Returns whether this call read a
// whole line (its five line records and all its readings) or the whole grid,
// whatever the flags: with endFlag it tells the file's last line from a file
// that ends before or inside a line.
bool RDDATA(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer, ReaderMessages& messages,
            bool& errorFlag, bool& endFlag);
// The same, saying what was wrong: with errorFlag the read refused, with
// endFlag cutOff when the file ends inside a line (after a record of it that
// is not blank), and none otherwise.
bool RDDATA(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer, ReaderMessages& messages,
            bool& errorFlag, bool& endFlag, DataFault& fault);

// rowCount rows of rowLength reals, (10F8.1), each row a new statement,
// stored column by column: value i of row j at (j - 1) + (i - 1) * rowCount.
void GRREAD(RecordFile& file, std::span<float> values, std::int32_t rowCount,
            std::int32_t rowLength, bool& errorFlag);

}  // namespace karven
