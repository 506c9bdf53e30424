// Screen definition files of both versions loaded: the table built, fatal messages, items cut to the screen.
#include "screen/screen_loader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <sstream>
#include <string>
#include <tuple>

#include "platform/stop.h"
#include "screen/staging_table.h"
#include "tests/screen/screen_test_support.h"

namespace karven::test_support {
namespace {

using namespace std::string_literals;

// Puts an item on one line so that a mismatch shows the whole item at once. The four digits after
// "attr" are bold, underline, reverse and blink in that order, so "text 17@1,30 attr 0010 only 1"
// is 17 characters at row 1, column 30, in reverse, with no field.
std::string describe(const FieldDef& d) {
  std::ostringstream s;
  s << "text " << d.textLength << "@" << d.textRow << "," << d.textColumn << " attr " << d.textBold
    << d.textUnderline << d.textReverse << d.textBlink << " only " << d.textOnly;
  // Field values are left out for a text-only item, so the expected strings say nothing about what
  // those members hold.
  if (!d.textOnly) {
    s << " field " << d.fieldRow << "," << d.fieldColumn << " w" << d.fieldWidth << " kind "
      << static_cast<std::int32_t>(d.fieldKind) << " rj " << d.rightJustify << " pad " << d.padChar << " crit " << d.critical
      << " hold " << d.holdWhenFull << " len " << d.valueLength;
  }
  return s.str();
}

// Ends each record with CR LF, the last one included. Tests that need a file without a final line
// end, or with an empty line, spell out the contents themselves.
std::string records(std::initializer_list<std::string> lines) {
  std::string out;
  for (const std::string& l : lines) out += l + "\r\n";
  return out;
}

// The CR LF stands before each of the two lines and none follows the second, so a message that
// ends with a line break has to add it itself.
std::string fatal(std::string_view first, std::string_view second) {
  return "\r\n"s + std::string(first) + "\r\n" + std::string(second);
}

// The gaps inside words belong to the expected bytes here and in the messages below. Output is
// compared as a whole, so closing them up would make the comparisons fail.
const std::string kVersionFlagMessage =
    fatal("?? Fatal error - incorrect version flag in sc  reen definition file.",
          "    Abort your run and check screen definitio  n file.");
const std::string kVersionNumberMessage =
    fatal("?? Fatal error - incorrect version number in scr  een definition file.",
          "   Abort run and check screen definition file.");
const std::string kScreenNumberMessage =
    fatal("?? Fatal error - Screen numbers must be in the     range 1-10.",
          "Abort your run and correct your call to the SCHOS  F routine!");
const std::string kNoFileMessage =
    fatal("?? Fatal error - Screen Definition File does not   exist.",
          "    Abort run and check call to routine SCHOSF.");
// Unlike the four messages above, this one ends with a CR LF of its own.
const std::string kTooManyItemsMessage =
    fatal("?? Fatal error - No more than 200 fields allo  wed per screen.",
          "    Abort your run and check your screen defi  nition file.") +
    "\r\n";

// n text-only items in the version-2 layout, item i on line (i % 23) + 1.
std::string version2Items(int n) {
  std::string out = "V2\r\n";
  for (int i = 0; i < n; ++i) {
    out += "Item" + std::to_string(i + 1) + "," + std::to_string(i % 23 + 1) +
           ",1,false,false,false,false,true,false\r\n";
  }
  return out;
}

TEST(ScreenLoader, BothVersionsLoadTheSameTable) {
  ScreenHarness v1, v2;
  // Starting at -1, which no load returns here, shows that SCHOSF really sets the count.
  std::int32_t count1 = -1, count2 = -1;
  SCHOSF(v1.lib, 1, fixture("version1.scn"), count1);
  SCHOSF(v2.lib, 1, fixture("version2.scn"), count2);
  EXPECT_EQ(v1.output(), "");
  EXPECT_EQ(v2.output(), "");
  EXPECT_EQ(count1, 5);
  EXPECT_EQ(count2, 5);
  ASSERT_TRUE(v1.loaded());
  ASSERT_TRUE(v2.loaded());

  // What the file says, item by item.
  const std::string expected[] = {
      "text 17@1,30 attr 0010 only 1",
      "text 12@5,3 attr 0000 only 0 field 5,16 w40 kind 4 rj 0 pad 95 crit 1 hold 1 len 0",
      "text 11@7,3 attr 0000 only 0 field 7,16 w10 kind 3 rj 1 pad 46 crit 0 hold 0 len 0",
      "text 0@9,3 attr 0000 only 0 field 9,20 w8 kind 2 rj 0 pad 42 crit 0 hold 1 len 0",
      "text 6@23,1 attr 0001 only 1",
  };
  // Items are numbered from 1 and the expected array from 0, hence the i - 1.
  for (int i = 1; i <= 5; ++i) {
    EXPECT_EQ(describe(v2.item(i)), expected[i - 1]) << "version 2, item " << i;
    EXPECT_EQ(describe(v1.item(i)), expected[i - 1]) << "version 1, item " << i;
  }
  for (ScreenHarness* h : {&v1, &v2}) {
    EXPECT_EQ(h->screen().itemCount, 5);
    // Three of the five items have a field; the first and the last are text only and count as
    // items alone.
    EXPECT_EQ(h->screen().fieldCount, 3);
    EXPECT_EQ(h->lib.state.loadedCount, 1);
    EXPECT_FALSE(h->lib.state.loadFailed);
  }
  ScreenText text;
  // The fourth item has no text, so four entries make up the whole screen. The first entry names
  // std::tuple, which gives the list its element type; the bare braces after it are converted to
  // that type.
  for (auto [row, column, s] : {std::tuple{1, 30, "KARVEN Conversion"},
                                {5, 3, "Output file:"},
                                {7, 3, "Base level:"},
                                {23, 1, "Status"}}) {
    // strlen leaves out the terminating zero, which would otherwise overwrite the blank after the
    // text and break the comparison below.
    std::copy_n(s, std::strlen(s), &text.at(row, column));
  }
  // Comparing the complete text also proves that nothing was written outside the four places.
  // Version 1 is then measured against version 2, which has just been checked.
  EXPECT_TRUE(v2.screen().text == text);
  EXPECT_TRUE(v1.screen().text == v2.screen().text);
}

TEST(ScreenLoader, BoldAndUnderlineComeOnlyFromVersion2) {
  ScreenHarness h;
  // After text, row and column, a version-2 record gives bold, underline, reverse and blink, then
  // text only.
  h.load(records({"V2", "Title,2,2,true,true,false,false,true,false"}));
  EXPECT_TRUE(h.item(1).textBold);
  EXPECT_TRUE(h.item(1).textUnderline);

  // Version 1 has no place for them: reverse and blink follow text only.
  ScreenHarness v1;
  // The leading blank marks a version-1 record, which needs no version line before it. Here row
  // and column come before the text, and the three logicals are text only, reverse and blink, so
  // "attr 0011" has the last two set.
  v1.load(records({" 2,2,Title,true,true,true"}));
  EXPECT_EQ(describe(v1.item(1)), "text 5@2,2 attr 0011 only 1");
}

TEST(ScreenLoader, LogicalIsTrueOnlyForLowerCaseTrueRightAfterTheComma) {
  struct Case {
    std::string value;
    bool expected;
  };
  // Four characters are compared, starting right after the comma. "trueish" therefore counts as
  // true, while " true" is read as " tru" and a lone "t" as "t,fa", both false.
  const Case cases[] = {{"true", true},   {"TRUE", false},  {" true", false}, {"True", false},
                        {"false", false}, {"", false},      {"t", false},     {"trueish", true},
                        {"tru e", false}, {"\ttrue", false}};
  for (const Case& c : cases) {
    StagingTable staging;
    // Set to true beforehand so that the assertion below fails if SCREAD does not clear it.
    bool error = true;
    SCREAD(DefinitionRecord("T,1,1," + c.value + ",false,false,false,true,false"), staging, 1,
           error);
    ASSERT_FALSE(error) << c.value;
    EXPECT_EQ(staging.row(1).def.textBold, c.expected) << "\"" << c.value << "\"";
  }
}

TEST(ScreenLoader, PadCharacterIsTheOneCharacterAfterItsComma) {
  struct Case {
    std::string pad;
    std::int32_t code;
  };
  // A blank is a valid pad character and is not skipped. Code 176 checks that a byte above 127 is
  // stored as a positive number and not as -80, which a signed char would give.
  for (const Case& c : {Case{"_", 95}, Case{" ", 32}, Case{"\xB0", 176}, Case{"0", 48}}) {
    ScreenHarness h;
    h.load(records(
        {"V2", "F:,1,1,false,false,false,false,false,1,4,5,1,false," + c.pad + ",true,true"}));
    EXPECT_EQ(h.item(1).padChar, c.code) << visible(c.pad);
    // The two logicals after the pad character are checked as well, since they would be misread if
    // the pad value upset the search for the next comma.
    EXPECT_TRUE(h.item(1).critical);
    EXPECT_TRUE(h.item(1).holdWhenFull);
  }
}

TEST(ScreenLoader, Version1FieldWithoutItsLastValueHoldsTheCursor) {
  struct Case {
    std::string record;
    bool hold;
  };
  // The records differ in their last value alone. When it is absent the hold defaults to true;
  // when it is present it is taken as written, so an explicit false still switches it off.
  const Case cases[] = {
      {" 5,3,Name:,false,5,10,8,1,false,_,false,false,false", true},
      {" 5,3,Name:,false,5,10,8,1,false,_,false,false,false,false", false},
      {" 5,3,Name:,false,5,10,8,1,false,_,false,false,false,true", true},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.load(records({c.record}));
    EXPECT_EQ(h.item(1).holdWhenFull, c.hold) << c.record;
  }
}

// A record that begins with a comma has an empty text, and reverse is set with nothing to show it
// on. The field must still get its own column 10, and the screen text must stay blank.
TEST(ScreenLoader, EmptyVersion2TextHasNoLength) {
  ScreenHarness h;
  h.load(records({"V2", ",4,10,false,false,true,false,false,4,10,6,1,false,_,false,true"}));
  EXPECT_EQ(h.item(1).textLength, 0);
  EXPECT_EQ(h.item(1).fieldColumn, 10);
  EXPECT_TRUE(h.screen().text == ScreenText());
}

TEST(ScreenLoader, VersionRecordAloneLoadsAnEmptyScreen) {
  // The version is taken from the first two characters: a missing line end does no harm, and
  // whatever follows "V2" on that line is ignored.
  for (const std::string& file : {"V2\r\n"s, "V2"s, "V2 and anything after it\r\n"s}) {
    ScreenHarness h;
    h.screen().text.at(3, 3) = 'x';  // left from before: the load blanks every line
    EXPECT_EQ(h.load(file), 0);
    EXPECT_TRUE(h.loaded());
    EXPECT_EQ(h.screen().itemCount, 0);
    EXPECT_EQ(h.screen().fieldCount, 0);
    EXPECT_TRUE(h.screen().text == ScreenText());
    EXPECT_EQ(h.output(), "");
  }
}

TEST(ScreenLoader, LaterTextWinsWhereTextsOverlap) {
  ScreenHarness h;
  h.load(records({"V2", "AAAAAAAA,3,5,false,false,false,false,true,false",
                  "bbb,3,8,false,false,false,false,true,false"}));
  // The A's cover columns 5 to 12 and the b's columns 8 to 10, which leaves three A's before them
  // and two after.
  EXPECT_EQ(line(h.screen(), 3), lineWith(5, "AAAbbbAA"));
  EXPECT_EQ(h.item(1).textLength, 8) << "the earlier item keeps its own length";
}

TEST(ScreenLoader, FatalMessagesOnBadVersionRecords) {
  struct Case {
    const char* what;
    std::string contents;
    std::string message;
  };
  // The first character selects the message: anything but V or a blank gives the flag message, and
  // V followed by a wrong digit or a blank gives the number message. V followed by a letter is no
  // fatal message but a stop, tested in UnreadableRecordsStopTheRun.
  const Case cases[] = {
      {"V and digit 1", "V1\r\n", kVersionNumberMessage},
      {"V and digit 3", "V3\r\nT,1,1,false,false,false,false,true,false\r\n",
       kVersionNumberMessage},
      {"V and a blank", "V \r\n", kVersionNumberMessage},
      {"begins with a digit", "12,3,Text,true,false,false\r\n", kVersionFlagMessage},
      {"begins with a digit and a comma", "5,3,Output file:,false\r\n", kVersionFlagMessage},
      {"lower-case v", "v2\r\n", kVersionFlagMessage},
      {"letter and anything", "X?\r\n", kVersionFlagMessage},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    const TempFile file("bad_version.scn", c.contents);
    std::int32_t count = -1;
    // SCHOSF reports these errors on the console and returns normally, so callers have to look at
    // loadFailed or at whether the screen is loaded.
    SCHOSF(h.lib, 1, file.path(), count);
    EXPECT_EQ(visible(h.output()), visible(c.message)) << c.what;
    EXPECT_TRUE(h.lib.state.loadFailed) << c.what;
    EXPECT_FALSE(h.loaded()) << c.what;
    EXPECT_EQ(h.screen().itemCount, 0) << c.what;
  }
}

TEST(ScreenLoader, FatalMessagesOnScreenNumberAndMissingFile) {
  // Screen 2 is refused with the same message as 0 and -1. The count comes back as 0, not as the
  // -1 passed in, and no screen is registered.
  for (std::int32_t screen : {0, 2, -1}) {
    ScreenHarness h;
    std::int32_t count = -1;
    SCHOSF(h.lib, screen, fixture("version2.scn"), count);
    EXPECT_EQ(visible(h.output()), visible(kScreenNumberMessage)) << screen;
    EXPECT_TRUE(h.lib.state.loadFailed);
    EXPECT_EQ(h.lib.state.loadedCount, 0);
    EXPECT_EQ(count, 0);
  }
  ScreenHarness h;
  std::int32_t count = -1;
  SCHOSF(h.lib, 1, fixture("no_such_file.scn"), count);
  EXPECT_EQ(visible(h.output()), visible(kNoFileMessage));
  EXPECT_TRUE(h.lib.state.loadFailed);
  EXPECT_FALSE(h.loaded());
}

TEST(ScreenLoader, FatalMessagesUseTheSelectedLineCodes) {
  // The codes come from the terminal selection; before it they are zero.
  RecordingConsole console;
  // The library is built without ScreenHarness because the harness calls SCSET, which would fill
  // in the codes.
  ScreenLibrary lib(console);
  std::int32_t count = -1;
  SCHOSF(lib, 2, fixture("version2.scn"), count);
  // The message starts with CR and LF, which are zero bytes here. The s suffix keeps them in the
  // expected string; a plain literal would end at the first zero.
  EXPECT_EQ(console.output().substr(0, 3), "\0\0?"s);
}

TEST(ScreenLoader, AtMost55Items) {
  ScreenHarness full;
  EXPECT_EQ(full.load(version2Items(55)), 55);
  EXPECT_EQ(full.output(), "");
  EXPECT_TRUE(full.loaded());
  EXPECT_EQ(full.screen().itemCount, 55);
  EXPECT_EQ(line(full.screen(), 9), lineWith(1, "Item55"));

  ScreenHarness over;
  // The count includes the refused record, so 56 comes back although the screen holds no items. A
  // positive count is no proof that a load succeeded.
  EXPECT_EQ(over.load(version2Items(56)), 56);
  EXPECT_EQ(visible(over.output()), visible(kTooManyItemsMessage));
  EXPECT_FALSE(over.loaded());
  EXPECT_FALSE(over.lib.state.loadFailed) << "too many items leaves the screen unloaded only";
  EXPECT_EQ(over.screen().itemCount, 0);
  EXPECT_TRUE(over.screen().text == ScreenText());

  // The 56th record ends the load, whatever follows it.
  ScreenHarness more;
  EXPECT_EQ(more.load(version2Items(80)), 56);
}

TEST(ScreenLoader, LoadFailureLatches) {
  ScreenHarness h;
  const TempFile badFlag("flag.scn", "X2\r\n");
  const TempFile badNumber("number.scn", "V7\r\n");
  std::int32_t count = -1;
  SCHOSF(h.lib, 1, badFlag.path(), count);
  ASSERT_TRUE(h.lib.state.loadFailed);
  // Takes the flag message off the console, so that the check after the next load sees what that
  // load wrote and nothing older.
  h.output();

  // A later load still reads its file and reports, but changes nothing.
  SCHOSF(h.lib, 1, fixture("version2.scn"), count);
  // The count is that of the file read, even though the latched failure kept its items out of the
  // table.
  EXPECT_EQ(count, 5);
  EXPECT_EQ(h.output(), "");
  EXPECT_FALSE(h.loaded());
  EXPECT_EQ(h.screen().itemCount, 0);
  EXPECT_TRUE(h.screen().text == ScreenText());
  SCHOSF(h.lib, 1, badNumber.path(), count);
  EXPECT_EQ(visible(h.output()), visible(kVersionNumberMessage));
  EXPECT_TRUE(h.lib.state.loadFailed);
}

TEST(ScreenLoader, SecondLoadReplacesTheScreen) {
  ScreenHarness h;
  std::int32_t count = -1;
  SCHOSF(h.lib, 1, fixture("version2.scn"), count);
  h.item(2).valueLength = 7;
  // Loads the same screen number again with a single item, so anything left over from the
  // five-item fixture would show in the checks below.
  h.load(records({"V2", "Other,2,2,false,false,false,false,false,2,9,4,1,false,_,false,true"}));
  EXPECT_EQ(h.screen().itemCount, 1);
  EXPECT_EQ(h.screen().fieldCount, 1);
  // Loading screen 1 twice must not register it twice.
  EXPECT_EQ(h.lib.state.loadedCount, 1);
  EXPECT_EQ(h.lib.state.loadedScreens[0], 1);
  EXPECT_EQ(h.item(1).valueLength, 0);
  // The expected text holds the new item alone, which proves that the lines of the first
  // definition were blanked.
  ScreenText text;
  std::copy_n("Other", 5, &text.at(2, 2));
  EXPECT_TRUE(h.screen().text == text);
}

TEST(ScreenLoader, ItemsAreCutToTheScreen) {
  struct Case {
    const char* what;
    std::string record;  // version 2
    std::string item;
    std::int32_t row;  // the one line that holds text, 0 for none
    std::string line;
  };
  // Two different halves show which end was cut: 80 characters kept from the left are 50 a's and
  // 30 b's. The records built on it stay within 160 columns, so the cut comes from the screen
  // width and not from the record length.
  const std::string hundred = std::string(50, 'a') + std::string(50, 'b');
  // Positions are pulled into rows 1 to 23 and columns 1 to 80, and what falls outside is cut off.
  // Ten characters from column -2 lose three and keep seven from column 1; a field of width 10 at
  // column 78 keeps 3; one of width 5 at column 0 keeps 4. An item wholly outside stays in the
  // table with length or width 0.
  const Case cases[] = {
      {"text runs past column 80", "ABCDEFGHIJ,4,75,false,false,false,false,true,false",
       "text 6@4,75 attr 0000 only 1", 4, lineWith(75, "ABCDEF")},
      {"text starts left of column 1", "ABCDEFGHIJ,4,-2,false,false,false,false,true,false",
       "text 7@4,1 attr 0000 only 1", 4, lineWith(1, "DEFGHIJ")},
      {"text on line 24", "ABC,24,5,false,false,false,false,true,false",
       "text 0@23,5 attr 0000 only 1", 0, ""},
      {"text on line 0", "ABC,0,5,false,false,false,false,true,false",
       "text 0@1,5 attr 0000 only 1", 0, ""},
      {"text beyond any column", "ABC,3,2147483647,false,false,false,false,true,false",
       "text 0@3,80 attr 0000 only 1", 0, ""},
      {"text longer than a line", hundred + ",6,1,false,false,false,false,true,false",
       "text 80@6,1 attr 0000 only 1", 6, hundred.substr(0, 80)},
      {"long text from column 11", hundred + ",6,11,false,false,false,false,true,false",
       "text 70@6,11 attr 0000 only 1", 6, lineWith(11, hundred.substr(0, 70))},
      {"field runs past column 80",
       ",2,2,false,false,false,false,false,2,78,10,1,false,_,false,true",
       "text 0@2,2 attr 0000 only 0 field 2,78 w3 kind 1 rj 0 pad 95 crit 0 hold 1 len 0", 0, ""},
      {"field starts at column 0", ",2,2,false,false,false,false,false,2,0,5,1,false,_,false,true",
       "text 0@2,2 attr 0000 only 0 field 2,1 w4 kind 1 rj 0 pad 95 crit 0 hold 1 len 0", 0, ""},
      {"field on line 30", ",2,2,false,false,false,false,false,30,5,5,1,false,_,false,true",
       "text 0@2,2 attr 0000 only 0 field 23,5 w0 kind 1 rj 0 pad 95 crit 0 hold 1 len 0", 0, ""},
      {"field of negative width", ",2,2,false,false,false,false,false,2,5,-4,1,false,_,false,true",
       "text 0@2,2 attr 0000 only 0 field 2,5 w0 kind 1 rj 0 pad 95 crit 0 hold 1 len 0", 0, ""},
      {"field right of column 80", ",2,2,false,false,false,false,false,2,81,3,1,false,_,false,true",
       "text 0@2,2 attr 0000 only 0 field 2,80 w0 kind 1 rj 0 pad 95 crit 0 hold 1 len 0", 0, ""},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.load(records({"V2", c.record}));
    ASSERT_TRUE(h.loaded()) << c.what;
    EXPECT_EQ(describe(h.item(1)), c.item) << c.what;
    ScreenText expected;
    // A row of 0 leaves the expected screen blank and also guards the copy, because the line is
    // then an empty string with no 80 characters to read.
    if (c.row > 0) std::copy_n(c.line.data(), 80, expected.lines[c.row - 1].data());
    EXPECT_TRUE(h.screen().text == expected) << c.what;
  }
}

// The file's kind numbers are taken as they stand, in range or not: a field
// of a number no kind has takes no character (the key processor's concern).
TEST(ScreenLoader, KindNumbersAreKeptAsRead) {
  for (const std::int32_t kind : {5, 0, 6, -7, 2147483647}) {
    ScreenHarness h;
    h.load(records({"V2", ",2,2,false,false,false,false,false,2,5,4," + std::to_string(kind) +
                              ",false,_,false,true"}));
    ASSERT_TRUE(h.loaded()) << kind;
    EXPECT_EQ(static_cast<std::int32_t>(h.item(1).fieldKind), kind);
    // The item counts as a field whatever its kind number is.
    EXPECT_EQ(h.screen().fieldCount, 1) << kind;
  }
}

TEST(ScreenLoader, RecordShortOfCommasFallsBackToColumn1) {
  // After "true" no comma follows: each later value is looked for from
  // column 1 again, so underline, reverse and blink read "Titl", "3,4," and
  // "4,tr", and text only the "true" once more.
  ScreenHarness h;
  // The commas stand at columns 6, 8 and 10. The search beyond 10 yields 0, which puts the next
  // value at column 1; the search then meets 6, 8 and 10 again, so the four logicals after bold
  // start at columns 1, 7, 9 and 11.
  h.load(records({"V2", "Title,3,4,true"}));
  ASSERT_TRUE(h.loaded());
  EXPECT_EQ(describe(h.item(1)), "text 5@3,4 attr 1000 only 1");
  EXPECT_EQ(line(h.screen(), 3), lineWith(4, "Title"));
}

TEST(ScreenLoader, UnreadableRecordsStopTheRun) {
  struct Case {
    const char* what;
    std::string contents;
    std::string diagnostic;  // part of it, after the file name
  };
  // Record numbers count the version line, so the first item is record 2 in version 2 and record 1
  // in version 1.
  const Case cases[] = {
      {"empty file", "", "empty"},
      {"digit not readable after V", "Vx\r\n", "record 1"},
      {"empty item line, version 2", "V2\r\nT,1,1,false,false,false,false,true,false\r\n\r\n",
       "record 3"},
      {"empty item line, version 1", " 1,1,T,true,false,false\r\n\r\n", "record 2"},
      {"text row not a number", "V2\r\nT,x,1,false,false,false,false,true,false\r\n", "record 2"},
      {"field integers missing", "V2\r\nT,1,1,false,false,false,false,false,4,5\r\n", "record 2"},
      {"version 1 without column", " 7\r\n", "record 1"},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    const TempFile file("unreadable.scn", c.contents);
    std::int32_t count = -1;
    try {
      SCHOSF(h.lib, 1, file.path(), count);
      // Reached when SCHOSF returns instead of throwing Stop. The failure is not fatal, so the
      // remaining cases still run.
      ADD_FAILURE() << c.what << ": no stop";
    } catch (const Stop& stop) {
      const std::string diagnostic = stop.what();
      // TempFile puts a prefix with the process id before the name, so the test looks for the name
      // as a part of the diagnostic.
      EXPECT_NE(diagnostic.find("unreadable.scn"), std::string::npos)
          << c.what << ": " << diagnostic;
      EXPECT_NE(diagnostic.find(c.diagnostic), std::string::npos) << c.what << ": " << diagnostic;
    }
    EXPECT_FALSE(h.loaded()) << c.what;
    // This holds even where a good item came before the bad record, as in the case that stops at
    // record 3: items read before a stop do not reach the table.
    EXPECT_EQ(h.screen().itemCount, 0) << c.what;
  }
}

TEST(ScreenLoader, CommaSearch) {
  struct Case {
    std::string record;
    std::int32_t start;
    std::int32_t position;
  };
  const std::string at160 = std::string(159, 'x') + ",";
  const std::string at161 = std::string(160, 'x') + ",";
  // The search includes the start column, so "a,b,c" from 2 gives 2 and from 3 gives 4. The result
  // is 0 when no comma is found, and a comma in column 161 counts as not found. A start of 0 works
  // like 1.
  const Case cases[] = {
      {",abc", 1, 1},  {"abc,", 1, 4}, {"a,b,c", 3, 4}, {"a,b,c", 2, 2},
      {"abc", 1, 0},   {"", 1, 0},     {at160, 1, 160}, {at160, 160, 160},
      {at160, 161, 0}, {at161, 1, 0},  {",x", 0, 1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(SCCOMA(c.start, c.record), c.position)
        << c.record.size() << " chars from " << c.start;
  }
}

TEST(ScreenLoader, RecordsAreReadAs160Columns) {
  // Columns after 160 are not part of the record: a hold-when-full value
  // that starts there is not seen.
  const std::string head = "T,1,1,false,false,false,false,false,1,5,3,1,false,_,false";
  // The head has 57 characters and 102 blanks follow, which puts the comma in column 160 and the
  // value from 161 on.
  const std::string longRecord = head + std::string(160 - head.size() - 1, ' ') + ",true";
  ScreenHarness h;
  h.load(records({"V2", longRecord}));
  EXPECT_FALSE(h.item(1).holdWhenFull);
  // The same values without the blanks give true, so the false above is due to the cut at column
  // 160.
  ScreenHarness shortRecord;
  shortRecord.load(records({"V2", head + ",true"}));
  EXPECT_TRUE(shortRecord.item(1).holdWhenFull);
}

}  // namespace
}  // namespace karven::test_support
