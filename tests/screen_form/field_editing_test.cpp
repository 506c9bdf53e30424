// Key by key editing of one field: what is echoed, where the cursor goes,
// what the work copy and the entry position become, and the exit codes.
#include "screen/field_editing.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/screen_form/test_form.h"

namespace karven::test_support {
namespace {

using enum FieldExit;

// Keys go to one field through a KeyRun, and the tests compare the echo, the exit code of each
// key, the entry position and the work copy with written-out expectations. Most tests add a field
// to a TestForm, store an old value where one is needed, and then start the run, whose press()
// returns what the new keys wrote. The entry position separates the value being entered from old
// text still standing to its right in the work copy. The recall tests also need saved copies taken
// before the field is emptied, and the last tests call the justifying and erasing routines
// directly.
const std::string kRefusal = kBell + at(24, 1) + kRefusedCharacterMessage;

// Takes the definition by value, so a case table can wrap field(...) inline and gets a changed
// copy back.
FieldDef holding(FieldDef f) {
  f.holdWhenFull = true;
  return f;
}

// One exit code is listed per key, so the two lengths must match. The final position and value are
// not listed, because the test works them out from the width and the keys.
struct FillCase {
  const char* name;
  FieldDef def;
  std::string keys;
  std::string echoed;
  std::vector<FieldExit> exitCodes;
};

// A field of five at column 10 covers 10 to 14, so the fifth echo leaves the cursor in column 15
// and holding needs one Left to return to 14. At column 75 the cursor ends in column 80 and still
// has to step back to 79. At column 76 the last character lands in column 80, where the cursor
// stays, so a Left there would put it one position too far back.
TEST(FieldEditingTest, TypingFillsTheFieldAndEndsOrHoldsIt) {
  const FillCase cases[] = {
      {"left when full", field(5, 10, 5), "ABCDE", "ABCDE", {Stay, Stay, Stay, Stay, Full}},
      {"held when full", holding(field(5, 10, 5)), "ABCDE", "ABCDE" + kLeft,
       {Stay, Stay, Stay, Stay, Stay}},
      {"a sixth key only rings", holding(field(5, 10, 5)), "ABCDEF", "ABCDE" + kLeft + kBell,
       {Stay, Stay, Stay, Stay, Stay, Stay}},
      // The terminal leaves the cursor on column 80 itself.
      {"held in column 80", holding(field(5, 76, 5)), "ABCDEF", "ABCDE" + kBell,
       {Stay, Stay, Stay, Stay, Stay, Stay}},
      {"held in column 79", holding(field(5, 75, 5)), "ABCDE", "ABCDE" + kLeft,
       {Stay, Stay, Stay, Stay, Stay}},
      {"one wide", field(5, 10, 1), "Q", "Q", {Full}},
  };
  for (const FillCase& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(c.def);
    KeyRun run(form, item);
    EXPECT_EQ(visible(run.press(c.keys)), visible(c.echoed)) << c.name;
    EXPECT_EQ(run.exitCodes, c.exitCodes) << c.name;
    // The position counts entered characters and not the cursor's place: a held full field has
    // position 5 while the cursor stands on the fifth character. A rejected sixth key must not
    // raise it.
    EXPECT_EQ(run.pos, c.def.fieldWidth) << c.name;
    // Cutting the keys at the width drops the rejected sixth one, so ABCDEF is expected as ABCDE.
    EXPECT_EQ(run.value(), c.keys.substr(0, static_cast<std::size_t>(c.def.fieldWidth))) << c.name;
  }
}

// The work copy starts with the stored text, and the value is its part before the entry position.
// After x it holds xBCDEF with position 1, so the value is x. Two Rights raise the position to 3,
// and the value becomes xBC without B or C being typed.
TEST(FieldEditingTest, TypingOverwritesAndRightTakesOldTextIntoTheValue) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 6));
  form.setValue(item, "ABCDEF");
  KeyRun run(form, item);

  EXPECT_EQ(visible(run.press("x")), "x");
  EXPECT_EQ(run.value(), "x");
  EXPECT_EQ(visible(run.press(keys({kCtrlL, kCtrlL}))), visible(kRight + kRight));
  EXPECT_EQ(run.value(), "xBC");
  EXPECT_EQ(run.exitCode, Stay);
  EXPECT_EQ(form.stored(item), "ABCDEF") << "nothing is stored while editing";
}

struct RightCase {
  const char* name;
  FieldDef def;
  std::string moves;  // of six Right keys on a five-wide field holding text
  std::vector<FieldExit> exitCodes;
};

// Each Right takes one old character into the value, so the fifth fills the field just as a typed
// character would. It ends an ordinary field with Full, while a held one stays and steps the
// cursor back unless it stands in column 80. The sixth finds no room and rings, with exit code
// Stay even after the earlier Full.
TEST(FieldEditingTest, RightToTheEndOfTheField) {
  const std::string five = kRight + kRight + kRight + kRight + kRight;
  const RightCase cases[] = {
      {"left when full", field(5, 10, 5), five + kBell, {Stay, Stay, Stay, Stay, Full, Stay}},
      {"held when full", holding(field(5, 10, 5)), five + kLeft + kBell,
       {Stay, Stay, Stay, Stay, Stay, Stay}},
      {"held in column 80", holding(field(5, 76, 5)), five + kBell,
       {Stay, Stay, Stay, Stay, Stay, Stay}},
  };
  for (const RightCase& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(c.def);
    form.setValue(item, "VWXYZ");
    KeyRun run(form, item);
    EXPECT_EQ(visible(run.press(std::string(6, kCtrlL))), visible(c.moves)) << c.name;
    EXPECT_EQ(run.exitCodes, c.exitCodes) << c.name;
    EXPECT_EQ(run.value(), "VWXYZ") << c.name;
  }
}

// The field is held so that it can be full and still take keys. The first half presses keys at
// position 0, the second half after XYZ has filled all three positions.
TEST(FieldEditingTest, KeysThatCannotActOnlyRingTheBell) {
  TestForm form;
  const std::int32_t item = form.add(holding(field(5, 10, 3)));
  form.setValue(item, "abc");
  KeyRun run(form, item);

  EXPECT_EQ(visible(run.press(keys({kBs}))), visible(kBell)) << "Left at the start";
  EXPECT_EQ(visible(run.press(keys({kDel}))), visible(kBell)) << "Rubout at the start";
  // The sequence is swallowed whole: one bell, and the X is not entered as a character.
  EXPECT_EQ(visible(run.press("\x1b[X")), visible(kBell)) << "a sequence not in the map";
  EXPECT_EQ(run.pos, 0);
  run.press("XYZ");
  EXPECT_EQ(visible(run.press(keys({kCtrlL}))), visible(kBell)) << "Right on a full field";
  EXPECT_EQ(visible(run.press("Q")), visible(kBell)) << "a character with no room";
  // With room left this key would be refused with a message on the error line. The lack of room is
  // decided first, so it rings and leaves the error line free.
  EXPECT_EQ(visible(run.press(std::string("\x03"))), visible(kBell)) << "no meaning, no room";
  EXPECT_EQ(run.value(), "XYZ");
  EXPECT_FALSE(form.lib.state.errorLineInUse);
  for (FieldExit code : run.exitCodes) EXPECT_EQ(code, Stay);
}

// After ABC the hold has already moved the cursor back onto C. The first Left therefore just
// lowers the position from 3 to 2 and writes nothing, and the second moves the cursor onto B. That
// is why two Lefts are expected for three steps back in all.
TEST(FieldEditingTest, LeftStepsBackAndTheNextKeyReplacesTheCharacter) {
  TestForm form;
  const std::int32_t item = form.add(holding(field(5, 10, 3)));
  KeyRun run(form, item);
  // On the full field the cursor stands on the last position already.
  EXPECT_EQ(visible(run.press("ABC" + keys({kBs, kBs}) + "x")),
            visible("ABC" + kLeft + kLeft + "x"));
  EXPECT_EQ(run.value(), "Ax");
  // Stepping back does not blank what lies to the right: C stays in the work copy, though the
  // value ends before it.
  EXPECT_EQ(std::string(run.workText.view().substr(0, 3)), "AxC");
}

struct RuboutCase {
  const char* name;
  FieldDef def;
  std::string keys;
  std::string echoed;
  std::int32_t pos;
  std::string work;  // the field's part of the work copy
};

// Rubout normally writes Left, the pad and Left again, since writing the pad moves the cursor on.
// On a full held field the cursor is already on the last character, so the first Left is left out.
// In column 80 the pad does not move the cursor either, so the pad is all that is written. The
// display gets the pad character while the work copy gets a blank.
TEST(FieldEditingTest, RuboutErasesTheLastCharacter) {
  const RuboutCase cases[] = {
      {"after two", field(5, 10, 6), "AB" + keys({kDel}), "AB" + kLeft + "_" + kLeft, 1,
       "A     "},
      {"twice", field(5, 10, 6), "AB" + keys({kDel, kDel}),
       "AB" + kLeft + "_" + kLeft + kLeft + "_" + kLeft, 0, "      "},
      {"on a full field", holding(field(5, 10, 3)), "ABC" + keys({kDel}) + "Z",
       "ABC" + kLeft + "_" + kLeft + "Z" + kLeft, 3, "ABZ"},
      {"on a full field in column 80", holding(field(5, 78, 3)), "ABC" + keys({kDel}) + "Z",
       "ABC_Z", 3, "ABZ"},
  };
  for (const RuboutCase& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(c.def);
    KeyRun run(form, item);
    EXPECT_EQ(visible(run.press(c.keys)), visible(c.echoed)) << c.name;
    EXPECT_EQ(run.pos, c.pos) << c.name;
    EXPECT_EQ(std::string(run.workText.view().substr(0, c.work.size())), c.work) << c.name;
  }
}

TEST(FieldEditingTest, RefusalStaysOnTheErrorLineUntilTheNextAcceptedCharacter) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 6, FieldKind::Numerals));
  KeyRun run(form, item);

  EXPECT_EQ(visible(run.press("1A")), visible("1" + kRefusal + at(5, 11)));
  EXPECT_TRUE(form.lib.state.errorLineInUse);
  // Moving and refused keys leave the text up.
  EXPECT_EQ(visible(run.press(keys({kBs}))), visible(kLeft));
  EXPECT_EQ(visible(run.press("\x03")), visible(kRefusal + at(5, 10)));
  // This byte lies outside seven-bit ASCII and is negative where char is signed, so it checks that
  // such a value is refused like a control character.
  EXPECT_EQ(visible(run.press("\x80")), visible(kRefusal + at(5, 10)));
  EXPECT_TRUE(form.lib.state.errorLineInUse);

  // Erasing the error line moves the cursor away, so it has to be put back in column 10 before the
  // 7 is echoed.
  EXPECT_EQ(visible(run.press("7")), visible(kEraseErrorLine + at(5, 10) + "7"));
  EXPECT_FALSE(form.lib.state.errorLineInUse);
  EXPECT_EQ(run.value(), "7");
  EXPECT_EQ(visible(run.press("8")), "8") << "erased once only";
}

// Even a blank is refused for these kinds. Keys that leave the field are handled apart from the
// character check, otherwise the operator could not get out of such a field.
TEST(FieldEditingTest, KindsOutsideTheTableRefuseEveryCharacter) {
  for (std::int32_t kind : {0, 6, 99}) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 4, static_cast<FieldKind>(kind)));
    KeyRun run(form, item);
    EXPECT_EQ(visible(run.press("A")), visible(kRefusal + at(5, 10))) << kind;
    EXPECT_EQ(visible(run.press(" ")), visible(kRefusal + at(5, 10))) << kind;
    run.press(keys({kCr}));
    EXPECT_EQ(run.exitCode, Next) << "control keys still work, kind " << kind;
  }
}

// The table mixes control characters, escape sequences and pairs that begin with a NUL byte. The
// pairs are built from a character list, because a string made from a plain literal would end at
// the NUL.
TEST(FieldEditingTest, KeysThatEndTheVisit) {
  struct Case {
    std::string keys;
    FieldExit exitCode;
  };
  const Case cases[] = {
      {keys({kCr}), Next},      {"\n", Next},           {keys({kCtrlK}), Previous},
      {keys({kCtrlB}), First},  {keys({kCtrlE}), Abandon}, {keys({kCtrlF}), Finish},
      {"\x1b[A", Previous},     {"\x1b[B", Next},        {"\x1bOP", Finish},
      {"\x1bOR", Previous},     {"\x1bOS", Next},        {std::string{'\0', 72}, Previous},
      {std::string{'\0', 80}, Next},
  };
  for (const Case& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 4));
    KeyRun run(form, item);
    run.press("AB");
    // A leaving key echoes nothing here. Padding and justifying the value belong to the visit
    // around the key loop.
    EXPECT_EQ(visible(run.press(c.keys)), "") << visible(c.keys);
    EXPECT_EQ(run.exitCode, c.exitCode) << visible(c.keys);
    EXPECT_EQ(run.value(), "AB") << visible(c.keys);
  }
}

// The same five keys must give the same position on each terminal, with different bytes. AB puts
// the cursor in column 12, Left in 11, Rubout blanks column 10 and stays there, and Right returns
// to 11.
TEST(FieldEditingTest, SameEditsOnEachTerminalType) {
  auto adm = [](std::int32_t row, std::int32_t column) {
    // Row and column are each sent as one character, offset by 31: row 5 and column 11 become the
    // codes 36 and 42, which are $ and *.
    return std::string{'\x1b', '=', static_cast<char>(row + 31), static_cast<char>(column + 31)};
  };
  struct Case {
    TerminalType terminal;
    std::string echoed;
  };
  // The VT52 literals are split after the escape because C and D are hexadecimal digits and would
  // otherwise be read as part of the \x escape. The ADM case expects a full cursor address where
  // the other two send a short relative move.
  const Case cases[] = {
      {kVT100, "AB" + kLeft + kLeft + "_" + kLeft + kRight},
      {kVT52, "AB\x1b" "D\x1b" "D_\x1b" "D\x1b" "C"},
      {kADM, "AB" + adm(5, 11) + adm(5, 10) + "_" + adm(5, 10) + adm(5, 11)},
  };
  for (const Case& c : cases) {
    TestForm form(c.terminal);
    const std::int32_t item = form.add(field(5, 10, 6));
    KeyRun run(form, item);
    // Type two, Left, Rubout, Right.
    EXPECT_EQ(visible(run.press("AB" + keys({kBs, kDel, kCtrlL}))), visible(c.echoed))
        << "terminal " << c.terminal;
    EXPECT_EQ(run.pos, 1);
  }
}

// How much follows an escape depends on the terminal. On the VT52 the escape takes the X with it,
// one bell sounds and A is entered. On the ADM the escape stands alone, so the bracket after it is
// an ordinary character.
TEST(FieldEditingTest, EscapeOnVt52AndAdmReadsWhatTheTerminalSends) {
  TestForm vt52(kVT52);
  KeyRun onVt52(vt52, vt52.add(field(5, 10, 6)));
  EXPECT_EQ(visible(onVt52.press("\x1bXA")), visible(kBell + "A")) << "ESC and one key";

  TestForm adm(kADM);
  KeyRun onAdm(adm, adm.add(field(5, 10, 6)));
  EXPECT_EQ(visible(onAdm.press("\x1b[")), visible(kBell + "[")) << "ESC alone";
  EXPECT_EQ(onAdm.value(), "[");
}

// Saved copies as a form access takes them: the values before this access.
void saveForm(TestForm& form) {
  ScreenSlot& slot = form.lib.table.screen(kScreen);
  form.lib.table.savedText = slot.text;
  // Items count from 1 and the saved lengths from 0, so item 1 has its length at index 0. The
  // length is saved beside the text because trailing blanks in the text do not show where a value
  // ended.
  for (std::int32_t i = 1; i <= slot.itemCount; ++i) {
    form.lib.table.savedValueLength[static_cast<std::size_t>(i - 1)] = slot.item(i).valueLength;
  }
}

// Recall writes the saved value over the empty field, sets the position to its saved length and
// leaves with Next. Leading blanks of a justified value count, so three blanks and 42 give
// position 5 and show as pads. An empty saved value is no error: nothing is written and the field
// is still left.
TEST(FieldEditingTest, RecallFieldBringsBackThePreviousValueInANewEntry) {
  FieldDef right = field(6, 10, 5, FieldKind::Numerals, '.');
  right.rightJustify = true;
  struct Case {
    const char* name;
    FieldDef def;
    std::string previous;
    std::string keys;
    std::string echoed;
    FieldExit exitCode;
    std::int32_t pos;
  };
  const Case cases[] = {
      {"TAB", field(5, 10, 6), "HELLO", keys({kTab}), "HELLO", Next, 5},
      {"PF2", field(5, 10, 6), "HELLO", "\x1bOQ", "HELLO", Next, 5},
      {"right-justified", right, "   42", keys({kTab}), "...42", Next, 5},
      {"an empty previous value", field(5, 10, 6), "", keys({kTab}), "", Next, 0},
  };
  for (const Case& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(c.def);
    // The order matters: the old value has to be stored and saved before the field is emptied, or
    // the saved copy would be empty too.
    form.setValue(item, c.previous);
    saveForm(form);
    form.setValue(item, "");  // a new entry shows the field empty
    KeyRun run(form, item, /*newEntry=*/true);
    EXPECT_EQ(visible(run.press(c.keys)), visible(c.echoed)) << c.name;
    EXPECT_EQ(run.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(run.pos, c.pos) << c.name;
    EXPECT_EQ(run.value(), c.previous.substr(0, static_cast<std::size_t>(c.pos))) << c.name;
  }
}

// Two conditions are tested apart: an untouched field outside a new entry, and a new entry in
// which one character has been typed. Either is enough to turn both recall keys into a bell.
TEST(FieldEditingTest, RecallKeysOnlyRingOutsideANewEntryOrAfterTyping) {
  for (bool newEntry : {false, true}) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 6));
    form.setValue(item, "HELLO");
    saveForm(form);
    KeyRun run(form, item, newEntry);
    if (newEntry) run.press("x");
    // A copy of the whole screen text, so that a recall reaching some other field would show as
    // well.
    const ScreenText before = form.lib.table.screen(kScreen).text;
    EXPECT_EQ(visible(run.press(keys({kTab}))), visible(kBell)) << newEntry;
    EXPECT_EQ(visible(run.press(keys({kCtrlD}))), visible(kBell)) << newEntry;
    EXPECT_EQ(run.exitCode, Stay);
    EXPECT_EQ(run.pos, newEntry ? 1 : 0);
    EXPECT_TRUE(form.lib.table.screen(kScreen).text == before);
  }
}

// The fields are redrawn in item order, the text between them is not, and the cursor returns to
// the field being visited. Stored text and lengths change at once, but the open work copy keeps XY
// and the position stays 0.
TEST(FieldEditingTest, RecallFormRestoresEveryFieldAndStaysInTheField) {
  TestForm form;
  const std::int32_t first = form.add(field(5, 10, 6));
  form.add(textItem(7, 1, 4), "Note");
  const std::int32_t second = form.add(field(8, 10, 4, FieldKind::Printable, '.'));
  form.setValue(first, "ALPHA");
  form.setValue(second, "BETA");
  saveForm(form);
  form.setValue(first, "");
  form.setValue(second, "XY");

  KeyRun run(form, second, /*newEntry=*/true);
  EXPECT_EQ(visible(run.press(keys({kCtrlD}))),
            visible(at(5, 10) + "ALPHA_" + at(8, 10) + "BETA" + at(8, 10)));
  EXPECT_EQ(run.exitCode, Stay);
  EXPECT_EQ(run.pos, 0);
  EXPECT_EQ(form.stored(first), "ALPHA ");
  EXPECT_EQ(form.item(first).valueLength, 5);
  EXPECT_EQ(form.stored(second), "BETA");
  EXPECT_EQ(form.item(second).valueLength, 4);
  EXPECT_EQ(std::string(run.workText.view().substr(0, 4)), "XY  ") << "the visit goes on";
}

// The screen is drawn from stored values, which do not yet include what is being typed, so the
// work copy is drawn over it afterwards. The cursor then goes to the entry position: column 12
// after AB, but 15 and not 16 when six characters fill a held field.
TEST(FieldEditingTest, RedrawDrawsTheScreenAndTheValueBeingEntered) {
  // The whole screen: one field, no text, empty.
  const std::string screen = kClear + at(5, 10) + "______" + at(1, 1);
  struct Case {
    const char* name;
    FieldDef def;
    std::string typed;
    std::string drawn;
  };
  const Case cases[] = {
      {"after typing", field(5, 10, 6), "AB", screen + at(5, 10) + "AB____" + at(5, 12)},
      {"before typing", field(5, 10, 6), "", screen + at(5, 10)},
      // A held full field keeps the cursor on its last position.
      {"full", holding(field(5, 10, 6)), "ABCDEF", screen + at(5, 10) + "ABCDEF" + at(5, 15)},
  };
  for (const Case& c : cases) {
    // Both control characters must give the same redraw.
    for (char key : {kCtrlA, '\x12'}) {
      TestForm form;
      const std::int32_t item = form.add(c.def);
      KeyRun run(form, item);
      run.press(c.typed);
      EXPECT_EQ(visible(run.press(std::string(1, key))), visible(c.drawn)) << c.name;
      EXPECT_EQ(run.exitCode, Stay);
      EXPECT_EQ(form.lib.state.displayedScreen, kScreen);
    }
  }
}

// Unlike the editing keys, this one writes to the stored value during the visit, so the old HELLO
// is gone as well as the typed X. SameField asks for a fresh visit of the same field.
TEST(FieldEditingTest, ClearFieldEmptiesTheStoredValueAtOnce) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 6));
  form.setValue(item, "HELLO");
  KeyRun run(form, item);
  run.press("X");
  EXPECT_EQ(visible(run.press(keys({kCtrlU}))), visible(at(5, 10) + "______" + at(5, 10)));
  EXPECT_EQ(run.exitCode, SameField);
  EXPECT_EQ(run.pos, 0);
  // All 80 positions of the work copy are blanked, not just the six of the field.
  EXPECT_EQ(std::string(run.workText.view()), std::string(80, ' '));
  EXPECT_EQ(form.stored(item), "      ");
  EXPECT_EQ(form.item(item).valueLength, 0);
}

// The value moves right by the width less the position, here 5 - 2 = 3, and the position becomes
// the width. The freed places are blanks in the work copy and pads on the display.
TEST(FieldEditingTest, RightJustificationMovesTheValueToTheEnd) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 5, FieldKind::Numerals, '.'));
  WorkText work("42");
  std::int32_t pos = 2;
  SCJUST(form.lib, kScreen, item, work, pos);
  EXPECT_EQ(visible(form.console.takeOutput()), visible(at(5, 10) + "...42"));
  // Six characters are compared, one more than the width, to show that nothing is shifted past the
  // end of the field.
  EXPECT_EQ(std::string(work.view().substr(0, 6)), "   42 ");
  EXPECT_EQ(pos, 5);

  work.assign(" 7");  // its own leading blank shows as a pad too
  // The call before left the position at 5, so it must be set again to match the new text.
  pos = 2;
  SCJUST(form.lib, kScreen, item, work, pos);
  EXPECT_EQ(visible(form.console.takeOutput()), visible(at(5, 10) + "....7"));

  work.assign("12345");
  pos = 5;
  SCJUST(form.lib, kScreen, item, work, pos);
  EXPECT_EQ(form.console.takeOutput(), "") << "a full value stays";
  EXPECT_EQ(std::string(work.view().substr(0, 5)), "12345");
}

TEST(FieldEditingTest, ErasingTheFieldAndTheErrorLine) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 3, FieldKind::Printable, '*'));
  form.setValue(item, "abc");
  SCEFLD(form.lib, kScreen, item);
  EXPECT_EQ(visible(form.console.takeOutput()), visible(at(5, 10) + "***" + at(5, 10)));
  EXPECT_EQ(form.stored(item), "abc") << "only the display";

  SCEMSG(form.lib);
  EXPECT_EQ(form.console.takeOutput(), "") << "nothing on the error line";
  // The flag alone decides whether anything is erased, so the test sets it without writing a
  // message first.
  form.lib.state.errorLineInUse = true;
  SCEMSG(form.lib);
  EXPECT_EQ(visible(form.console.takeOutput()), visible(kEraseErrorLine));
  EXPECT_FALSE(form.lib.state.errorLineInUse);
}

// From column 79 just two of the six positions fit, and they act as the whole width. B fills the
// field in column 80, so no Left follows, and C finds no room. Clearing stores two blanks.
TEST(FieldEditingTest, AFieldRunningPastColumn80IsCutAtTheLine) {
  TestForm form;
  const std::int32_t item = form.add(holding(field(5, 79, 6)));
  KeyRun run(form, item);
  EXPECT_EQ(visible(run.press("ABC")), visible("AB" + kBell));
  EXPECT_EQ(run.pos, 2);
  run.press(keys({kCtrlU}));
  EXPECT_EQ(form.stored(item), "  ");
}

}  // namespace
}  // namespace karven::test_support
