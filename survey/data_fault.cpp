// The words for each DataFault.
#include "survey/data_fault.h"

namespace karven {

std::string_view describeDataFault(DataFault fault) {
  switch (fault) {
    case DataFault::none: return "no fault";
    case DataFault::cutOff: return "incomplete last line, not converted";
    case DataFault::unreadable: return "the file cannot be read";
    case DataFault::startPosition: return "the line's start position is not a pair of numbers";
    case DataFault::endPosition: return "the line's end position is not a pair of numbers";
    case DataFault::direction: return "the line's direction is not a number";
    case DataFault::lineParameter: return "the line parameter is not a number";
    case DataFault::readingCount: return "the number of readings is not a whole number";
    case DataFault::tooManyReadings: return "more readings than the 50000 a line may hold";
    case DataFault::reading: return "a reading is not a number";
    case DataFault::note: return "a note's position is not a whole number";
    case DataFault::tooManyNotes: return "more notes than the 200 a line may hold";
    case DataFault::distance: return "a distance or its position is not a number";
    case DataFault::tooManyDistances: return "more distances than the 200 a line may hold";
    case DataFault::gridBoundaries: return "the grid's boundaries record is missing or not numbers";
    case DataFault::gridSize: return "the grid's size record is missing or not numbers";
    case DataFault::tooLargeGrid: return "more grid values than the 50000 a grid may hold";
    case DataFault::gridValue: return "a grid value is not a number";
  }
  return "unknown fault";
}

}  // namespace karven
