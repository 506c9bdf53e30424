// SCHOSF: the definition records of either version read, staged, then cut to the screen into the table.
#include "screen/screen_loader.h"

#include <algorithm>
#include <cstddef>
#include <string>

#include "platform/file_access.h"
#include "platform/stop.h"
#include "records/control_bytes.h"
#include "records/data_item.h"
#include "records/fixed_text.h"
#include "records/format.h"
#include "records/list_directed.h"
#include "records/record_file.h"
#include "screen/new_line.h"
#include "screen/staging_table.h"
#include "screen/terminal.h"

namespace karven {

namespace {

// The loader's fatal messages, worded and spaced as the operators know them,
// and what each means in plain words, for the diagnostic.
struct FatalMessage {
  std::string_view first;
  std::string_view second;
  std::string_view fault;
};
constexpr FatalMessage kBadScreenNumber{
    "?? Fatal error - Screen numbers must be in the     range 1-10.",
    "Abort your run and correct your call to the SCHOS  F routine!",
    "the screen number is not one the form library has room for"};
constexpr FatalMessage kNoFile{"?? Fatal error - Screen Definition File does not   exist.",
                               "    Abort run and check call to routine SCHOSF.", "the file cannot be opened"};
constexpr FatalMessage kBadVersionNumber{
    "?? Fatal error - incorrect version number in scr  een definition file.",
    "   Abort run and check screen definition file.",
    "record 1 names a version other than 2 (\"V2\")"};
constexpr FatalMessage kBadVersionFlag{
    "?? Fatal error - incorrect version flag in sc  reen definition file.",
    "    Abort your run and check screen definitio  n file.",
    "record 1 begins with neither \"V\" (the version record) nor a blank (a version 1 item)"};
constexpr FatalMessage kTooManyItems{
    "?? Fatal error - No more than 200 fields allo  wed per screen.",
    "    Abort your run and check your screen defi  nition file.",
    "more than 55 items"};

void showFatal(ScreenLibrary& lib, const FatalMessage& message) {
  lib.state.loadFault = message.fault;
  newLine(lib);
  SCPSTR(lib, message.first, static_cast<std::int32_t>(message.first.size()));
  newLine(lib);
  SCPSTR(lib, message.second, static_cast<std::int32_t>(message.second.size()));
}

// The file as the run shows every name of its definition files: on the host.
[[noreturn]] void stopReading(const RecordFile& file, const std::string& what) {
  stopRun("screen definition file " + platform::hostPath(file.name()) + ": " + what);
}

// Column p (1-based) of the record; blank beyond its 160 columns.
char charAt(const DefinitionRecord& record, std::int32_t p) {
  return p >= 1 && p <= kDefinitionRecordLength ? record[static_cast<std::size_t>(p - 1)] : ' ';
}

// True exactly for "true" in lower case starting at column p.
bool logicalAt(const DefinitionRecord& record, std::int32_t p) {
  return charAt(record, p) == 't' && charAt(record, p + 1) == 'r' && charAt(record, p + 2) == 'u' &&
         charAt(record, p + 3) == 'e';
}

// Column just after the next comma at or after p; column 1 when there is none.
std::int32_t afterComma(const DefinitionRecord& record, std::int32_t p) {
  return SCCOMA(p, record.view()) + 1;
}

std::string_view fromColumn(const DefinitionRecord& record, std::int32_t p) {
  if (p < 1 || p > kDefinitionRecordLength) return {};
  return record.view().substr(static_cast<std::size_t>(p - 1));
}

bool readIntegers(const DefinitionRecord& record, std::int32_t p, std::int32_t* values,
                  std::int32_t count) {
  return listDirectedReadText(fromColumn(record, p), {arrayItem(values, count)});
}

// Columns from..to of the record as the item's text, at most 80 of them.
void takeText(const DefinitionRecord& record, std::int32_t from, std::int32_t to, StagingRow& row) {
  const std::int32_t length = std::clamp(to - from + 1, 0, kLineWidth);
  row.def.textLength = length;
  row.text.assign(length == 0 ? std::string_view{}
                              : record.view().substr(static_cast<std::size_t>(from - 1), length));
}

// The field part, common to both layouts: four integers, right justify, the
// pad character and critical. Leaves p at the column of critical; false when
// the integers cannot be read.
bool readFieldPart(const DefinitionRecord& record, std::int32_t& p, FieldDef& def) {
  p = afterComma(record, p);
  std::int32_t numbers[4] = {0, 0, 0, 0};
  if (!readIntegers(record, p, numbers, 4)) return false;
  def.fieldRow = numbers[0];
  def.fieldColumn = numbers[1];
  def.fieldWidth = numbers[2];
  // Kept as read, in range or not: the fixed underlying type holds every number.
  def.fieldKind = static_cast<FieldKind>(numbers[3]);
  for (int i = 0; i < 4; ++i) p = afterComma(record, p);
  def.rightJustify = logicalAt(record, p);
  p = afterComma(record, p);
  def.padChar = static_cast<unsigned char>(charAt(record, p));
  p += 2;
  def.critical = logicalAt(record, p);
  return true;
}

struct Span {
  std::int32_t start;
  std::int32_t length;
};

// The part of [start, start + length) that lies within columns 1..80; a run
// that lies off the line keeps no columns and stands at the nearest column.
Span clipToLine(std::int32_t start, std::int32_t length) {
  const std::int64_t first = std::max<std::int64_t>(start, 1);
  const std::int64_t last = std::min<std::int64_t>(
      static_cast<std::int64_t>(start) + std::max(length, 0) - 1, kLineWidth);
  if (last < first) return {std::clamp(start, 1, kLineWidth), 0};
  return {static_cast<std::int32_t>(first), static_cast<std::int32_t>(last - first + 1)};
}

bool rowOnScreen(std::int32_t row) { return row >= 1 && row <= kScreenLines; }

void commitText(const StagingRow& row, FieldDef& def, ScreenText& text) {
  const FieldDef& read = row.def;
  Span span = clipToLine(read.textColumn, read.textLength);
  if (!rowOnScreen(read.textRow)) span.length = 0;
  def.textRow = std::clamp(read.textRow, 1, kScreenLines);
  def.textColumn = span.start;
  def.textLength = span.length;
  if (span.length == 0) return;
  // Characters cut off on the left are dropped, so the rest stays in its columns.
  const auto skip =
      static_cast<std::size_t>(static_cast<std::int64_t>(span.start) - read.textColumn);
  std::copy_n(row.text.data() + skip, span.length, &text.at(def.textRow, def.textColumn));
}

void commitField(const FieldDef& read, FieldDef& def) {
  Span span = clipToLine(read.fieldColumn, read.fieldWidth);
  if (!rowOnScreen(read.fieldRow)) span.length = 0;
  def.fieldRow = std::clamp(read.fieldRow, 1, kScreenLines);
  def.fieldColumn = span.start;
  def.fieldWidth = span.length;
  def.fieldKind = read.fieldKind;
  def.rightJustify = read.rightJustify;
  // The pad is sent as it is, so a control byte in the file must not become one.
  def.padChar = shownOnScreen(static_cast<unsigned char>(read.padChar));
  def.critical = read.critical;
  def.holdWhenFull = read.holdWhenFull;
  def.valueLength = 0;
}

}  // namespace

std::int32_t SCCOMA(std::int32_t start, std::string_view record) {
  const std::int32_t last =
      static_cast<std::int32_t>(std::min<std::size_t>(record.size(), kDefinitionRecordLength));
  for (std::int32_t column = std::max(start, 1); column <= last; ++column) {
    if (record[static_cast<std::size_t>(column - 1)] == ',') return column;
  }
  return 0;
}

void SCREAD(const DefinitionRecord& record, StagingTable& staging, std::int32_t item,
            bool& errorFlag) {
  StagingRow& row = staging.row(item);
  FieldDef& def = row.def;
  errorFlag = false;
  const std::int32_t c1 = SCCOMA(1, record.view());
  takeText(record, 1, c1 - 1, row);

  std::int32_t place[2] = {0, 0};
  if (!readIntegers(record, c1 + 1, place, 2)) {
    errorFlag = true;
    return;
  }
  def.textRow = place[0];
  def.textColumn = place[1];

  std::int32_t p = afterComma(record, c1 + 1);
  p = afterComma(record, p);
  def.textBold = logicalAt(record, p);
  p = afterComma(record, p);
  def.textUnderline = logicalAt(record, p);
  p = afterComma(record, p);
  def.textReverse = logicalAt(record, p);
  p = afterComma(record, p);
  def.textBlink = logicalAt(record, p);
  p = afterComma(record, p);
  def.textOnly = logicalAt(record, p);

  if (!def.textOnly && !readFieldPart(record, p, def)) {
    errorFlag = true;
    return;
  }
  p = afterComma(record, p);
  def.holdWhenFull = logicalAt(record, p);
}

void SCORED(const DefinitionRecord& record, StagingTable& staging, std::int32_t item,
            bool& errorFlag) {
  StagingRow& row = staging.row(item);
  FieldDef& def = row.def;
  errorFlag = false;
  std::int32_t place[2] = {0, 0};
  if (!readIntegers(record, 1, place, 2)) {
    errorFlag = true;
    return;
  }
  def.textRow = place[0];
  def.textColumn = place[1];

  const std::int32_t c1 = SCCOMA(1, record.view());
  const std::int32_t c2 = SCCOMA(c1 + 1, record.view());
  const std::int32_t c3 = SCCOMA(c2 + 1, record.view());
  takeText(record, c2 + 1, c3 - 1, row);

  std::int32_t p = c3 + 1;
  def.textOnly = logicalAt(record, p);
  if (!def.textOnly && !readFieldPart(record, p, def)) {
    errorFlag = true;
    return;
  }
  def.textBold = false;
  def.textUnderline = false;
  p = afterComma(record, p);
  def.textReverse = logicalAt(record, p);
  p = afterComma(record, p);
  def.textBlink = logicalAt(record, p);
  if (!def.textOnly) {
    // The last value may be left out: such a field holds the cursor.
    const std::int32_t comma = SCCOMA(p, record.view());
    def.holdWhenFull = comma == 0 || logicalAt(record, comma + 1);
  }
}

void SCHOSE(ScreenLibrary& lib, std::int32_t screen, const StagingTable& staging,
            std::int32_t count) {
  if (screen < 1 || screen > kMaxScreens) {
    lib.state.loadFailed = true;
    return;
  }
  if (lib.state.loadFailed) return;
  // Loading a screen again replaces its slot; the list of loaded screens
  // never grows past the slots there are.
  if (!SCVSCN(lib, screen) && lib.state.loadedCount < kMaxScreens) {
    lib.state.loadedScreens[static_cast<std::size_t>(lib.state.loadedCount)] = screen;
    ++lib.state.loadedCount;
  }

  ScreenSlot& slot = lib.table.screen(screen);
  slot.text.clear();
  const std::int32_t items = std::clamp(count, 0, kMaxItems);
  std::int32_t fields = 0;
  for (std::int32_t i = 1; i <= items; ++i) {
    const StagingRow& row = staging.row(i);
    const FieldDef& read = row.def;
    FieldDef& def = slot.item(i);
    commitText(row, def, slot.text);
    def.textOnly = read.textOnly;
    if (!read.textOnly) {
      ++fields;
      commitField(read, def);
    }
    def.textBold = read.textBold;
    def.textUnderline = read.textUnderline;
    def.textReverse = read.textReverse;
    def.textBlink = read.textBlink;
  }
  slot.itemCount = items;
  slot.fieldCount = fields;
}

void loadScreenDefinition(ScreenLibrary& lib, std::int32_t screen, RecordFile& file,
                          std::int32_t& count) {
  count = 0;
  FixedText<1> flag;
  std::int32_t digit = 0;
  const ReadStatus status = file.read(Format("(A1,I1)"), {item(flag), item(digit)});
  if (status == ReadStatus::endOfFile) stopReading(file, "the file is empty");
  if (status == ReadStatus::error && file.readFailed()) stopReading(file, "read error in record 1");
  // The flag decides first: a file that begins with anything but "V" or a
  // blank is refused as such, whatever stands in column 2.
  const bool versionTwo = flag[0] == 'V';
  const bool versionOne = flag[0] == ' ';
  if (!versionTwo && !versionOne) {
    showFatal(lib, kBadVersionFlag);
    lib.state.loadFailed = true;
    return;
  }
  if (status == ReadStatus::error) {
    stopReading(file, "record 1: column 2 must hold the version digit or a blank");
  }
  if (versionTwo && digit != 2) {
    showFatal(lib, kBadVersionNumber);
    lib.state.loadFailed = true;
    return;
  }
  if (versionOne) {
    // No version record: the first record is already an item.
    file.rewind();
  }

  StagingTable staging;
  const std::int32_t firstItemRecord = versionTwo ? 2 : 1;
  std::string_view line;
  while (file.nextRecord(line)) {
    ++count;
    if (count > kMaxItems) {
      showFatal(lib, kTooManyItems);
      newLine(lib);
      return;
    }
    const DefinitionRecord record(line);
    bool unreadable = false;
    if (versionTwo) {
      SCREAD(record, staging, count, unreadable);
    } else {
      SCORED(record, staging, count, unreadable);
    }
    if (unreadable) {
      stopReading(file, "record " + std::to_string(count + firstItemRecord - 1) +
                            ": the numbers of the item cannot be read");
    }
  }
  if (file.readFailed())
    stopReading(file, "read error after record " + std::to_string(count + firstItemRecord - 1));
  SCHOSE(lib, screen, staging, count);
}

void SCHOSF(ScreenLibrary& lib, std::int32_t screen, std::string_view fileName,
            std::int32_t& count) {
  count = 0;
  lib.state.loadFault.clear();
  if (screen < 1 || screen > kMaxScreens) {
    showFatal(lib, kBadScreenNumber);
    lib.state.loadFailed = true;
    return;
  }
  RecordFile file;
  if (!file.openExisting(fileName)) {
    showFatal(lib, kNoFile);
    lib.state.loadFailed = true;
    return;
  }
  loadScreenDefinition(lib, screen, file, count);
  file.close();
}

}  // namespace karven
