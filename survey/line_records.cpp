// takeLineRecords: a line's records found by its reading count and the keys of its notes and distances.
#include "survey/line_records.h"

#include <string_view>

#include "records/data_item.h"
#include "survey/data_formats.h"
#include "survey/line_buffer.h"

namespace karven {

namespace {

constexpr std::int32_t kLineRecords = 5;
// No format of a survey line reads past column 80; what lies beyond only
// counts for whether the record is blank.
constexpr std::size_t kColumnsKept = 128;

// A key read as (A15) reads it: the record's first 15 columns, blank-padded.
bool hasKey(std::string_view record, std::string_view key) {
  for (std::size_t i = 0; i < key.size(); ++i) {
    if ((i < record.size() ? record[i] : ' ') != key[i]) return false;
  }
  return true;
}

// The last record of text, without its ending.
std::string_view lastRecord(std::string_view text) {
  text.remove_suffix(1);
  if (text.ends_with('\r')) text.remove_suffix(1);
  const std::size_t before = text.find_last_of('\n');
  return before == std::string_view::npos ? text : text.substr(before + 1);
}

}  // namespace

void takeLineRecords(RecordFile& file, LineRecords& line) {
  line.text.clear();
  line.recordsBefore = file.recordNumber();
  line.last = false;
  line.failedAfter = false;
  const auto take = [&](std::int32_t count) {
    if (file.takeRecords(count, line.text, kColumnsKept) == count) return true;
    line.last = true;
    line.failedAfter = file.readFailed();
    return false;
  };
  if (!take(kLineRecords)) return;
  // The count, read from the fifth record as RDDATA reads it.
  const DataFormats& f = dataFormats();
  RecordFile countRecord;
  countRecord.openText(lastRecord(line.text));
  std::int32_t count = 0;
  if (countRecord.read(f.readingCount, {item(count)}) != ReadStatus::ok || count > kMaxReadings) {
    line.last = true;
    return;
  }
  const auto perRecord = static_cast<std::int32_t>(f.readings.edits().size());
  // With no readings the statement still takes one record.
  if (!take(count > 0 ? (count + perRecord - 1) / perRecord : 1)) return;
  std::int32_t notes = 0;
  std::int32_t distances = 0;
  for (;;) {
    std::string_view record;
    if (!file.nextRecord(record)) {
      line.last = true;
      line.failedAfter = file.readFailed();
      return;
    }
    const bool note = hasKey(record, kNoteKey);
    if (!note && !hasKey(record, kDistanceKey)) {
      // The next line's first record.
      file.backspace();
      return;
    }
    file.backspace();
    take(1);
    // One more than the buffer holds is refused.
    if (note ? notes++ == kMaxNotes : distances++ == kMaxDistances) {
      line.last = true;
      return;
    }
  }
}

}  // namespace karven
