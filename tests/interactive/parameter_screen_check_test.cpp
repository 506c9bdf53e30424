// The screen check: the shipped screen passes; untypeable input, output and critical fields are named.
#include "interactive/parameter_screen_check.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/stop.h"
#include "screen/field_editing.h"
#include "tests/interactive/run_fixture.h"

namespace karven {
namespace {

class ParameterScreenCheck : public ::testing::Test, protected test_support::AppFixture {
 protected:
  // What the check says of the screen as changed, empty when it passes.
  std::string verdict() {
    try {
      checkParameterScreen(run.screen, "KUV/KARVEN.SCN");
    } catch (const Stop& stop) {
      return stop.what();
    }
    return {};
  }
  FieldDef& item(std::int32_t n) { return run.screen.table.screen(kParameterScreen).item(n); }
};

TEST_F(ParameterScreenCheck, TheScreenAsShippedPasses) { EXPECT_EQ(verdict(), ""); }

// One input field is enough: the others may be missing.
TEST_F(ParameterScreenCheck, OneInputFieldToTypeIntoIsEnough) {
  for (std::int32_t field = 3; field <= 6; ++field) item(field).fieldKind = FieldKind::DisplayOnly;
  EXPECT_EQ(verdict(), "");
}

TEST_F(ParameterScreenCheck, EachFieldThatCannotBeTypedIntoIsNamed) {
  for (std::int32_t field = 3; field <= 7; ++field) item(field).fieldKind = FieldKind{};  // takes no character
  item(9).fieldWidth = 0;                                                       // no room
  EXPECT_EQ(verdict(),
            "screen definition file KUV/KARVEN.SCN: no input file field (items 3 to 7) can be typed into; the "
            "output file field (item 9) cannot be typed into");
}

// Finishing asks for every critical field: one that only shows values would
// keep the form from ever being finished.
TEST_F(ParameterScreenCheck, ACriticalFieldThatCannotBeTypedIntoIsNamed) {
  item(24).critical = true;
  EXPECT_EQ(verdict(),
            "screen definition file KUV/KARVEN.SCN: critical field 24 cannot be typed into, so the form could never "
            "be finished");
}

}  // namespace
}  // namespace karven
