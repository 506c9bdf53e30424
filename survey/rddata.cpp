// RDDATA: a survey line's records, readings, notes and distances, or a gridded file's grid.
#include "survey/rddata.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "records/data_item.h"
#include "records/format.h"
#include "survey/data_formats.h"

namespace karven {

namespace {

constexpr std::string_view kBoundaries = "# BOUNDARIES : ";
constexpr std::string_view kGridSize = "# GRID SIZE  : ";
constexpr std::string_view kMemoryExceeded = "Memory Exceeded in RDDATA";

// One call's flags and fault, with what it has seen of the line so far.
struct Outcome {
  bool& errorFlag;
  bool& endFlag;
  DataFault& fault;
  bool lineBegun = false;  // a record of the line that is not blank has been read
};

void malformed(Outcome& o, DataFault fault) {
  o.errorFlag = true;
  o.endFlag = false;
  o.fault = fault;
}

// Too large for the buffer. endFlag is left as the caller had it.
void memoryExceeded(ReaderMessages& messages, Outcome& o, DataFault fault) {
  messages.readerMessage(kMemoryExceeded);
  o.errorFlag = true;
  o.fault = fault;
}

// True when the read was ok; otherwise the flags and the fault say why.
bool readOk(const RecordFile& file, ReadStatus status, Outcome& o, DataFault fault) {
  switch (status) {
    case ReadStatus::ok:
      return true;
    case ReadStatus::endOfFile:
      o.endFlag = true;
      o.errorFlag = false;
      if (o.lineBegun) o.fault = DataFault::cutOff;
      return false;
    case ReadStatus::error:
      break;
  }
  malformed(o, file.readFailed() ? DataFault::unreadable : fault);
  return false;
}

// Blanks and control characters only (a DOS end-of-file mark, say): no
// record of a line, so a file that ends in such records ends after its last line.
bool isBlank(std::string_view record) {
  for (const char c : record) {
    if (static_cast<unsigned char>(c) > ' ') return false;
  }
  return true;
}

// Whether the next record begins a line: looked at, then stepped back to.
bool nextRecordBeginsLine(RecordFile& file) {
  std::string_view record;
  if (!file.nextRecord(record)) return false;
  const bool begins = !isBlank(record);
  file.backspace();
  return begins;
}

bool readSurveyLine(RecordFile& file, const DataFormats& f, LineBuffer& line, ReaderMessages& messages, Outcome& o) {
  o.lineBegun = nextRecordBeginsLine(file);
  if (!readOk(file, file.read(f.position, {item(line.startX), item(line.startY)}), o, DataFault::startPosition))
    return false;
  if (!readOk(file, file.read(f.position, {item(line.endX), item(line.endY)}), o, DataFault::endPosition))
    return false;
  if (!readOk(file, file.read(f.direction, {item(line.lineDirection)}), o, DataFault::direction)) return false;
  if (!readOk(file, file.read(f.lineParameter, {item(line.lineParameter)}), o, DataFault::lineParameter))
    return false;
  if (!readOk(file, file.read(f.readingCount, {item(line.readingCount)}), o, DataFault::readingCount)) return false;

  if (line.readingCount > kMaxReadings) {
    memoryExceeded(messages, o, DataFault::tooManyReadings);
    return false;
  }
  const std::int32_t count = std::max<std::int32_t>(line.readingCount, 0);
  // With no readings the statement still takes one record.
  const ReadStatus status = count > 0 ? file.read(f.readings, {arrayItem(line.readings.data(), count)})
                                      : file.read(f.readings, std::span<const DataItem>{});
  if (!readOk(file, status, o, DataFault::reading)) return false;
  // The file holds whole tenths.
  for (std::int32_t i = 0; i < count; ++i) line.readings[static_cast<std::size_t>(i)] /= 10.0f;
  return true;
}

bool readGrid(RecordFile& file, const DataFormats& f, LineBuffer& grid, ReaderMessages& messages, Outcome& o) {
  // Here the end of the file is malformed data, not the end of the survey.
  FixedText<15> key;
  if (file.read(f.boundaries, {item(key), arrayItem(grid.gridBounds.data(), 4)}) != ReadStatus::ok ||
      key.view() != kBoundaries) {
    malformed(o, file.readFailed() ? DataFault::unreadable : DataFault::gridBoundaries);
    return false;
  }
  if (file.read(f.gridSize, {item(key), item(grid.gridColumns), item(grid.gridRows),
                             arrayItem(grid.gridSizeReals.data(), 2)}) != ReadStatus::ok) {
    malformed(o, file.readFailed() ? DataFault::unreadable : DataFault::gridSize);
    return false;
  }
  // Six-column sizes can multiply past 32 bits.
  const std::int64_t size = static_cast<std::int64_t>(grid.gridColumns) * grid.gridRows;
  grid.readingCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      size, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  if (key.view() != kGridSize) {
    malformed(o, DataFault::gridSize);
    return false;
  }
  // Refused like an oversized line; a negative dimension would leave the
  // count claiming values that were never read.
  if (grid.gridColumns < 0 || grid.gridRows < 0 || size > kMaxReadings) {
    memoryExceeded(messages, o, DataFault::tooLargeGrid);
    return false;
  }
  GRREAD(file, grid.readings, grid.gridRows, grid.gridColumns, o.errorFlag);
  if (o.errorFlag) {
    o.endFlag = false;
    o.fault = file.readFailed() ? DataFault::unreadable : DataFault::gridValue;
    return false;
  }
  return true;
}

// Notes and distances in any order, until the first record that is neither,
// which is left for the next line.
void readNotesAndDistances(RecordFile& file, const DataFormats& f, LineBuffer& line, ReaderMessages& messages,
                           Outcome& o) {
  // The line is whole: the file may end here.
  o.lineBegun = false;
  FixedText<15> key;
  for (;;) {
    if (!readOk(file, file.read(f.key, {item(key)}), o, DataFault::unreadable)) return;
    if (key.view() == kNoteKey) {
      if (line.noteCount >= kMaxNotes) {
        memoryExceeded(messages, o, DataFault::tooManyNotes);
        return;
      }
      file.backspace();
      const auto i = static_cast<std::size_t>(line.noteCount++);
      if (!readOk(file, file.read(f.note, {item(line.noteText[i]), item(line.notePosition[i])}), o, DataFault::note))
        return;
    } else if (key.view() == kDistanceKey) {
      if (line.distanceCount >= kMaxDistances) {
        memoryExceeded(messages, o, DataFault::tooManyDistances);
        return;
      }
      file.backspace();
      const auto i = static_cast<std::size_t>(line.distanceCount++);
      if (!readOk(file, file.read(f.distance, {item(line.distanceValue[i]), item(line.distancePosition[i])}), o,
                  DataFault::distance))
        return;
    } else {
      file.backspace();
      o.errorFlag = false;
      o.endFlag = false;
      return;
    }
  }
}

}  // namespace

bool RDDATA(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer, ReaderMessages& messages,
            bool& errorFlag, bool& endFlag, DataFault& fault) {
  const DataFormats& f = dataFormats();
  buffer.noteCount = 0;
  buffer.distanceCount = 0;
  fault = DataFault::none;
  Outcome o{errorFlag, endFlag, fault};
  const bool lineRead = header.isGridded ? readGrid(file, f, buffer, messages, o)
                                         : readSurveyLine(file, f, buffer, messages, o);
  if (lineRead) readNotesAndDistances(file, f, buffer, messages, o);
  return lineRead;
}

bool RDDATA(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer, ReaderMessages& messages,
            bool& errorFlag, bool& endFlag) {
  DataFault fault = DataFault::none;
  return RDDATA(file, header, buffer, messages, errorFlag, endFlag, fault);
}

}  // namespace karven
