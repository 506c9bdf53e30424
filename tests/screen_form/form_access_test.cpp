// Running a whole form: the start, moving between fields, finishing,
// abandoning, the fatal start and a second access.
#include "screen/form_access.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/screen_loader.h"
#include "tests/screen_form/test_form.h"

namespace karven::test_support {
namespace {

// A whole form is run from scripted keys, from its first drawing to a finish or an abandon, and
// the output, the quit flag and the stored values are checked. A test adds its items, calls load()
// to register the screen, may install a validation routine and then calls access(), which runs
// SCFACC. The form loop stores accepted values, moves between items, and on a finish looks for
// critical fields still empty. Values and lengths are saved at the start of each access, for
// abandon and for the recall keys. The displayed screen number is kept between accesses and
// decides how much the next one draws.
struct Access {
  bool quit = false;
  std::string output;
};

// Output from setup or an earlier access is dropped first, so the result covers this access alone.
// All keys are queued beforehand, so a script has to contain the key that ends the form.
Access access(TestForm& form, std::string_view script, std::int32_t startField = 1,
              bool newEntry = false) {
  Access a;
  form.console.takeOutput();
  form.console.addInput(script);
  SCFACC(form.lib, kScreen, startField, newEntry, a.quit);
  a.output = form.console.takeOutput();
  EXPECT_EQ(form.console.inputLeft(), 0u) << "the form ends on its last key";
  return a;
}

// Cuts at the stored length and does not strip blanks. Leading blanks of a justified value are
// kept, and a field of length 0 gives an empty string even when old text is still stored.
std::string trimmedValue(const TestForm& form, std::int32_t item) {
  return form.stored(item).substr(0, static_cast<std::size_t>(form.item(item).valueLength));
}

// The first access clears the screen, prints the message and sets loadFailed. From then on the
// flag alone refuses the form, so the later load changes nothing and the second access is silent.
TEST(FormAccessTest, AScreenNeverLoadedIsFatalForEveryLaterAccess) {
  TestForm form;
  form.add(field(3, 10, 4));  // in the table, but not registered
  const Access first = access(form, "");
  EXPECT_TRUE(first.quit);
  EXPECT_EQ(visible(first.output), visible(kClear + "\r\n" + kScreenNotLoadedMessage + "\r\n"));
  // The view leaves out the terminating NUL, so 75 is the visible length, which fits on one line
  // of 80 columns.
  EXPECT_EQ(std::string_view(kScreenNotLoadedMessage).size(), 75u);
  EXPECT_TRUE(form.lib.state.loadFailed);

  form.load();  // too late: the failure is latched
  const Access second = access(form, "");
  EXPECT_TRUE(second.quit);
  EXPECT_EQ(second.output, "");
}

TEST(FormAccessTest, AFailedLoadRefusesTheFormSilently) {
  TestForm form;
  form.add(field(3, 10, 4));
  form.load();
  // Set by hand after a good load, to show that the flag is enough to refuse the form and that no
  // message is printed for it.
  form.lib.state.loadFailed = true;
  const Access a = access(form, "");
  EXPECT_TRUE(a.quit);
  EXPECT_EQ(a.output, "");
}

// Both the profile and the flag are reset, so the access finds no terminal type at all and has to
// select one before it draws. The output then uses VT100 sequences.
TEST(FormAccessTest, WithoutATerminalTypeTheFormRunsOnVt100) {
  TestForm form;
  form.lib.monitor = MonitorProfile{};
  form.lib.state.monitorSet = false;
  form.add(field(3, 10, 4));
  form.load();
  const Access a = access(form, keys({kCtrlF}));
  EXPECT_FALSE(a.quit);
  EXPECT_TRUE(form.lib.state.monitorSet);
  EXPECT_EQ(form.lib.monitor.monitorType, kVT100);
  EXPECT_EQ(visible(a.output), visible(kClear + at(3, 10) + "____" + at(1, 1) + at(3, 10)));
}

// A refused type clears monitorSet but leaves the VT52 profile in place. The access must tell this
// from having no type at all, or it would fall back to VT100 and send sequences the terminal does
// not know.
TEST(FormAccessTest, ARefusedTypeLeavesTheTypeSelectedBeforeInForce) {
  TestForm form(kVT52);
  bool error = false;
  SCSET(form.lib, static_cast<TerminalType>(7), error);
  ASSERT_TRUE(error);
  ASSERT_FALSE(form.lib.state.monitorSet);
  form.add(field(3, 10, 4));
  form.load();
  const Access a = access(form, keys({kCtrlF}));
  EXPECT_FALSE(a.quit);
  EXPECT_EQ(form.lib.monitor.monitorType, kVT52);
  // A VT52 address is an escape, Y, and row and column offset by 31. Row 3 and column 10 become
  // the codes 34 and 41, a double quote and a closing bracket, and row 1 and column 1 become two
  // blanks.
  EXPECT_EQ(visible(a.output), visible("\x1bH\x1bJ\x1bY\")____\x1bY  \x1bY\")"));
}

// Display-only fields do not count as something to edit. If they did, the loop would pass from one
// to the next for good, since none of them reads a key.
TEST(FormAccessTest, AFormWithNothingToEditIsShownAndEndsAtOnce) {
  struct Case {
    const char* name;
    std::vector<FieldDef> items;
    std::string drawn;
  };
  const std::string title = at(1, 1) + "Title" + "\x1b[0m";
  const Case cases[] = {
      {"no items", {}, kClear + at(1, 1)},
      {"text only", {textItem(1, 1, 5)}, kClear + title + at(1, 1)},
      {"display-only fields",
       {textItem(1, 1, 5), field(3, 10, 2, FieldKind::DisplayOnly), field(4, 10, 2, FieldKind::DisplayOnly)},
       kClear + title + at(3, 10) + "__" + at(4, 10) + "__" + at(1, 1)},
  };
  for (const Case& c : cases) {
    TestForm form;
    for (const FieldDef& def : c.items) form.add(def, def.textOnly ? "Title" : "");
    form.load();
    const Access a = access(form, "");  // a key read would stop the test
    EXPECT_FALSE(a.quit) << c.name;
    EXPECT_EQ(visible(a.output), visible(c.drawn)) << c.name;
    EXPECT_EQ(form.lib.state.displayedScreen, kScreen) << c.name;
  }
}

// Items: 1 field A, 2 text, 3 field B, 4 display-only field, 5 text.
TestForm& navigationForm(TestForm& form) {
  // Item numbers follow the order of these calls, texts included, which is why the second field to
  // edit is item 3.
  form.add(field(3, 10, 3));
  form.add(textItem(4, 1, 4), "Note");
  form.add(field(5, 10, 3));
  form.add(field(6, 10, 3, FieldKind::DisplayOnly));
  form.add(textItem(7, 1, 4), "Tail");
  form.load();
  form.validateWith();
  return form;
}

// The form has five items, so 6 is the first number past the end, and numbers outside 1 to 5 start
// at item 1. Item 4 is passed on to item 5, a text, and the search wraps to item 1.
TEST(FormAccessTest, TheStartFieldAndItemsWithoutAField) {
  struct Case {
    std::int32_t startField;
    std::int32_t visited;
  };
  const Case cases[] = {
      {0, 1}, {-1, 1}, {6, 1}, {1000, 1}, {1, 1}, {3, 3},
      {2, 3},  // a text starts at the next field
      {5, 1},  // ... wrapping round
      {4, 1},  // a display-only field passes on to the next
  };
  for (const Case& c : cases) {
    TestForm form;
    navigationForm(form);
    // One typed character and a finish give a single validation call, whose item number tells
    // where the cursor was.
    access(form, "x" + keys({kCtrlF}), c.startField);
    ASSERT_EQ(form.calls.size(), 1u) << "start " << c.startField;
    EXPECT_EQ(form.calls[0].item, c.visited) << "start " << c.startField;
    EXPECT_EQ(trimmedValue(form, c.visited), "x") << "start " << c.startField;
  }
}

// Going back from item 1 wraps to the text in 5, then to the display-only field in 4, which must
// keep the backward direction for item 3 to be reached.
TEST(FormAccessTest, MovingBetweenFieldsWrapsAtBothEnds) {
  struct Case {
    const char* name;
    std::int32_t startField;
    std::string keys;
    std::string a;
    std::string b;
  };
  // Two fields can be edited, so seven Enters from the first end on the second, and the b belongs
  // to item 3. In the case of the full field the third character moves on by itself, so the b
  // needs no Enter before it.
  const Case cases[] = {
      {"next from the last field wraps to the first", 3, "b" + keys({kCr}) + "a" + keys({kCtrlF}),
       "a", "b"},
      {"down arrow likewise", 3, "\x1b[B" "a" + keys({kCtrlF}), "a", ""},
      {"previous from the first field wraps to the last", 1, keys({kCtrlK}) + "b" + keys({kCtrlF}),
       "", "b"},
      {"up arrow likewise", 1, "\x1b[A" "b" + keys({kCtrlF}), "", "b"},
      {"previous passes back over a text", 3, keys({kCtrlK}) + "a" + keys({kCtrlF}), "a", ""},
      {"a full field moves on", 1, "abc" "b" + keys({kCtrlF}), "abc", "b"},
      {"first field", 3, "b" + keys({kCtrlB}) + "a" + keys({kCtrlF}), "a", "b"},
      {"round and round", 1, std::string(7, kCr) + "b" + keys({kCtrlF}), "", "b"},
  };
  for (const Case& c : cases) {
    TestForm form;
    navigationForm(form);
    const Access a = access(form, c.keys, c.startField);
    EXPECT_FALSE(a.quit) << c.name;
    EXPECT_EQ(trimmedValue(form, 1), c.a) << c.name;
    EXPECT_EQ(trimmedValue(form, 3), c.b) << c.name;
  }
}

// Three finishes are needed for two critical fields: the first is refused for item 2, the second
// for item 3, and the third ends the form. Item 1 is empty too but not critical, so it does not
// hold up the finish.
TEST(FormAccessTest, FinishingGoesToEachEmptyCriticalFieldInTurn) {
  TestForm form;
  form.add(field(3, 10, 4));
  FieldDef critical = field(4, 10, 4);
  critical.critical = true;
  form.add(critical);
  // The same definition is used again with another row, so items 2 and 3 differ in nothing else.
  critical.fieldRow = 5;
  form.add(critical);
  form.load();
  form.validateWith();

  const Access a = access(form, keys({kCtrlF}) + "a" + keys({kCtrlF}) + "b" + keys({kCtrlF}));
  EXPECT_FALSE(a.quit);
  const std::string message = kBell + at(24, 1) + kCriticalFieldMessage;
  // The message is written before the cursor goes to the empty field, and it stays until a
  // character is accepted there. Its erasing moves the cursor, hence the second address before the
  // a and the b.
  EXPECT_EQ(visible(a.output),
            visible(kClear + at(3, 10) + "____" + at(4, 10) + "____" + at(5, 10) + "____" +
                    at(1, 1) +
                    at(3, 10) + message +                                         // item 1
                    at(4, 10) + kEraseErrorLine + at(4, 10) + "a___" + message +  // item 2
                    at(5, 10) + kEraseErrorLine + at(5, 10) + "b___"));           // item 3
  EXPECT_EQ(trimmedValue(form, 2), "a");
  EXPECT_EQ(trimmedValue(form, 3), "b");
  EXPECT_EQ(form.lib.state.displayedScreen, kScreen) << "a finished form stays drawn";
}

// The critical check looks at the value and not at whether the field can be edited. Each finish is
// therefore refused, the display-only field passes the cursor on, and item 1 reads the next key.
// Two finishes give two messages before the abandon ends the form.
TEST(FormAccessTest, AnEmptyCriticalDisplayOnlyFieldLeavesOnlyTheAbandonKey) {
  TestForm form;
  form.add(field(3, 10, 4));
  FieldDef shown = field(4, 10, 4, FieldKind::DisplayOnly);
  shown.critical = true;
  form.add(shown);
  form.load();
  form.validateWith();
  const Access a = access(form, keys({kCtrlF, kCtrlF, kCtrlE}));
  EXPECT_TRUE(a.quit);
  const std::string message = std::string(kCriticalFieldMessage);
  std::size_t count = 0;
  for (std::size_t p = a.output.find(message); p != std::string::npos;
       p = a.output.find(message, p + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 2u);
}

// The third Enter wraps to the first field, so all three changes are already stored when the
// abandon comes. In a new entry the restored lengths are 0, since the access started with empty
// fields, while the old text is still back in place.
TEST(FormAccessTest, AbandonRestoresTheValuesOfTheStartOfThisAccess) {
  for (bool newEntry : {false, true}) {
    TestForm form;
    for (std::int32_t row : {3, 4, 5}) form.add(field(row, 10, 4));
    form.load();
    form.validateWith();
    form.setValue(1, "one");
    form.setValue(2, "two");
    form.setValue(3, "six");
    const ScreenText before = form.lib.table.screen(kScreen).text;

    const Access a = access(form, "1" + keys({kCr}) + "2" + keys({kCr}) + "3" + keys({kCr, kCtrlE}),
                            1, newEntry);
    // Without three accepted changes, the comparison with the old text would prove nothing.
    ASSERT_EQ(form.calls.size(), 3u) << "three changes were accepted";
    EXPECT_TRUE(a.quit);
    EXPECT_TRUE(form.lib.table.screen(kScreen).text == before) << newEntry;
    for (std::int32_t item : {1, 2, 3}) {
      EXPECT_EQ(form.item(item).valueLength, newEntry ? 0 : 3) << newEntry;
    }
    // With no screen marked as displayed, the next access draws everything again.
    EXPECT_EQ(form.lib.state.displayedScreen, 0);
    // Guards the subtraction below: the sizes are unsigned, so a shorter output would wrap round
    // to a huge offset.
    ASSERT_GE(a.output.size(), kClear.size());
    EXPECT_EQ(visible(a.output.substr(a.output.size() - kClear.size())), visible(kClear));
  }
}

// After a finish the screen still counts as displayed, so the next access skips the clear and the
// title and draws the values. After an abandon the screen has been cleared, so the title is drawn
// again too. The start field is 2 because the title is item 1.
TEST(FormAccessTest, ASecondAccessRedrawsOnlyTheValuesAfterAFinish) {
  TestForm form;
  form.add(textItem(1, 1, 5), "Title");
  form.add(field(3, 10, 4));
  form.load();
  form.validateWith();

  access(form, "ab" + keys({kCtrlF}), 2);
  const Access again = access(form, keys({kCtrlF}), 2);
  EXPECT_EQ(visible(again.output), visible(at(3, 10) + "ab__" + at(3, 10)));

  access(form, keys({kCtrlE}), 2);
  const Access afterAbandon = access(form, keys({kCtrlF}), 2);
  EXPECT_EQ(visible(afterAbandon.output),
            visible(kClear + at(1, 1) + "Title\x1b[0m" + at(3, 10) + "ab__" + at(1, 1) +
                    at(3, 10)));
}

// The saved copy is taken anew by each access. The abandon undoes xyz, accepted in the second
// access, but goes back to the ab of the first and not to the empty field before it.
TEST(FormAccessTest, AnAbandonReturnsToValuesAcceptedInAnEarlierAccess) {
  TestForm form;
  form.add(field(3, 10, 4));
  form.load();
  form.validateWith();
  access(form, "ab" + keys({kCtrlF}));
  access(form, "xyz" + keys({kCr, kCtrlE}));
  EXPECT_EQ(trimmedValue(form, 1), "ab");
}

// A new entry sets the lengths to 0 and keeps the text, so the fields show empty while their old
// values can still be recalled. Field 2 is left untouched, so it ends with length 0 although its
// text is still stored.
TEST(FormAccessTest, ANewEntryStartsEmptyAndTheRecallKeysBringBackThePreviousValues) {
  TestForm form;
  form.add(field(3, 10, 4));
  form.add(field(4, 10, 4));
  form.load();
  form.validateWith();
  form.setValue(1, "one");
  form.setValue(2, "two");

  // TAB on the untouched first field, the second left as it stands.
  const Access a = access(form, keys({kTab, kCtrlF}), 1, /*newEntry=*/true);
  // Compares the start of the output alone: the clear, then two fields of one address and four
  // pads each. Both addresses have the same size, so the first is counted twice.
  EXPECT_EQ(visible(a.output.substr(0, kClear.size() + 2 * (at(3, 10).size() + 4))),
            visible(kClear + at(3, 10) + "____" + at(4, 10) + "____"))
      << "the fields show empty";
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(form.calls[0], (ValidatorCall{1, "one ", 3, true}));
  EXPECT_EQ(trimmedValue(form, 1), "one");
  EXPECT_EQ(form.item(2).valueLength, 0);
  EXPECT_EQ(form.stored(2), "two ") << "the text stays for a later recall";
}

// The key is pressed in field 2 and restores field 1 as well. The position stays 0, so the
// following finish counts as leaving without an entry and the routine is not called for either
// value.
TEST(FormAccessTest, RecallFormInANewEntryKeepsTheCursorInTheField) {
  TestForm form;
  form.add(field(3, 10, 4));
  form.add(field(4, 10, 4));
  form.load();
  form.validateWith();
  form.setValue(1, "one");
  form.setValue(2, "two");
  access(form, keys({kCtrlD, kCtrlF}), 2, /*newEntry=*/true);
  EXPECT_TRUE(form.calls.empty());
  EXPECT_EQ(trimmedValue(form, 1), "one");
  EXPECT_EQ(trimmedValue(form, 2), "two");
}

// A refusal and an emptied value both override the key that ended the visit. In the first case the
// finish is lost and the second one leaves an untouched field, so there is one call. In the second
// the Enter does not move on, so the c goes into field 1 and brings a second call.
TEST(FormAccessTest, WhatTheValidationRoutineAnswersDecidesWhatIsStored) {
  struct Case {
    const char* name;
    TestForm::Reply reply;
    std::string keys;  // in field 1 of width 5 holding "OLD"
    std::string stored;
    std::int32_t valueLength;
    std::size_t calls;
  };
  const Case cases[] = {
      // A refused finish is dropped: the operator has to finish again.
      {"refused on finish",
       [](bool& valid, std::int32_t, ValueBuffer&, std::int32_t&) { valid = false; },
       "ab" + keys({kCtrlF, kCtrlF}), "OLD  ", 3, 1},
      {"accepted with length 0: emptied and visited again",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t& pos) {
         // Looks at the first character so that ab is emptied but the later c is accepted.
         // Emptying each value would leave nothing to store.
         if (b.view()[0] == 'a') pos = 0;
       },
       "ab" + keys({kCr}) + "c" + keys({kCtrlF}), "c    ", 1, 2},
      {"four characters added",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t& pos) {
         b.assign("a.KUV");
         // The entered length of 1 becomes 5, exactly the width, so nothing is cut.
         pos += 4;
       },
       "a" + keys({kCtrlF}), "a.KUV", 5, 1},
      {"longer than the field: the width is stored",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t& pos) {
         b.assign("ab.KUV");
         // Here 2 becomes 6, one more than the width, so the V is dropped and 5 is stored.
         pos += 4;
       },
       "ab" + keys({kCtrlF}), "ab.KU", 5, 1},
  };
  for (const Case& c : cases) {
    TestForm form;
    form.add(field(3, 10, 5));
    form.add(field(4, 10, 5));
    form.load();
    form.setValue(1, "OLD");
    form.validateWith(c.reply);
    const Access a = access(form, c.keys);
    EXPECT_FALSE(a.quit) << c.name;
    EXPECT_EQ(form.stored(1), c.stored) << c.name;
    EXPECT_EQ(form.item(1).valueLength, c.valueLength) << c.name;
    EXPECT_EQ(form.calls.size(), c.calls) << c.name;
    EXPECT_EQ(form.item(2).valueLength, 0) << "the cursor never reached field 2, " << c.name;
  }
}

// No routine is installed, so the entered text is accepted as it stands.
TEST(FormAccessTest, WithoutAValidationRoutineEveryEnteredValueStands) {
  TestForm form;
  form.add(field(3, 10, 5));
  form.load();
  const Access a = access(form, "ab" + keys({kCtrlF}));
  EXPECT_FALSE(a.quit);
  EXPECT_EQ(trimmedValue(form, 1), "ab");
}

// The second field is there to catch a wrong move: if clearing went on to the next field, the n
// would be stored there and field 1 would stay empty.
TEST(FormAccessTest, ClearFieldStoresTheEmptyValueAndStaysInTheField) {
  TestForm form;
  form.add(field(3, 10, 5));
  form.add(field(4, 10, 5));
  form.load();
  form.setValue(1, "OLD");
  form.validateWith();
  access(form, keys({kCtrlU}) + "n" + keys({kCtrlF}));
  EXPECT_EQ(trimmedValue(form, 1), "n");
}

}  // namespace
}  // namespace karven::test_support

namespace karven::test_support {
namespace {

// The items come from a file, and the whole path is run: a finish refused for the critical first
// field, an entry, a move past the text in item 2, and a justified number.
TEST(LoadedFormTest, AFormFromADefinitionFileRunsToItsFinish) {
  TestForm form;
  std::int32_t count = 0;
  // The path starts from the source directory set by the build, so the test does not depend on
  // where it is run.
  SCHOSF(form.lib, kScreen, std::string(KARVEN_SOURCE_DIR) + "/tests/screen_form/fixtures/form.scn", count);
  ASSERT_EQ(count, 3);
  ASSERT_FALSE(form.lib.state.loadFailed);
  form.validateWith();

  const Access a = access(form, keys({kCtrlF}) + "Ann" + keys({kCr}) + "42" + keys({kCtrlF}));
  EXPECT_FALSE(a.quit);
  const std::string off = "\x1b[0m";
  // A label and its field can be one item. Name: ends in column 5, so the pads follow at column 6
  // with no cursor address between, and later visits address row 2, column 6 directly.
  EXPECT_EQ(visible(a.output),
            visible(kClear +                                                   //
                    at(2, 1) + "Name:" + off + "______" +                      // field follows
                    at(4, 1) + "\x1b[7m" + "Notes" + off +                     // reverse text
                    at(5, 1) + "Count:" + off + "...." + at(1, 1) +            //
                    at(2, 6) + kBell + at(24, 1) + kCriticalFieldMessage +     // finish refused
                    at(2, 6) + kEraseErrorLine + at(2, 6) + "Ann" + "___" +    // typed
                    at(5, 7) + "42" + ".." + at(5, 7) + "..42"));              // justified
  EXPECT_EQ(form.calls,
            (std::vector<ValidatorCall>{{1, "Ann   ", 3, false}, {3, "  42", 4, false}}));
  EXPECT_EQ(trimmedValue(form, 1), "Ann");
  // The two leading blanks from the justification are part of the stored value, which has length 4
  // and not 2.
  EXPECT_EQ(trimmedValue(form, 3), "  42");
}

}  // namespace
}  // namespace karven::test_support
