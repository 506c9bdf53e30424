#pragma once
// Where a survey file's readings lie on its local grid: the bounds of its
// lines' start and end positions, every reading lying between the two. It
// stands for the map sheet where a run is given none.
#include <optional>

#include "convert/map_sheet.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/survey_header.h"

namespace karven {

// Of a file read up to the end of its header, which was header: none when
// the file holds no line with a reading, or cannot be read; a fault
// part-way gives the bounds of the lines before it. The lines are read into
// buffer, which a run of many files keeps for all of them.
std::optional<MapSheet> localExtentOf(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer);

// A sheet that holds every position.
MapSheet unboundedSheet();

}  // namespace karven
