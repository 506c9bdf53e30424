#include "survey/rddata.h"

#include <algorithm>
#include <limits>
#include <string_view>

#include "records/data_item.h"
#include "records/format.h"

namespace karven {

namespace {

constexpr std::string_view kNote = "# NOTE       : ";
constexpr std::string_view kDistance = "# DISTANCE   : ";
constexpr std::string_view kBoundaries = "# BOUNDARIES : ";
constexpr std::string_view kGridSize = "# GRID SIZE  : ";
constexpr std::string_view kMemoryExceeded = "Memory Exceeded in RDDATA";

struct DataFormats {
  Format position{"(15X,2F10.1)"};
  Format direction{"(15X,F10.1)"};
  Format lineParameter{"(15X,F10.5)"};
  Format readingCount{"(15X,5X,I5)"};
  Format readings{"(12I6)"};
  Format key{"(A15)"};
  Format note{"(15X,5X,A5,5X,I5)"};
  Format distance{"(15X,F10.2,5X,I5)"};
  Format boundaries{"(A15,1X,F10.1,2X,1X,F10.1,2X,1X,F10.1,2X,1X,F10.1)"};
  Format gridSize{"(A15,2I6,2F8.2)"};
};

const DataFormats& dataFormats() {
  static const DataFormats formats;
  return formats;
}

void malformed(bool& errorFlag, bool& endFlag) {
  errorFlag = true;
  endFlag = false;
}

// Too large for the buffer. endFlag is left as the caller had it.
void memoryExceeded(ReaderMessages& messages, bool& errorFlag) {
  messages.readerMessage(kMemoryExceeded);
  errorFlag = true;
}

// True when the read was ok; otherwise the flags say why.
bool readOk(ReadStatus status, bool& errorFlag, bool& endFlag) {
  switch (status) {
    case ReadStatus::ok:
      return true;
    case ReadStatus::endOfFile:
      endFlag = true;
      errorFlag = false;
      return false;
    case ReadStatus::error:
      break;
  }
  malformed(errorFlag, endFlag);
  return false;
}

bool readSurveyLine(RecordFile& file, const DataFormats& f, LineBuffer& line, ReaderMessages& messages, bool& errorFlag,
                    bool& endFlag) {
  if (!readOk(file.read(f.position, {item(line.startX), item(line.startY)}), errorFlag, endFlag)) return false;
  if (!readOk(file.read(f.position, {item(line.endX), item(line.endY)}), errorFlag, endFlag)) return false;
  if (!readOk(file.read(f.direction, {item(line.lineDirection)}), errorFlag, endFlag)) return false;
  if (!readOk(file.read(f.lineParameter, {item(line.lineParameter)}), errorFlag, endFlag)) return false;
  if (!readOk(file.read(f.readingCount, {item(line.readingCount)}), errorFlag, endFlag)) return false;

  if (line.readingCount > kMaxReadings) {
    memoryExceeded(messages, errorFlag);
    return false;
  }
  const std::int32_t count = std::max<std::int32_t>(line.readingCount, 0);
  // With no readings the statement still takes one record.
  const ReadStatus status = count > 0 ? file.read(f.readings, {arrayItem(line.readings.data(), count)})
                                      : file.read(f.readings, std::span<const DataItem>{});
  if (!readOk(status, errorFlag, endFlag)) return false;
  // The file holds whole tenths.
  for (std::int32_t i = 0; i < count; ++i) line.readings[static_cast<std::size_t>(i)] /= 10.0f;
  return true;
}

bool readGrid(RecordFile& file, const DataFormats& f, LineBuffer& grid, ReaderMessages& messages, bool& errorFlag,
              bool& endFlag) {
  // Here the end of the file is malformed data, not the end of the survey.
  FixedText<15> key;
  if (file.read(f.boundaries, {item(key), arrayItem(grid.gridBounds.data(), 4)}) != ReadStatus::ok ||
      key.view() != kBoundaries) {
    malformed(errorFlag, endFlag);
    return false;
  }
  if (file.read(f.gridSize, {item(key), item(grid.gridColumns), item(grid.gridRows),
                             arrayItem(grid.gridSizeReals.data(), 2)}) != ReadStatus::ok) {
    malformed(errorFlag, endFlag);
    return false;
  }
  // Six-column sizes can multiply past 32 bits.
  const std::int64_t size = static_cast<std::int64_t>(grid.gridColumns) * grid.gridRows;
  grid.readingCount = static_cast<std::int32_t>(std::clamp<std::int64_t>(
      size, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
  if (key.view() != kGridSize) {
    malformed(errorFlag, endFlag);
    return false;
  }
  // Refused like an oversized line; a negative dimension would leave the
  // count claiming values that were never read.
  if (grid.gridColumns < 0 || grid.gridRows < 0 || size > kMaxReadings) {
    memoryExceeded(messages, errorFlag);
    return false;
  }
  GRREAD(file, grid.readings, grid.gridRows, grid.gridColumns, errorFlag);
  if (errorFlag) {
    endFlag = false;
    return false;
  }
  return true;
}

// Notes and distances in any order, until the first record that is neither,
// which is left for the next line.
void readNotesAndDistances(RecordFile& file, const DataFormats& f, LineBuffer& line, ReaderMessages& messages,
                           bool& errorFlag, bool& endFlag) {
  FixedText<15> key;
  for (;;) {
    if (!readOk(file.read(f.key, {item(key)}), errorFlag, endFlag)) return;
    if (key.view() == kNote) {
      if (line.noteCount >= kMaxNotes) {
        memoryExceeded(messages, errorFlag);
        return;
      }
      file.backspace();
      const auto i = static_cast<std::size_t>(line.noteCount++);
      if (!readOk(file.read(f.note, {item(line.noteText[i]), item(line.notePosition[i])}), errorFlag, endFlag))
        return;
    } else if (key.view() == kDistance) {
      if (line.distanceCount >= kMaxDistances) {
        memoryExceeded(messages, errorFlag);
        return;
      }
      file.backspace();
      const auto i = static_cast<std::size_t>(line.distanceCount++);
      if (!readOk(file.read(f.distance, {item(line.distanceValue[i]), item(line.distancePosition[i])}), errorFlag,
                  endFlag))
        return;
    } else {
      file.backspace();
      errorFlag = false;
      endFlag = false;
      return;
    }
  }
}

}  // namespace

bool RDDATA(RecordFile& file, const SurveyHeader& header, LineBuffer& buffer, ReaderMessages& messages,
            bool& errorFlag, bool& endFlag) {
  const DataFormats& f = dataFormats();
  buffer.noteCount = 0;
  buffer.distanceCount = 0;
  const bool lineRead = header.isGridded ? readGrid(file, f, buffer, messages, errorFlag, endFlag)
                                         : readSurveyLine(file, f, buffer, messages, errorFlag, endFlag);
  if (lineRead) readNotesAndDistances(file, f, buffer, messages, errorFlag, endFlag);
  return lineRead;
}

}  // namespace karven
