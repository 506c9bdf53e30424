#pragma once
// What the screen loader holds while it reads a definition file: every item
// record is parsed into its staging row, and the screen table changes only
// once the whole file has been read.
#include <array>
#include <cstdint>

#include "records/fixed_text.h"
#include "records/record_file.h"
#include "screen/screen_library.h"

namespace karven {

inline constexpr std::int32_t kDefinitionRecordLength = 160;

// One record of the file: shorter lines read as blank-padded, longer ones cut.
using DefinitionRecord = FixedText<kDefinitionRecordLength>;

// One item as its record gives it: the definition before it is cut to the
// screen (its value length unused), and the item's text.
struct StagingRow {
  FieldDef def;
  FixedText<kLineWidth> text;
};

struct StagingTable {
  std::array<StagingRow, kMaxItems> rows{};  // item n is rows[n - 1]
  StagingRow& row(std::int32_t n) { return rows[n - 1]; }
  const StagingRow& row(std::int32_t n) const { return rows[n - 1]; }
};

// Each parses one item record into staging row item; errorFlag: the record's
// integers could not be read.
// The version 2 layout: text first, then its place and attributes.
void SCREAD(const DefinitionRecord& record, StagingTable& staging, std::int32_t item,
            bool& errorFlag);
// The version 1 layout: the text's place first, then the text.
void SCORED(const DefinitionRecord& record, StagingTable& staging, std::int32_t item,
            bool& errorFlag);

// Copy the staging table into the screen's slot and register the screen.
// Texts and fields are cut to the 23 x 80 screen text.
void SCHOSE(ScreenLibrary& lib, std::int32_t screen, const StagingTable& staging,
            std::int32_t count);

// The load of a definition file already open at its first record (SCHOSF
// after it has checked the screen number and opened the file).
void loadScreenDefinition(ScreenLibrary& lib, std::int32_t screen, RecordFile& file,
                          std::int32_t& count);

}  // namespace karven
