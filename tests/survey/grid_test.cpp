// Gridded survey files: RDDATA's grid records and GRREAD.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "survey/rddata.h"
#include "tests/survey/survey_fixtures.h"
#include "tests/survey/survey_run.h"

namespace karven {
namespace {

using test_support::fixtureRecords;
using test_support::joinRecords;
using test_support::readFixture;
using test_support::SurveyRun;

// Counted from 0, record 17 is therefore the boundaries record and 18 the grid size.
constexpr std::size_t kFullHeaderRecords = 17;
constexpr std::size_t kGridRecords = 2 + 9;  // boundaries, size, 3 rows of 3 records
// Marks places no value was stored in; the grids made here hold positive values only.
constexpr float kUntouched = -999.0f;

// The fixture's header alone, for tests that add a grid of their own.
std::vector<std::string> gridHeader() {
  std::vector<std::string> records = fixtureRecords("grid_3x25.kuv");
  records.resize(kFullHeaderRecords);
  return records;
}

// Six places per count hold up to 999999, the largest size tried below.
std::string gridSizeRecord(int columns, int rows) {
  char text[64];
  std::snprintf(text, sizeof text, "# GRID SIZE  : %6d%6d   10.00   10.00", columns, rows);
  return text;
}

// rows of columns values in (10F8.1); value i of row j is j * 1000 + i.
void appendGridRows(std::vector<std::string>& records, int columns, int rows) {
  char field[16];
  for (int j = 1; j <= rows; ++j) {
    std::string record;
    for (int i = 1; i <= columns; ++i) {
      std::snprintf(field, sizeof field, "%8.1f", static_cast<double>(j * 1000 + i));
      record += field;
      // A record is full at ten fields of eight, and each row ends its last record early if need
      // be: 25 columns give 10, 10 and 5 values. One condition covers both, so a row of 250 leaves
      // no empty record behind. The widest value, 200250.0, just fills its eight places.
      if (record.size() == 80 || i == columns) records.push_back(std::exchange(record, {}));
    }
  }
}

TEST(GridTest, GridStoredColumnByColumn) {
  SurveyRun run(readFixture("grid_3x25.kuv"));
  ASSERT_TRUE(run.header.isGridded);
  // One call reads the whole grid as a single line and already reports the end of the file.
  run.next();
  const LineBuffer& grid = *run.buffer;
  EXPECT_FALSE(run.errorFlag);
  EXPECT_TRUE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
  EXPECT_EQ(grid.gridBounds, (std::array<float, 4>{0.0f, 240.0f, 0.0f, 20.0f}));
  EXPECT_EQ(grid.gridSizeReals, (std::array<float, 2>{10.0f, 10.0f}));
  EXPECT_EQ(grid.gridColumns, 25);
  EXPECT_EQ(grid.gridRows, 3);
  ASSERT_EQ(grid.readingCount, 75);
  EXPECT_EQ(grid.readings[1], 201.0f) << "row 2, column 1";
  EXPECT_EQ(grid.readings[3], 102.0f) << "row 1, column 2";
  for (int row = 1; row <= 3; ++row) {
    for (int column = 1; column <= 25; ++column) {
      // The fixture's values are row * 100 + column, so each tells its own place. Row 2, column 3
      // is expected at (2 - 1) + (3 - 1) * 3 = 7 and holds 203.
      EXPECT_EQ(grid.readings[static_cast<std::size_t>((row - 1) + (column - 1) * 3)],
                static_cast<float>(row * 100 + column))
          << "row " << row << ", column " << column;
    }
  }
  ASSERT_EQ(grid.noteCount, 1);
  EXPECT_EQ(grid.noteText[0].view(), "GRID ");
  EXPECT_EQ(run.console.output(), "");
}

// In a grid the end of the file is malformed data until the last value is read.
TEST(GridTest, FileEndingInsideTheGrid) {
  const std::vector<std::string> records = fixtureRecords("grid_3x25.kuv");
  // Cuts the file after 0 to 10 of the 11 grid records, so the break falls before the boundaries,
  // before the size and before each record of values.
  for (std::size_t kept = 0; kept < kGridRecords; ++kept) {
    SurveyRun run(joinRecords(records, kFullHeaderRecords + kept));
    run.next();
    EXPECT_TRUE(run.errorFlag) << kept;
    EXPECT_FALSE(run.endFlag) << kept;
    EXPECT_FALSE(run.lineRead) << kept;
  }
  // With all 11 records kept, the same end of file is a proper end.
  SurveyRun run(joinRecords(records, kFullHeaderRecords + kGridRecords));
  run.next();
  EXPECT_FALSE(run.errorFlag);
  EXPECT_TRUE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
}

TEST(GridTest, MalformedGridRecords) {
  const std::vector<std::string> good = fixtureRecords("grid_3x25.kuv");
  const std::size_t bounds = kFullHeaderRecords;
  const struct {
    const char* what;
    std::size_t at;
    const char* record;
  } cases[] = {
      {"colon of the boundaries key in column 13", bounds,
       "# BOUNDARIES:         0.0        240.0          0.0         20.0"},
      {"grid size key in lower case", bounds + 1, "# grid size  :     25     3   10.00   10.00"},
      {"letters in a boundary", bounds, "# BOUNDARIES :         0.0        EAST           0.0         20.0"},
      {"letters in the grid size", bounds + 1, "# GRID SIZE  :     2S     3   10.00   10.00"},
      {"letters in a value", bounds + 6, "   201.0   202.0   203.0   2O4.0"},
  };
  // Each case spoils one record of an otherwise good file, so the error can come from nothing
  // else. Some letters look like digits: an S for a 5, an O for a 0.
  for (const auto& c : cases) {
    std::vector<std::string> records = good;
    records[c.at] = c.record;
    SurveyRun run(joinRecords(records));
    run.next();
    EXPECT_TRUE(run.errorFlag) << c.what;
    EXPECT_FALSE(run.endFlag) << c.what;
    EXPECT_FALSE(run.lineRead) << c.what;
    // Malformed data is told by the flag alone; the message on the console belongs to grids
    // refused for their size.
    EXPECT_EQ(run.console.output(), "") << c.what;
  }
}

// A grid that does not fit the buffer, or has a negative size, is refused
// like an oversized line, before any value is read.
TEST(GridTest, GridSizeLimits) {
  const struct {
    int columns;
    int rows;
    bool refused;
  } cases[] = {
      {250, 200, false},         // exactly the capacity
      {50001, 1, true},
      {251, 200, true},
      {999999, 999999, true},    // the product overflows 32 bits
      {-5, 3, true},
      {-10, -10, true},          // a positive product of negative sizes
  };
  for (const auto& c : cases) {
    std::vector<std::string> records = gridHeader();
    records.push_back("# BOUNDARIES :         0.0        240.0          0.0         20.0");
    records.push_back(gridSizeRecord(c.columns, c.rows));
    // A refused grid gets no rows, so the size has to be judged from its record alone.
    if (!c.refused) appendGridRows(records, c.columns, c.rows);
    const std::string what = std::to_string(c.columns) + " x " + std::to_string(c.rows);

    SurveyRun run(joinRecords(records));
    // Filled before reading, so that a value stored in spite of the refusal would show at either
    // end of the buffer.
    run.buffer->readings.fill(kUntouched);
    run.next();
    const LineBuffer& grid = *run.buffer;
    EXPECT_EQ(run.errorFlag, c.refused) << what;
    EXPECT_EQ(run.lineRead, !c.refused) << what;
    if (c.refused) {
      EXPECT_EQ(run.console.output(), "\r\nMemory Exceeded in RDDATA") << what;
      EXPECT_EQ(grid.readings[0], kUntouched) << what;
      EXPECT_EQ(grid.readings[kMaxReadings - 1], kUntouched) << what;
    } else {
      EXPECT_TRUE(run.endFlag) << what;
      EXPECT_EQ(grid.readingCount, c.columns * c.rows) << what;
      EXPECT_EQ(run.console.output(), "") << what;
    }
  }
}

// The buffer holds 250 * 200 = 50000 values. Going down a column moves one place and to the next
// column 200 places, so row 200, column 250 lands at 199 + 249 * 200 = 49999, the last index.
TEST(GridTest, LargestGridEndsAtTheLastPlace) {
  std::vector<std::string> records = gridHeader();
  records.push_back("# BOUNDARIES :         0.0        240.0          0.0         20.0");
  records.push_back(gridSizeRecord(250, 200));
  appendGridRows(records, 250, 200);
  SurveyRun run(joinRecords(records));
  run.next();
  ASSERT_FALSE(run.errorFlag);
  EXPECT_EQ(run.buffer->readings[0], 1001.0f);
  EXPECT_EQ(run.buffer->readings[199], 200001.0f) << "row 200, column 1";
  EXPECT_EQ(run.buffer->readings[200], 1002.0f) << "row 1, column 2";
  EXPECT_EQ(run.buffer->readings[kMaxReadings - 1], 200250.0f) << "row 200, column 250";
}

TEST(GrreadTest, TableLargerThanTheValuesIsRefusedUnread) {
  std::vector<std::string> records;
  appendGridRows(records, 4, 3);
  RecordFile file;
  file.openText(joinRecords(records));
  // One place short of the 3 * 4 = 12 values in the table.
  std::vector<float> values(11, kUntouched);
  bool errorFlag = false;
  GRREAD(file, values, 3, 4, errorFlag);
  EXPECT_TRUE(errorFlag);
  EXPECT_EQ(values, std::vector<float>(11, kUntouched));

  // The same file is used again without reopening: the second call can only succeed if the refused
  // one took no record. It must also clear the flag the first one set. The last value, row 3 and
  // column 4, is 3 * 1000 + 4.
  values.resize(12);
  GRREAD(file, values, 3, 4, errorFlag);
  EXPECT_FALSE(errorFlag);
  EXPECT_EQ(values[11], 3004.0f);
}

}  // namespace
}  // namespace karven
