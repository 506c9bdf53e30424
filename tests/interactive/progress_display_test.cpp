// The progress fields: line figures, asterisks for values too wide, the reset, the header values.
#include <gtest/gtest.h>

#include "interactive/progress_display.h"
#include "tests/interactive/run_fixture.h"

namespace karven {
namespace {

using test_support::AppFixture;
using test_support::visible;

class ProgressDisplay : public ::testing::Test, protected AppFixture {
 protected:
  std::string shown(std::int32_t field) {
    const FieldDef& f = run.screen.table.screen(1).item(field);
    std::string s;
    for (std::int32_t c = 0; c < f.fieldWidth; ++c) s.push_back(run.screen.table.screen(1).text.at(f.fieldRow, f.fieldColumn + c));
    return s;
  }
  std::int32_t length(std::int32_t field) { return run.screen.table.screen(1).item(field).valueLength; }
};

TEST_F(ProgressDisplay, LineFiguresAreRenderedAndRedrawnInFieldOrder) {
  LineFigures b;
  b.lineCount = 12;
  b.lineDirection = 180.0f;
  b.startX = 350.0f;
  b.startY = 0.0f;
  b.endX = 350.0f;
  b.endY = 600.0f;
  b.lineParameter = 1.75f;
  b.readingCount = 120;
  b.noteCount = 2;
  b.distanceCount = 1;
  WRLINE(run.screen, b);
  EXPECT_EQ(visible(console.output()),
            visible("\x1b[21;12H   12"      // 32, "(I5)" fills the field from its first column
                    "\x1b[21;31H180.0"      // 33
                    "\x1b[22;12H   350.0"   // 35
                    "\x1b[22;21H     0.0"   // 36
                    "\x1b[22;37H   350.0"   // 38
                    "\x1b[22;46H   600.0"   // 39
                    "\x1b[21;51H 1.7500"    // 40
                    "\x1b[21;71H    120"    // 41
                    "\x1b[22;64H    2"      // 42
                    "\x1b[22;76H    1"));   // 43
}

TEST_F(ProgressDisplay, ValuesTooWideShowAsAsterisks) {
  LineFigures b;
  b.lineCount = 100000;
  b.lineDirection = -100.0f;
  b.lineParameter = 100.0f;
  WRLINE(run.screen, b);
  EXPECT_EQ(shown(32), "*****");
  EXPECT_EQ(shown(33), "*****");
  EXPECT_EQ(shown(40), "*******");
}

TEST_F(ProgressDisplay, ResetShowsZeroCounts) {
  WRPROC(run.screen, LineFigures{});
  EXPECT_EQ(visible(console.output()),
            visible("\x1b[21;12H    0\x1b[21;71H      0\x1b[22;64H    0\x1b[22;76H    0"));
}

TEST_F(ProgressDisplay, HeaderValuesAndTheFilesBaseLevel) {
  SurveyHeader& h = run.header;
  h.acquisition.assign("PROTON MAG");
  h.logFile.clear();
  h.gridReference = {412350.0f, 123400.0f, 30.0f};
  h.baseLevel = 0.0f;
  run.parameters.baseStationLevel = 999.0f;
  WRSCHD(run.screen, run.header);
  EXPECT_EQ(shown(11), "PROTON MAG          ");
  EXPECT_EQ(length(12), 0) << "an all-blank text is put with length 0";
  EXPECT_EQ(shown(28), "  412350.0");
  EXPECT_EQ(shown(30), "      30.0");
  EXPECT_EQ(shown(8), "       0.0") << "field 8 shows the header's base level, not the typed one";
  const std::string out = console.output();
  // Fields 11 to 30 in order, then 8 last.
  EXPECT_LT(out.find("\x1b[11;18H"), out.find("\x1b[19;40H"));
  EXPECT_EQ(visible(out.substr(out.rfind("\x1b[8;25H"))), visible("\x1b[8;25H_______0.0"));
}

}  // namespace
}  // namespace karven
