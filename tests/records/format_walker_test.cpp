// The columns and records the format walker hands out, and its stop without a data edit.
#include "records/format_walker.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/stop.h"

namespace karven {
namespace {

// One data item asked of the walker and the field it must get back. The column counts from 0 at
// the start of the record.
struct ExpectedField {
  std::size_t bareWidth;  // the item's length, given to the walker
  char kind;
  std::size_t column, width;
  // True only where the format wraps round to its start; the first item of a walk has it false
  // although it too starts a record.
  bool newRecord;
};

struct WalkCase {
  const char* format;
  std::vector<ExpectedField> fields;
};

char kindLetter(EditDescriptor::Kind kind) {
  switch (kind) {
    case EditDescriptor::Kind::A:
      return 'A';
    case EditDescriptor::Kind::I:
      return 'I';
    case EditDescriptor::Kind::F:
      return 'F';
    case EditDescriptor::Kind::X:
      return 'X';
  }
  return '?';
}

TEST(FormatWalker, SkipsColumnsAndStartsANewRecordWhenTheFormatIsReused) {
  // In "(A,2X,I3,4X)" an item of length 5 takes columns 0 to 4, 2X moves on to 7 and I3 ends at 9;
  // the third item wraps to A in column 0 of a new record. Where A has a width of its own, as A5
  // does, the item's length is ignored.
  const WalkCase cases[] = {
      {"(15X,F10.5)", {{0, 'F', 15, 10, false}, {0, 'F', 15, 10, true}}},
      {"(2I3)", {{0, 'I', 0, 3, false}, {0, 'I', 3, 3, false}, {0, 'I', 0, 3, true}, {0, 'I', 3, 3, false}}},
      // A bare A takes the item's length; trailing X edits are never reached.
      {"(A,2X,I3,4X)", {{5, 'A', 0, 5, false}, {0, 'I', 7, 3, false}, {8, 'A', 0, 8, true}}},
      {"(1X,A5,3X,2X)", {{2, 'A', 1, 5, false}, {9, 'A', 1, 5, true}, {0, 'A', 1, 5, true}}},
  };
  for (const WalkCase& c : cases) {
    const Format format(c.format);
    FormatWalker walker(format);
    for (std::size_t i = 0; i < c.fields.size(); ++i) {
      const ExpectedField& want = c.fields[i];
      const FormatWalker::Field got = walker.next(want.bareWidth);
      const std::string where = std::string(c.format) + " item " + std::to_string(i + 1);
      EXPECT_EQ(kindLetter(got.edit->kind), want.kind) << where;
      EXPECT_EQ(got.column, want.column) << where;
      EXPECT_EQ(got.width, want.width) << where;
      EXPECT_EQ(got.newRecord, want.newRecord) << where;
    }
  }
}

TEST(FormatWalker, AFormatWithoutADataEditStopsTheRunWhenAnItemNeedsOne) {
  for (const char* text : {"(5X)", "(3X,2X)"}) {
    const Format format(text);
    FormatWalker walker(format);
    try {
      walker.next(0);
      // Reached only if next() returns instead of throwing; the failure is not fatal, so the
      // second text is still tried.
      ADD_FAILURE() << text << " gave an edit";
    } catch (const Stop& stop) {
      EXPECT_EQ(std::string(stop.what()), "format " + std::string(text) + " has no data edit");
    }
  }
}

}  // namespace
}  // namespace karven
