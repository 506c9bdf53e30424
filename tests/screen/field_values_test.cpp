// Field values stored and redrawn, numbers read from texts, user messages and the error line.
#include "screen/field_values.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "platform/stop.h"
#include "screen/screen_display.h"
#include "tests/screen/screen_test_support.h"

namespace karven::test_support {
namespace {

using namespace std::string_literals;

// Fields of every kind of justification and width, with texts right after
// two of them to show that a value never runs past its field.
const std::string kValueScreen =
    "V2\r\n"
    ",2,10,false,false,false,false,false,2,10,5,4,true,_,false,true\r\n"    // 1: right, 5
    ",3,10,false,false,false,false,false,3,10,12,4,false,_,false,true\r\n"  // 2: left, 12
    "Label,4,1,false,false,false,false,true,false\r\n"                      // 3: text only
    ",5,10,false,false,false,false,false,5,10,12,4,true,.,false,true\r\n"   // 4: right, 12
    ",6,10,false,false,false,false,false,6,10,10,4,false,_,false,true\r\n"  // 5: left, 10
    ",7,10,false,false,false,false,false,7,10,3,4,false,_,false,true\r\n"   // 6: left, 3
    "|,3,22,false,false,false,false,true,false\r\n"                         // 7: after field 2
    "#,6,20,false,false,false,false,true,false\r\n";                        // 8: after field 5

struct ValueHarness : ScreenHarness {
  ValueHarness() { load(kValueScreen); }
  // The field's columns of the screen text.
  std::string field(std::int32_t item) {
    const FieldDef& d = this->item(item);
    // Field columns count from 1 and substr from 0, hence the minus one: field 2 at column 10 with
    // width 12 gives characters 9 to 20 of the line.
    return line(screen(), d.fieldRow).substr(d.fieldColumn - 1, d.fieldWidth);
  }
};

TEST(FieldValues, NumbersRenderedIntoFields) {
  struct Case {
    const char* what;
    std::int32_t item;
    std::function<void(ScreenLibrary&, std::int32_t)> put;
    std::string field;
    std::int32_t valueLength;
  };
  // The expected values fit a number laid out in ten characters, the format's width first and
  // blanks after it, then stored like a text of length 10. I5 of 42 takes five characters and is
  // followed by five blanks, so the right-justified field of 12 adds only two blanks in front and
  // 42 does not reach its right edge. A narrower field keeps the first characters: F10.1 of -3.25
  // starts with blanks, and those are all that fit into field 1.
  const Case cases[] = {
      {"I5 into right-justified 5", 1, [](auto& l, auto i) { PUTI(l, 1, i, "(I5)", 42); }, "   42",
       5},
      {"I5 into left-justified 12", 2, [](auto& l, auto i) { PUTI(l, 1, i, "(I5)", 42); },
       "   42       ", 10},
      {"I5 into right-justified 12", 4, [](auto& l, auto i) { PUTI(l, 1, i, "(I5)", 42); },
       "     42     ", 12},
      {"I7 into left-justified 3", 6, [](auto& l, auto i) { PUTI(l, 1, i, "(I7)", 1234567); },
       "123", 3},
      {"F8.1 overflow into 10", 5, [](auto& l, auto i) { PUTF(l, 1, i, "(F8.1)", 123456789.0f); },
       "********  ", 10},
      {"F8.1 overflow into 3", 6, [](auto& l, auto i) { PUTF(l, 1, i, "(F8.1)", 123456789.0f); },
       "***", 3},
      {"F10.1 into right-justified 5", 1, [](auto& l, auto i) { PUTF(l, 1, i, "(F10.1)", -3.25f); },
       "     ", 5},
      {"F5.1 into left-justified 10", 5, [](auto& l, auto i) { PUTF(l, 1, i, "(F5.1)", 12.34f); },
       " 12.3     ", 10},
      {"format followed by other characters", 5,
       [](auto& l, auto i) { PUTI(l, 1, i, "(I3)xxxxxx", -7); }, " -7       ", 10},
  };
  for (const Case& c : cases) {
    // A new harness for each case, so that no value and no output is carried over from the case
    // before.
    ValueHarness h;
    c.put(h.lib, c.item);
    EXPECT_EQ(h.field(c.item), c.field) << c.what;
    // A left-justified field counts the characters stored, at most its width; a right-justified
    // one counts its full width, blanks included.
    EXPECT_EQ(h.item(c.item).valueLength, c.valueLength) << c.what;
    EXPECT_EQ(h.output(), "") << c.what << ": storing a value draws nothing";
  }
}

TEST(FieldValues, TextsStoredIntoFields) {
  struct Case {
    const char* what;
    std::int32_t item;
    std::string value;
    std::int32_t length;
    std::string field;
    std::int32_t valueLength;
  };
  // The value is cut to the smallest of the text's size, the given length and the field's width,
  // and a negative length counts as 0. Right-justified, the rest goes in front as blanks and
  // belongs to the value: ABCDEFG in field 4 gets 12 - 7 = 5 blanks and a valueLength of 12.
  // Left-justified, the blanks follow and are not counted, so "AB" with length 9 has a valueLength
  // of 2.
  const Case cases[] = {
      {"7 characters right-justified in 12", 4, "ABCDEFG", 7, "     ABCDEFG", 12},
      {"15 characters into left-justified 10", 5, "ABCDEFGHIJKLMNO", 15, "ABCDEFGHIJ", 10},
      {"15 characters into right-justified 5", 1, "ABCDEFGHIJKLMNO", 15, "ABCDE", 5},
      {"length shorter than the text", 2, "ABCDEFG", 3, "ABC         ", 3},
      {"length 0, left-justified", 2, "ABC", 0, "            ", 0},
      {"length 0, right-justified", 4, "ABC", 0, "            ", 12},
      {"length beyond the text", 2, "AB", 9, "AB          ", 2},
      {"negative length", 1, "AB", -4, "     ", 5},
  };
  for (const Case& c : cases) {
    ValueHarness h;
    // Fills the whole field with x first, so a column that the second store does not blank shows
    // up in the comparison.
    SCPUTF(h.lib, 1, c.item, std::string(20, 'x'), 20);  // an earlier, longer value
    SCPUTF(h.lib, 1, c.item, c.value, c.length);
    EXPECT_EQ(h.field(c.item), c.field) << c.what;
    EXPECT_EQ(h.item(c.item).valueLength, c.valueLength) << c.what;
    EXPECT_EQ(line(h.screen(), 3).substr(21, 1), "|") << c.what;
    EXPECT_EQ(line(h.screen(), 6).substr(19, 1), "#") << c.what;
  }
}

TEST(FieldValues, NothingIsStoredOutsideLoadedFields) {
  ValueHarness h;
  // Has to be a copy: a reference would follow the slot, and the comparisons below would hold
  // whatever was stored.
  const ScreenSlot before = h.screen();
  // Item 3 exists but is text only; the other numbers lie before the first or after the last of
  // the eight items.
  for (std::int32_t item : {0, -1, 3, 9, 55, 56}) {
    SCPUTF(h.lib, 1, item, "VALUE", 5);
    PUTI(h.lib, 1, item, "(I5)", 1);
    SCRFLD(h.lib, 1, item);
  }
  // Item 1 is a field on screen 1, so here it is the screen number alone that must stop the call.
  SCPUTF(h.lib, 2, 1, "VALUE", 5);
  SCRFLD(h.lib, 2, 1);
  EXPECT_TRUE(h.screen().text == before.text);
  for (std::int32_t i = 1; i <= 8; ++i)
    EXPECT_EQ(h.item(i).valueLength, before.item(i).valueLength);
  EXPECT_EQ(h.output(), "");

  ScreenHarness never;  // no screen loaded at all
  // With the count raised by hand, item 1 lies within the screen's items, so a check of the item
  // number alone would let the value through.
  never.screen().itemCount = 1;
  SCPUTF(never.lib, 1, 1, "VALUE", 5);
  EXPECT_TRUE(never.screen().text == ScreenText());
  EXPECT_EQ(never.item(1).valueLength, 0);
}

TEST(FieldValues, BadFormatStopsTheRun) {
  ValueHarness h;
  // The first format lacks its parentheses, the second has them but asks for a text edit; both end
  // in Stop instead of a stored value.
  EXPECT_THROW(PUTI(h.lib, 1, 1, "I5", 42), Stop);
  EXPECT_THROW(PUTF(h.lib, 1, 1, "(A5)", 1.0f), Stop);
}

TEST(FieldValues, FieldRedrawnAtItsPlace) {
  ValueHarness h;
  PUTI(h.lib, 1, 1, "(I5)", 42);
  SCRFLD(h.lib, 1, 1);
  // Field 1 is right-justified, so the three leading blanks of the stored "   42" are drawn as pad
  // characters. The stored value keeps its blanks.
  EXPECT_EQ(visible(h.output()), visible("\e[2;10H___42"));
  SCPUTF(h.lib, 1, 2, "ab", 2);
  SCRFLD(h.lib, 1, 2);
  // Two characters of value and 12 - 2 = 10 pads. Only this second redraw is seen, because
  // output() hands over what was sent since it was last called.
  EXPECT_EQ(visible(h.output()), visible("\e[3;10Hab__________"));
}

// The figures of a line go out as one redraw of a run of fields: the same
// bytes as each field drawn alone at its place, text-only items and numbers
// outside the screen's items skipped.
TEST(FieldValues, ARunOfFieldsIsRedrawnAsEachAlone) {
  ValueHarness h;
  PUTI(h.lib, 1, 1, "(I5)", 42);
  SCPUTF(h.lib, 1, 2, "  a\x01b", 5);
  PUTF(h.lib, 1, 4, "(F8.1)", -3.25f);
  SCPUTF(h.lib, 1, 6, "wxyz", 4);
  std::string alone;
  // Only the items with a field. Nothing was stored in item 5, which therefore goes out as pads
  // alone, and item 6 keeps "wxy" of its four characters.
  for (std::int32_t item : {1, 2, 4, 5, 6}) {
    // SCDFLD draws wherever the cursor stands, so each field needs its own move to give the bytes
    // of a redraw in place.
    SCMOVE(h.lib, h.item(item).fieldRow, h.item(item).fieldColumn);
    SCDFLD(h.lib, 1, item);
    alone += h.output();
  }
  // The run starts before item 1 and reaches beyond item 8; the numbers without an item must add
  // neither bytes nor cursor moves.
  redrawFields(h.lib, 1, -2, 40);
  EXPECT_EQ(visible(h.output()), visible(alone));
  redrawFields(h.lib, 2, 1, 8);  // a screen not loaded
  EXPECT_EQ(h.output(), "");
}

// A value from a file may hold bytes a terminal acts on: it is stored as
// given, and every control byte of it (C0, DEL, C1) goes out as "?"; the
// same holds for the error line and the user messages.
TEST(FieldValues, ControlBytesAreStoredAsGivenAndShownAsQuestionMarks) {
  ValueHarness h;
  // Eight bytes, of which ESC, DEL, 0x9b and 0x01 are control bytes. 0xe9 lies above the C1 range
  // and goes out unchanged.
  const std::string value = "\e(0A\x7f\x9b\x01\xe9";
  SCPUTF(h.lib, 1, 2, value, static_cast<std::int32_t>(value.size()));
  EXPECT_EQ(visible(h.field(2)), visible(value + "    "));
  SCRFLD(h.lib, 1, 2);
  EXPECT_EQ(visible(h.output()), visible("\e[3;10H?(0A???\xe9____"));
  SCEROR(h.lib, "Invalid Input File - \e]0;X\a");
  // The bell and the cursor move in front are the library's own and stay real control bytes; only
  // those inside the text are replaced, its closing bell too.
  EXPECT_EQ(visible(h.output()), visible("\a\e[24;1HInvalid Input File - ?]0;X?"));
  SCUMSG(h.lib, 1, " Processing: \e[31m ", 24, 45, false, false);
  EXPECT_EQ(visible(h.output()), visible("\e[24;45H Processing: ?[31m \e[0m"));
}

TEST(FieldValues, NumbersReadOutOfTexts) {
  struct Case {
    std::string text;
    bool error;
    float real;            // when read
    std::int32_t integer;  // when read
  };
  // A comma ends the number, so "12,5" reads as 12, and the integer drops the fraction toward
  // zero: -12.7 gives -12. A blank text is an error, while a lone separator is a null value and is
  // not.
  const Case cases[] = {
      {"  57500.5   ", false, 57500.5f, 57500},
      {"12,5", false, 12.0f, 12},
      {"12.7", false, 12.7f, 12},
      {"-12.7", false, -12.7f, -12},
      {"  1.5E2 ", false, 150.0f, 150},
      {"7", false, 7.0f, 7},
      {"", true, 0, 0},
      {"          ", true, 0, 0},
      {"12abc", true, 0, 0},
      {"abc", true, 0, 0},
      // A null value: read, and the number keeps what it held.
      {",", false, -99.0f, -99},
      {" / ", false, -99.0f, -99},
  };
  for (const Case& c : cases) {
    // A value that no readable case expects: finding it afterwards proves that the call left the
    // number alone, as it must on an error or a null value.
    float real = -99.0f;
    std::int32_t integer = -99;
    // Both flags start as the opposite of what is expected, so the calls have to set them on
    // success as well as on failure.
    bool realError = !c.error, integerError = !c.error;
    SCREAL(c.text, real, realError);
    SCGINT(c.text, integer, integerError);
    EXPECT_EQ(realError, c.error) << "\"" << c.text << "\"";
    EXPECT_EQ(integerError, c.error) << "\"" << c.text << "\"";
    EXPECT_EQ(real, c.error ? -99.0f : c.real) << "\"" << c.text << "\"";
    EXPECT_EQ(integer, c.error ? -99 : c.integer) << "\"" << c.text << "\"";
  }
}

TEST(FieldValues, UserMessageShownAndRemoved) {
  ScreenHarness h;
  h.lib.messages.slot(1).bold = true;  // left from before: a user message is never bold
  SCUMSG(h.lib, 1, " End of File ", 24, 45, true, true);
  EXPECT_EQ(visible(h.output()), visible("\e[24;45H\e[5;7m End of File \e[0m"));
  // A reference, so the checks after SCRMSG see the emptied slot and not the state of this moment.
  const MessageSlot& m = h.lib.messages.slot(1);
  EXPECT_EQ(m.length, 13);
  EXPECT_FALSE(m.bold);
  EXPECT_FALSE(m.underline);

  SCRMSG(h.lib, 1);
  // Removal writes as many blanks as the message had characters, at the same place. It depends on
  // the length still held in the slot, so the slot may be emptied only after that.
  EXPECT_EQ(visible(h.output()), visible("\e[24;45H" + std::string(13, ' ')));
  EXPECT_EQ(m.length, 0);
  EXPECT_TRUE(m.text == FixedText<80>());
  SCDMSG(h.lib, 1);
  EXPECT_EQ(h.output(), "") << "an emptied slot is not drawn again";
}

TEST(FieldValues, UserMessageKeepsTrailingBlanksAndAtMost80Characters) {
  ScreenHarness h;
  SCUMSG(h.lib, 2, "Busy   ", 10, 1, false, false);
  EXPECT_EQ(visible(h.output()), visible("\e[10;1HBusy   \e[0m"));
  // 85 characters, five more than a slot's text holds; the surplus is dropped without an error.
  const std::string longText = std::string(80, 'a') + "bcdef";
  SCUMSG(h.lib, 3, longText, 11, 1, false, true);
  EXPECT_EQ(h.lib.messages.slot(3).length, 80);
  EXPECT_EQ(visible(h.output()), visible("\e[11;1H\e[7m" + std::string(80, 'a') + "\e[0m"));
}

TEST(FieldValues, UnknownMessageSlots) {
  for (std::int32_t slot : {10, 0, -1}) {
    ScreenHarness h;
    SCUMSG(h.lib, slot, "Hello", 5, 5, false, false);
    EXPECT_EQ(visible(h.output()),
              visible("\a\e[24;1H% User messages can only be numbered from 1 to 9"))
        << slot;
    EXPECT_TRUE(h.lib.state.errorLineInUse);
    for (const MessageSlot& m : h.lib.messages.slots) EXPECT_EQ(m.length, 0);
    // Removing from an unknown slot is silent, unlike storing into one.
    SCRMSG(h.lib, slot);
    EXPECT_EQ(h.output(), "") << slot;
  }
}

TEST(FieldValues, ErrorLine) {
  struct Case {
    std::string text;
    std::string shown;
  };
  // The error line takes 79 characters, one less than a message slot, so the digits from column 80
  // on are dropped.
  const std::string text85 = std::string(79, 'e') + "123456";
  const Case cases[] = {
      {text85, std::string(79, 'e')},
      {"? critical field not entered", "? critical field not entered"},
      {"", ""},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    SCEROR(h.lib, c.text);
    // An empty text still sends the bell and the cursor move and marks the line as in use.
    EXPECT_EQ(visible(h.output()), visible("\a\e[24;1H" + c.shown));
    EXPECT_TRUE(h.lib.state.errorLineInUse);
  }
  ScreenHarness adm(kADM);
  SCEROR(adm.lib, "Oops");
  // This terminal takes row and column as characters, each number plus 31: row 24 gives 55, which
  // is "7", and column 1 gives 32, a blank.
  EXPECT_EQ(visible(adm.output()), visible("\a\e=7 Oops"));
}

}  // namespace
}  // namespace karven::test_support
