// SCVAL field by field: extensions, help, list files, the output created new, refusals, name lengths.
#include <gtest/gtest.h>

#include <filesystem>

#include "interactive/parameter_validation.h"
#include "screen/field_values.h"
#include "tests/interactive/run_fixture.h"

namespace karven {
namespace {

using test_support::AppFixture;
using test_support::surveyHeader;
using test_support::visible;

// A list check first erases the status message; its slot was never used, so
// the cursor goes to the slot's place, row 0 column 0, and nothing is written.
const std::string kEraseStatus = "\x1b[0;0H";

struct Answer {
  bool valid;
  std::string value;  // the buffer afterwards, up to its last non-blank
  std::int32_t pos;
  std::string screen;  // bytes written to the terminal
};

class ParameterValidation : public ::testing::Test, protected AppFixture {
 protected:
  Answer check(std::int32_t field, const std::string& typed) {
    ValueBuffer buffer(typed);
    std::int32_t pos = static_cast<std::int32_t>(typed.size());
    bool valid = !false;
    SCVAL(run, valid, false, 1, field, buffer, pos);
    return {valid, std::string(buffer.trimmed()), pos, console.takeOutput()};
  }
  static std::string error(const std::string& text) { return "\a\x1b[24;1H" + text; }
};

TEST_F(ParameterValidation, InputNameGetsItsExtensionOnlyWithoutAPoint) {
  inScratch([&] {
    dir.write("HILL1.KUV", surveyHeader());
    const Answer a = check(3, "HILL1");
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.value, "HILL1.KUV");
    EXPECT_EQ(a.pos, 9);
    EXPECT_EQ(a.screen, "");
    EXPECT_EQ(run.parameters.inputNames[0].trimmed(), "HILL1.KUV");
    EXPECT_TRUE(run.parameters.hasInput());
    EXPECT_FLOAT_EQ(run.parameters.baseStationLevel, 56012.4f);
    EXPECT_EQ(run.header.location.trimmed(), "MOUNT HILL");

    const Answer dotted = check(4, "A.B");
    EXPECT_FALSE(dotted.valid);
    EXPECT_EQ(dotted.value, "A.B");
    EXPECT_EQ(dotted.pos, 3);
    EXPECT_EQ(visible(dotted.screen), visible(error("File does not exist")));
    EXPECT_TRUE(run.parameters.hasInput()) << "a refusal in another field leaves the accepted input";

    // The file's own name decides, not a folder's "." before it.
    dir.write("DIR.D/HILL2.KUV", surveyHeader());
    const Answer inFolder = check(5, "DIR.D/HILL2");
    EXPECT_TRUE(inFolder.valid) << visible(inFolder.screen);
    EXPECT_EQ(inFolder.value, "DIR.D/HILL2.KUV");
    EXPECT_EQ(inFolder.pos, 15);

    // A blank name is none: an extension would make a hidden file of it.
    const Answer blank = check(5, "");
    EXPECT_FALSE(blank.valid);
    EXPECT_EQ(blank.value, "");
    EXPECT_EQ(blank.pos, 0);
    EXPECT_EQ(visible(blank.screen), visible(error("File name required")));
  });
}

TEST_F(ParameterValidation, QuestionMarkFirstIsHelpElsewhereItIsPartOfTheName) {
  inScratch([&] {
    EXPECT_EQ(visible(check(3, "?").screen), visible(error("Name of file to be appended")));
    EXPECT_EQ(visible(check(9, "?X").screen), visible(error("File for Appended Output")));
    const Answer a = check(3, "A?B");
    EXPECT_EQ(a.value, "A?B.KUV");
    EXPECT_EQ(visible(a.screen), visible(error("File does not exist")));
  });
}

TEST_F(ParameterValidation, ListFileEveryListedFileMustOpenWithAValidHeader) {
  inScratch([&] {
    dir.write("A.KUV", surveyHeader("   100.0"));
    dir.write("B.KUV", surveyHeader(nullptr));
    dir.write("GOOD.LST", "A.KUV\r\nB.KUV\r\n");
    const Answer good = check(3, "GOOD.LST");
    EXPECT_TRUE(good.valid);
    EXPECT_EQ(run.parameters.inputNames[0].trimmed(), "GOOD.LST");
    EXPECT_EQ(run.parameters.baseStationLevel, 0.0f) << "the last header read gives the base level";

    dir.write("MISSING.LST", "A.KUV\r\nNOPE.KUV\r\n");
    const Answer missing = check(4, "MISSING.LST");
    EXPECT_FALSE(missing.valid);
    // The listed name that is missing, not the list, which is there.
    EXPECT_EQ(visible(missing.screen),
              visible(kEraseStatus + error("File does not exist - NOPE.KUV" + std::string(49, ' '))));
    EXPECT_EQ(LLEN(run.parameters.inputNames[1].view()), 0) << "a refused list leaves no name behind";

    dir.write("BAD.KUV", "# RECOVERY   : X\r\n# BASEFILE   : wrong key\r\n");
    dir.write("BAD.LST", "A.KUV\r\nBAD.KUV\r\n");
    const Answer bad = check(5, "BAD.LST");
    EXPECT_FALSE(bad.valid);
    EXPECT_EQ(visible(bad.screen), visible(kEraseStatus + error("Invalid Input File - BAD.KUV" + std::string(51, ' '))));
    EXPECT_EQ(LLEN(run.parameters.inputNames[2].view()), 0);
    EXPECT_TRUE(run.parameters.hasInput()) << "the accepted list in field 3 still stands";
  });
}

// The first record, taken for a listed name, is the name the answer gives.
TEST_F(ParameterValidation, RefusedHeaderIsTriedAsAListOfNames) {
  inScratch([&] {
    dir.write("NOTES.TXT", "just some notes\r\n");
    const Answer a = check(3, "NOTES.TXT");
    EXPECT_FALSE(a.valid);
    EXPECT_EQ(visible(a.screen),
              visible(kEraseStatus + error("File does not exist - just some notes" + std::string(42, ' '))));
  });
}

TEST_F(ParameterValidation, OutputIsCreatedNewAndNeverOverwritten) {
  inScratch([&] {
    const Answer a = check(9, "OUT");
    EXPECT_TRUE(a.valid);
    EXPECT_EQ(a.value, "OUT.XYZ");
    EXPECT_EQ(a.pos, 7);
    ASSERT_TRUE(dir.exists("OUT.XYZ"));
    EXPECT_EQ(dir.read("OUT.XYZ"), "");
    EXPECT_EQ(run.parameters.outputName.trimmed(), "OUT.XYZ");
    EXPECT_TRUE(check(9, "out").valid) << "the empty file this run created is still its own";
    EXPECT_TRUE(dir.exists("OUT.XYZ"));

    dir.write("KEEP.XYZ", "precious");
    const Answer again = check(9, "KEEP.XYZ");
    EXPECT_FALSE(again.valid);
    EXPECT_EQ(visible(again.screen), visible(error("File cannot be created")));
    EXPECT_EQ(dir.read("KEEP.XYZ"), "precious");
    EXPECT_FALSE(dir.exists("OUT.XYZ")) << "the refused name replaced it: nothing stands in the field";
    EXPECT_FALSE(run.parameters.hasOutput());
  });
}

// Only a file this run created, never written and still the one created, is
// taken back when its name is replaced.
TEST_F(ParameterValidation, AReplacedOutputNameTakesBackOnlyTheEmptyFileThisRunCreated) {
  inScratch([&] {
    ASSERT_TRUE(check(9, "FIRST").valid);
    ASSERT_TRUE(check(9, "SECOND").valid);
    EXPECT_FALSE(dir.exists("FIRST.XYZ"));
    EXPECT_EQ(run.parameters.outputName.trimmed(), "SECOND.XYZ");

    // Written to since, by someone else: left alone.
    dir.write("SECOND.XYZ", "written");
    ASSERT_TRUE(check(9, "THIRD").valid);
    EXPECT_EQ(dir.read("SECOND.XYZ"), "written");

    // Put back under the same name by someone else: not the file created.
    std::filesystem::remove(dir.file("THIRD.XYZ"));
    dir.write("THIRD.XYZ", "");
    ASSERT_TRUE(check(9, "FOURTH").valid);
    EXPECT_TRUE(dir.exists("THIRD.XYZ"));
    EXPECT_TRUE(dir.exists("FOURTH.XYZ"));
  });
}

// A refused value leaves its field empty, as it now counts for nothing; a
// "?" for the help text changes nothing.
TEST_F(ParameterValidation, ARefusedNameEmptiesItsFieldAndHelpLeavesItAsItStands) {
  inScratch([&] {
    dir.write("HILL1.KUV", surveyHeader());
    const FieldDef& field = run.screen.table.screen(1).item(3);
    ASSERT_TRUE(check(3, "HILL1").valid);
    SCPUTF(run.screen, 1, 3, "HILL1.KUV", 9);  // as the form stores it
    EXPECT_FALSE(check(3, "?").valid);
    EXPECT_EQ(field.valueLength, 9);
    EXPECT_EQ(run.parameters.inputNames[0].trimmed(), "HILL1.KUV");
    EXPECT_FALSE(check(3, "NOSUCH").valid);
    EXPECT_EQ(field.valueLength, 0);
    EXPECT_FALSE(run.parameters.hasInput());
  });
}

// The conversion opens a name by the 50 characters it stores: a name that
// grows past them with its extension would be accepted here and then skipped
// without a word, so it is refused before anything is opened or created.
TEST_F(ParameterValidation, NamesThatDoNotFitFiftyCharactersWithTheirExtensionAreRefused) {
  inScratch([&] {
    const std::string fits(46, 'F');     // 50 with the extension
    const std::string tooLong(47, 'L');  // 51 with the extension
    dir.write(fits + ".KUV", surveyHeader());
    dir.write(tooLong + ".KUV", surveyHeader());
    const struct {
      std::int32_t field;
      std::string typed;
      bool valid;
      const char* message;
    } cases[] = {
        {3, fits, true, ""},
        {4, tooLong, false, "File name longer than 50 characters"},
        {9, tooLong, false, "File name longer than 50 characters"},
        {9, fits, true, ""},
    };
    for (const auto& c : cases) {
      const Answer a = check(c.field, c.typed);
      EXPECT_EQ(a.valid, c.valid) << c.field << " " << c.typed.size();
      EXPECT_EQ(visible(a.screen), visible(*c.message ? error(c.message) : "")) << c.field << " " << c.typed.size();
    }
    EXPECT_EQ(run.parameters.inputNames[0].view(), fits + ".KUV");
    EXPECT_EQ(LLEN(run.parameters.inputNames[1].view()), 0) << "a refused name is not stored";
    EXPECT_EQ(run.parameters.outputName.view(), fits + ".XYZ");
    EXPECT_FALSE(dir.exists(tooLong + ".XYZ"));
  });
}

// Likewise a listed name: the conversion reads it by its first 50 characters.
TEST_F(ParameterValidation, ListedNameLongerThanFiftyCharactersRefusesTheList) {
  inScratch([&] {
    const std::string longName(51, 'N');
    dir.write(longName, surveyHeader());
    dir.write("A.KUV", surveyHeader());
    dir.write("LONG.LST", "A.KUV\r\n" + longName + "\r\n");
    const Answer a = check(3, "LONG.LST");
    EXPECT_FALSE(a.valid);
    EXPECT_EQ(visible(a.screen),
              visible(kEraseStatus + error(("File name longer than 50 characters - " + longName).substr(0, 79))));
    EXPECT_FALSE(run.parameters.hasInput());
  });
}

TEST_F(ParameterValidation, RealFieldsTextFieldsAndDisplayOnlyFields) {
  const struct {
    std::int32_t field;
    const char* typed;
    bool valid;
    const char* message;
  } cases[] = {
      {8, "12.5 other text", true, ""},
      {8, "", false, "Enter Required Base Station Level"},
      {8, "abc", false, "Enter Required Base Station Level"},
      {28, "412000", true, ""},
      {28, "x", false, "Enter AMG easting of local grid origin"},
      {29, "x", false, "Enter AMG northing of local grid origin"},
      {30, "x", false, "Enter magnetic bearing of local grid north"},
      {17, "A LOCATION NAME LONGER THAN TWENTY-SIX", true, ""},
      {1, "x", false, "Field cannot be altered - Display Only"},
      {11, "x", false, "Field cannot be altered - Display Only"},
      {24, "1", false, "Field cannot be altered - Display Only"},
      {43, "1", false, "Field cannot be altered - Display Only"},
      {44, "1", false, "Field cannot be altered - Display Only"},
      {55, "1", false, "Field cannot be altered - Display Only"},
  };
  for (const auto& c : cases) {
    const Answer a = check(c.field, c.typed);
    EXPECT_EQ(a.valid, c.valid) << c.field << " " << c.typed;
    EXPECT_EQ(visible(a.screen), visible(*c.message ? error(c.message) : "")) << c.field << " " << c.typed;
  }
  EXPECT_FLOAT_EQ(run.parameters.baseStationLevel, 12.5f);
  EXPECT_FLOAT_EQ(run.header.gridReference[0], 412000.0f);
  EXPECT_EQ(run.header.location.view(), "A LOCATION NAME LONGER THA");
}

}  // namespace
}  // namespace karven
