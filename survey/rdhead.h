#pragma once
// The survey header reader, RDHEAD.
#include "records/record_file.h"
#include "survey/survey_header.h"

namespace karven {

// Reads the header block from the file's current record into the header.
// errorFlag: a wrong key or a value that cannot be read; endFlag: the file
// ended before the block was complete. At most one is set.
void RDHEAD(RecordFile& file, SurveyHeader& header, bool& errorFlag, bool& endFlag);

}  // namespace karven
