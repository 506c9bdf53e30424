#pragma once
// The records of a survey file's next line taken as they stand, for RDDATA
// to read away from the file (on another thread, say) with the same
// outcome: the five line records, as many records of readings as the fifth
// one's count asks for, and the notes and distances after them. Only the
// count is read here; nothing else of the line is looked at.
#include <cstdint>
#include <string>

#include "records/record_file.h"

namespace karven {

struct LineRecords {
  std::string text;               // the records, each ended by a line feed
  std::int64_t recordsBefore = 0; // the file's records before the first of them
  // Nothing of the file after these records is to be read: it ends there,
  // cannot be read past them (failedAfter), or RDDATA refuses the line
  // before it would reach them.
  bool last = false;
  bool failedAfter = false;
};

// The next line's records from the file into line. Where the line is
// refused, the records may run past the one refused: RDDATA stops there.
void takeLineRecords(RecordFile& file, LineRecords& line);

}  // namespace karven
