// Screens, fields and message slots drawn: the bytes sent on each terminal type.
#include "screen/screen_display.h"

#include <gtest/gtest.h>

#include <string>

#include "tests/screen/screen_test_support.h"

namespace karven::test_support {
namespace {

using namespace std::string_literals;

// Builds a definition file: the version line, then one line for each item, numbered from 1 in the
// order given. As the drawings below show, an item has its text, row and column, switches for
// bold, underline, reverse, blink and text only, then the field's row, column and width;
// right-justification and the pad character come after one more number.
std::string definition(std::initializer_list<std::string> items) {
  std::string out = "V2\r\n";
  for (const std::string& i : items) out += i + "\r\n";
  return out;
}

// Fills the slot directly and sends nothing, so a test can look at the drawing alone. Bold and
// underline are not touched and keep what the slot held.
void putMessage(ScreenLibrary& lib, std::int32_t slot, std::string_view text, std::int32_t row,
                std::int32_t column, bool blink, bool reverse) {
  MessageSlot& m = lib.messages.slot(slot);
  m.text.assign(text);
  m.length = static_cast<std::int32_t>(text.size());
  m.row = row;
  m.column = column;
  m.blink = blink;
  m.reverse = reverse;
}

// The value's characters into the screen text at the item's field.
void setValue(ScreenHarness& h, std::int32_t item, std::string_view value) {
  FieldDef& def = h.item(item);
  // Copies without cutting, justifying or blanking, unlike a stored value. The caller passes the
  // blanks it wants, and a value wider than the field runs on into the columns behind it.
  std::copy(value.begin(), value.end(), &h.screen().text.at(def.fieldRow, def.fieldColumn));
  def.valueLength = static_cast<std::int32_t>(value.size());
}

TEST(ScreenDisplay, ItemWithFieldRightAfterItsText) {
  // Reverse text at (3, 2), five characters, and a field at (3, 7): no
  // cursor move before the field.
  ScreenHarness h;
  h.load(definition({"Title,3,2,false,false,true,false,false,3,7,6,4,false,.,false,true"}));
  SCDPFD(h.lib, 1, 1);
  EXPECT_EQ(visible(h.output()), visible("\e[3;2H\e[7mTitle\e[0m......"));
}

TEST(ScreenDisplay, CursorMoveBeforeTheField) {
  struct Case {
    const char* what;
    std::string item;
    std::string expected;
  };
  // The move is left out only when the cursor already stands at the field: "Name:" from column 2
  // ends with the cursor at 2 + 5 = 7. The attribute reset follows a text even if no attribute was
  // set, but an item without text sends none. A text-only item ignores the field data in its line.
  const Case cases[] = {
      {"field on the next line",
       "Name:,3,2,false,false,false,false,false,4,7,3,4,false,_,false,true",
       "\e[3;2HName:\e[0m\e[4;7H___"},
      {"gap after the text", "Name:,3,2,false,false,false,false,false,3,9,3,4,false,_,false,true",
       "\e[3;2HName:\e[0m\e[3;9H___"},
      {"no text at the field's place",
       ",3,7,false,false,false,false,false,3,7,3,4,false,_,false,true", "\e[3;7H___"},
      {"text only", "Name:,3,2,false,false,false,false,true,3,7,3,4,false,_,false,true",
       "\e[3;2HName:\e[0m"},
      {"bold underlined text", "Name:,3,2,true,true,false,false,false,3,7,2,4,false,_,false,true",
       "\e[3;2H\e[1;4mName:\e[0m__"},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.load(definition({c.item}));
    SCDPFD(h.lib, 1, 1);
    EXPECT_EQ(visible(h.output()), visible(c.expected)) << c.what;
  }
}

TEST(ScreenDisplay, FieldShowsValueThenPads) {
  struct Case {
    const char* what;
    bool rightJustify;
    std::int32_t width;
    std::string value;
    std::string expected;
  };
  // Pads replace blanks only in front of a right-justified value, up to its first other character;
  // behind the value they fill what is left of the width. Left-justified blanks are part of the
  // value and stay. The width does not cut: with a valueLength of 6 in a field of 4, all six
  // characters go out.
  const Case cases[] = {
      {"empty", false, 8, "", "________"},
      {"empty, right-justified", true, 8, "", "________"},
      {"right-justified leading blanks", true, 8, "      42", "______42"},
      {"left-justified leading blanks", false, 8, "      42", "      42"},
      {"short value", false, 5, "abc", "abc__"},
      {"short value with a leading blank", false, 5, " ab", " ab__"},
      {"blanks after the first character stay", true, 6, "  a b ", "__a b "},
      {"all blanks, right-justified", true, 4, "    ", "____"},
      {"value longer than the field", false, 4, "abcdef", "abcdef"},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    h.load(definition({",2,10,false,false,false,false,false,2,10," + std::to_string(c.width) +
                       ",4," + (c.rightJustify ? "true" : "false") + ",_,false,true"}));
    setValue(h, 1, c.value);
    // A copy of the text, since turning leading blanks into pads must happen on the way out and
    // not in the stored value.
    const ScreenText before = h.screen().text;
    SCDFLD(h.lib, 1, 1);
    EXPECT_EQ(visible(h.output()), visible(c.expected)) << c.what;
    EXPECT_TRUE(h.screen().text == before) << c.what << ": drawing changes no value";
  }
}

TEST(ScreenDisplay, ValueIsCutAtColumn80) {
  // A field placed past the line's end by hand (the loader never does this)
  // shows only what lies on the line.
  ScreenHarness h;
  h.load(definition({",2,70,false,false,false,false,false,2,70,5,4,false,_,false,true"}));
  FieldDef& def = h.item(1);
  def.fieldColumn = 75;
  def.fieldWidth = 10;
  // Nine characters from column 75 would end in column 83 and the field in column 84. Only columns
  // 75 to 80 exist, which leaves six characters and no room for pads.
  def.valueLength = 9;
  std::copy_n("ABCDEF", 6, &h.screen().text.at(2, 75));
  SCDFLD(h.lib, 1, 1);
  EXPECT_EQ(h.output(), "ABCDEF");
}

// The items cover a reversed title, a text with its field right behind it in column 3 + 12 = 15, a
// field without text, and a text with two attributes.
const std::string kForm = definition({
    "KARVEN,1,30,false,false,true,false,true,false",
    "Output file:,5,3,false,false,false,false,false,5,15,4,4,false,_,true,true",
    ",9,20,false,false,false,false,false,9,20,3,2,true,*,false,true",
    "Status,23,1,true,false,false,true,true,false",
});

TEST(ScreenDisplay, WholeScreenOnEachTerminal) {
  struct Case {
    TerminalType type;
    std::string expected;
  };
  // The order is the same on each type: clear, items by number, messages, cursor to the top left.
  // VT52 and ADM send row and column as characters, each plus 31, so row 24, column 45 becomes
  // "7L". VT100 combines attributes, VT52 sends one of the two asked for (bold before blink,
  // reverse before blink), and ADM sends neither attributes nor resets.
  const Case cases[] = {
      {kVT100,
       "\e[1;1H\e[2J"
       "\e[1;30H\e[7mKARVEN\e[0m"
       "\e[5;3HOutput file:\e[0mab__"
       "\e[9;20H*7 "
       "\e[23;1H\e[1;5mStatus\e[0m"
       "\e[24;45H\e[5;7m End of File \e[0m"
       "\e[1;1H"},
      {kVT52,
       "\eH\eJ"
       "\eY =\ep"
       "KARVEN\e)\eO\eq"
       "\eY$\"Output file:\e)\eO\eqab__"
       "\eY(3*7 "
       "\eY6 \e(Status\e)\eO\eq"
       "\eY7L\ep End of File \e)\eO\eq"
       "\eY  "},
      {kADM,
       "\x1A\e=  "
       "\e= =KARVEN"
       "\e=$\"Output file:ab__"
       "\e=(3*7 "
       "\e=6 Status"
       "\e=7L End of File "
       "\e=  "},
  };
  for (const Case& c : cases) {
    ScreenHarness h(c.type);
    h.load(kForm);
    setValue(h, 2, "ab");
    // Right-justified in a field of 3 with pad "*": the leading blank is drawn as the pad and the
    // trailing one stays, giving "*7 ".
    setValue(h, 3, " 7 ");
    putMessage(h.lib, 1, " End of File ", 24, 45, true, true);
    SCDSCN(h.lib, 1);
    EXPECT_EQ(visible(h.output()), visible(c.expected)) << "type " << c.type;
    EXPECT_EQ(h.lib.state.displayedScreen, 1);
  }
}

TEST(ScreenDisplay, ScreenShowsTheTextAsItStandsNow) {
  // Texts come from the screen text, not from the definition file.
  ScreenHarness h;
  h.load(definition({"Title,2,2,false,false,false,false,true,false"}));
  // The title starts in column 2, so column 3 holds its second letter.
  h.screen().text.at(2, 3) = 'I';
  SCDPFD(h.lib, 1, 1);
  EXPECT_EQ(visible(h.output()), visible("\e[2;2HTItle\e[0m"));
}

TEST(ScreenDisplay, EmptyScreenStillShowsMessages) {
  ScreenHarness h;
  // Only the version line: the screen has no items but counts as loaded, so it is cleared, gets
  // its messages in slot order and becomes the displayed one.
  h.load("V2\r\n");
  putMessage(h.lib, 3, "Ready", 24, 1, false, false);
  putMessage(h.lib, 9, "Last", 20, 5, false, true);
  SCDSCN(h.lib, 1);
  EXPECT_EQ(visible(h.output()),
            visible("\e[1;1H\e[2J\e[24;1HReady\e[0m\e[20;5H\e[7mLast\e[0m\e[1;1H"));
  EXPECT_EQ(h.lib.state.displayedScreen, 1);
}

TEST(ScreenDisplay, FieldValuesAloneAreRedrawnEachAtItsPlace) {
  ScreenHarness h;
  h.load(kForm);
  setValue(h, 2, "abcd");
  putMessage(h.lib, 1, "Msg", 24, 45, false, false);
  SCDDTA(h.lib, 1);
  // Neither the item texts nor the message in slot 1 are sent. Every field gets its own cursor
  // move, and the one without a value shows its three pads.
  EXPECT_EQ(visible(h.output()), visible("\e[5;15Habcd\e[9;20H***"));
  EXPECT_EQ(h.lib.state.displayedScreen, 0) << "only a whole drawing makes the screen displayed";
}

TEST(ScreenDisplay, MessageSlots) {
  ScreenHarness h;
  // 1, 5 and 9 are slots that hold nothing; 0, 10 and -1 are no slots at all, and asking to draw
  // them raises no error message.
  for (std::int32_t slot : {1, 5, 9, 0, 10, -1}) SCDMSG(h.lib, slot);
  EXPECT_EQ(h.output(), "") << "empty and unknown slots draw nothing";

  putMessage(h.lib, 2, "Bold", 12, 40, false, false);
  // Set after putMessage, which has no parameters for these two.
  h.lib.messages.slot(2).bold = true;
  h.lib.messages.slot(2).underline = true;
  SCDMSG(h.lib, 2);
  EXPECT_EQ(visible(h.output()), visible("\e[12;40H\e[1;4mBold\e[0m"));
}

TEST(ScreenDisplay, RightJustifiedTextAtTheCursor) {
  struct Case {
    std::string text;
    bool rightJustify;
    std::int32_t length;
    std::string expected;
  };
  // The text is cut to the length first and then its leading blanks become pads: "   12   " with
  // length 4 is "   1" and goes out as "...1". A length of 0 or less sends nothing.
  const Case cases[] = {
      {"   12   ", true, 8, "...12   "}, {"   12   ", false, 8, "   12   "},
      {"   12   ", true, 4, "...1"},     {"   12   ", true, 0, ""},
      {"   12   ", true, -2, ""},        {"        ", true, 8, "........"},
  };
  for (const Case& c : cases) {
    ScreenHarness h;
    SCDTXT(h.lib, c.text, c.rightJustify, c.length, '.');
    EXPECT_EQ(h.output(), c.expected) << "\"" << c.text << "\" length " << c.length;
  }
}

TEST(ScreenDisplay, ItemsOutsideTheScreenDrawNothing) {
  ScreenHarness h;
  h.load(kForm);
  // The form has four items, so 5 is the first number past the end.
  for (std::int32_t item : {0, 5, 56, -3}) {
    SCDPFD(h.lib, 1, item);
    SCDFLD(h.lib, 1, item);
  }
  // Screen 2 was never loaded, though item 1 would be drawn on screen 1.
  SCDPFD(h.lib, 2, 1);
  SCDDTA(h.lib, 2);
  EXPECT_EQ(h.output(), "");
}

}  // namespace
}  // namespace karven::test_support
