#pragma once
// What RDDATA found wrong beside its flags: with errorFlag, which read it
// refused; with endFlag, whether the file ended inside a line.
#include <string_view>

namespace karven {

enum class DataFault {
  none,
  cutOff,  // the file ends inside a line: endFlag, and the line is not read
  unreadable,
  startPosition,
  endPosition,
  direction,
  lineParameter,
  readingCount,
  tooManyReadings,
  reading,
  note,
  tooManyNotes,
  distance,
  tooManyDistances,
  gridBoundaries,
  gridSize,
  tooLargeGrid,
  gridValue,
};

// What was wrong, in a few words ("a reading is not a number").
std::string_view describeDataFault(DataFault fault);

}  // namespace karven
