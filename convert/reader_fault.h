#pragma once
// Where in a survey file the readers stopped, and why: the sentence both
// programs give ("BAD2.KUV: survey line 3 (record 57): a reading is not a
// number"), the interactive run after the terminal is given back, the batch
// tool as it happens.
#include <cstdint>
#include <string>
#include <string_view>


namespace karven {

struct ReaderFault {
  std::string_view name;  // the survey file as the run names it
  std::int32_t surveyLine;  // in the file, 1 for its first; 0 for its header
  std::int64_t record;      // the file's record number, 1 for its first
  std::string_view what;
};

std::string describeReaderFault(const ReaderFault& fault);

}  // namespace karven
