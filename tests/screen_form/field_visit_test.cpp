// One visit of a field: what is written when it is left, and how each answer
// of the validation routine is shown.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "screen/field_values.h"
#include "screen/form_access.h"
#include "tests/screen_form/test_form.h"

namespace karven::test_support {
namespace {

using enum FieldExit;

// One complete visit of a field is run from scripted keys, and what it wrote, its exit code and
// the value it returns are compared with expectations. visit() queues the keys and runs SCAFLD,
// which edits the field, then pads, justifies and validates an entered value. The installed
// validation routine records its calls in form.calls and may change the answer, the text or the
// length. An accepted value comes back in the buffer and the position while the field keeps its
// old text, since storing is left to the form loop. An emptied field is the exception and is
// stored at once.
struct Visit {
  FieldExit exitCode = Stay;
  // The visits tested here end with a position of 0 or more, so -1 would show that none was set.
  std::int32_t pos = -1;
  ValueBuffer valueBuffer;
  std::string output;
};

// Output left from the setup is thrown away first, so that the result holds what this visit wrote.
// The exit code is passed in as well as out, because a display-only field uses the incoming one to
// choose its direction.
Visit visit(TestForm& form, std::int32_t item, std::string_view script, bool newEntry = false,
            FieldExit exitCodeIn = Stay) {
  Visit v;
  v.exitCode = exitCodeIn;
  form.console.takeOutput();
  form.console.addInput(script);
  SCAFLD(form.lib, newEntry, kScreen, item, v.exitCode, v.pos, v.valueBuffer);
  v.output = form.console.takeOutput();
  EXPECT_EQ(form.console.inputLeft(), 0u) << "every key is read, and no more";
  return v;
}

// Leaving at position 0 counts as no entry, however the operator got there. Moving alone leaves
// the display right, so nothing is redrawn. Once something was typed the display differs from the
// stored value even at position 0, and HELLO is drawn again over it.
TEST(FieldVisitTest, LeavingWithoutAnEntryKeepsTheValueAndCallsNothing) {
  struct Case {
    const char* name;
    std::string keys;
    std::string written;
  };
  const Case cases[] = {
      {"untouched", keys({kCr}), at(5, 10)},
      {"moved over and back", keys({kCtrlL, kBs, kCtrlK}), at(5, 10) + kRight + kLeft},
      // Typed and rubbed out again: the stored value is shown once more.
      {"typed and rubbed out", "AB" + keys({kDel, kDel, kCr}),
       at(5, 10) + "AB" + kLeft + "_" + kLeft + kLeft + "_" + kLeft + at(5, 10) + "HELLO_"},
      {"typed and stepped back", "X" + keys({kBs, kCtrlF}), at(5, 10) + "X" + kLeft + at(5, 10) +
                                                                "HELLO_"},
  };
  for (const Case& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 6));
    form.setValue(item, "HELLO");
    form.validateWith();
    const Visit v = visit(form, item, c.keys);
    EXPECT_EQ(visible(v.output), visible(c.written)) << c.name;
    EXPECT_EQ(v.pos, 0) << c.name;
    EXPECT_TRUE(form.calls.empty()) << c.name;
    EXPECT_EQ(form.stored(item), "HELLO ") << c.name;
    EXPECT_EQ(form.item(item).valueLength, 5) << c.name;
  }
}

// Each case checks the order of the steps: pads after the value, then justification, then the
// validation call, which gets the justified text. With 42 in a width of 5, three pads follow it,
// the field is redrawn with the value at its end, and the routine gets position 5 and not 2.
TEST(FieldVisitTest, AnEnteredValueIsPaddedJustifiedAndValidated) {
  FieldDef right = field(5, 10, 5, FieldKind::Numerals, '.');
  right.rightJustify = true;
  struct Case {
    const char* name;
    FieldDef def;
    std::string old;
    std::string keys;
    std::string written;
    FieldExit exitCode;
    ValidatorCall call;
  };
  // Old text beyond the position is not part of the value. With ABCDEF stored, x and Enter
  // overwrite the other five characters with pads, while x and two Rights keep BC and pad the last
  // three.
  const Case cases[] = {
      {"one typed over old text",
       field(5, 10, 6),
       "ABCDEF",
       "x" + keys({kCr}),
       at(5, 10) + "x_____",
       Next,
       {1, "x     ", 1, false}},
      {"old text passed over with Right",
       field(5, 10, 6),
       "ABCDEF",
       "x" + keys({kCtrlL, kCtrlL, kCtrlK}),
       at(5, 10) + "x" + kRight + kRight + "___",
       Previous,
       {1, "xBC   ", 3, false}},
      {"full", field(5, 10, 6), "", "ABCDEF", at(5, 10) + "ABCDEF", Full,
       {1, "ABCDEF", 6, false}},
      // Erasing a refusal's message leaves the cursor on line 24: the pads
      // still go after the value.
      {"left after a refused key",
       field(5, 10, 6),
       "ABCDEF",
       "x~" + keys({kCr}),
       at(5, 10) + "x" + kBell + at(24, 1) + kRefusedCharacterMessage + at(5, 11) +
           kEraseErrorLine + at(5, 11) + "_____",
       Next,
       {1, "x     ", 1, false}},
      {"right-justified, left after a refused key",
       right,
       "",
       "42A" + keys({kCtrlB}),
       at(5, 10) + "42" + kBell + at(24, 1) + kRefusedCharacterMessage + at(5, 12) +
           kEraseErrorLine + at(5, 12) + "..." + at(5, 10) + "...42",
       First,
       {1, "   42", 5, false}},
      {"right-justified",
       right,
       "",
       "42" + keys({kCtrlB}),
       at(5, 10) + "42..." + at(5, 10) + "...42",
       First,
       {1, "   42", 5, false}},
      {"right-justified and full",
       right,
       "",
       "12345",
       at(5, 10) + "12345",
       Full,
       {1, "12345", 5, false}},
  };
  for (const Case& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(c.def);
    form.setValue(item, c.old);
    form.validateWith();
    const Visit v = visit(form, item, c.keys);
    EXPECT_EQ(visible(v.output), visible(c.written)) << c.name;
    EXPECT_EQ(v.exitCode, c.exitCode) << c.name;
    // An assertion that stops the case, since the next lines read the first recorded call.
    ASSERT_EQ(form.calls.size(), 1u) << c.name;
    EXPECT_EQ(form.calls[0], c.call) << c.name;
    EXPECT_EQ(v.pos, c.call.pos) << c.name;
    // The buffer is blank-filled to 80 characters, far beyond the field's width.
    EXPECT_EQ(std::string(v.valueBuffer.view()),
              c.call.value + std::string(80 - c.call.value.size(), ' '))
        << c.name;
    // The stored text is still the old one after an accepted value. The comparison covers the old
    // text's length, so an empty old value passes trivially.
    EXPECT_EQ(form.stored(item).substr(0, c.old.size()), c.old) << "the loop stores, " << c.name;
  }
}

// The routine gets the text and the length by reference and may change both. The field is redrawn
// when either differs afterwards, and a refusal puts the stored OLD back and asks for another
// visit. A length of 0 or less empties the stored field at once, so that case alone changes the
// stored text here.
TEST(FieldVisitTest, EachAnswerOfTheValidationRoutine) {
  struct Case {
    const char* name;
    TestForm::Reply reply;
    std::string afterEcho;  // what follows the echo of "ab" and the pads
    FieldExit exitCode;
    std::int32_t pos;
    std::string stored;  // what the field's text holds when the visit returns
    std::int32_t valueLength;
  };
  const Case cases[] = {
      {"accepted as it stands", {}, "", Next, 2, "OLD     ", 3},
      {"refused",
       [](bool& valid, std::int32_t, ValueBuffer&, std::int32_t&) { valid = false; },
       at(5, 10) + "OLD_____" + at(5, 10), SameField, 2, "OLD     ", 3},
      {"accepted with length 0",
       [](bool&, std::int32_t, ValueBuffer&, std::int32_t& pos) { pos = 0; },
       at(5, 10) + at(5, 10) + "________" + at(5, 10), SameField, 0, "        ", 0},
      {"a negative length counts as 0",
       [](bool&, std::int32_t, ValueBuffer&, std::int32_t& pos) { pos = -3; },
       at(5, 10) + at(5, 10) + "________" + at(5, 10), SameField, 0, "        ", 0},
      {"text changed",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t&) { b.assign("AB"); },
       at(5, 10) + "AB______", Next, 2, "OLD     ", 3},
      {"four characters added",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t& pos) {
         // The added text needs a matching length: 2 entered characters plus 4 make position 6,
         // and pads fill the last two of the eight places.
         b.assign("ab.KUV");
         pos += 4;
       },
       at(5, 10) + "ab.KUV__", Next, 6, "OLD     ", 3},
      {"longer than the field: cut to the width",
       [](bool&, std::int32_t, ValueBuffer& b, std::int32_t& pos) {
         // Ten characters are answered for a width of 8. Both the drawn text and the returned
         // position are cut to 8.
         b.assign("abcdefghij");
         pos = 10;
       },
       at(5, 10) + "abcdefgh", Next, 8, "OLD     ", 3},
      {"the same text and a new length",
       [](bool&, std::int32_t, ValueBuffer&, std::int32_t& pos) { pos = 1; },
       at(5, 10) + "a_______", Next, 1, "OLD     ", 3},
  };
  for (const Case& c : cases) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 8));
    form.setValue(item, "OLD");
    form.validateWith(c.reply);
    const Visit v = visit(form, item, "ab" + keys({kCr}));
    const std::string echo = at(5, 10) + "ab______";
    EXPECT_EQ(visible(v.output), visible(echo + c.afterEcho)) << c.name;
    EXPECT_EQ(v.exitCode, c.exitCode) << c.name;
    EXPECT_EQ(v.pos, c.pos) << c.name;
    EXPECT_EQ(form.stored(item), c.stored) << c.name;
    EXPECT_EQ(form.item(item).valueLength, c.valueLength) << c.name;
  }
}

// The routine writes its message itself, after the pads and before the visit acts on the answer.
// After a refusal the message has to stay readable while the field is entered again. After an
// acceptance the visit erases it on the way out.
TEST(FieldVisitTest, TheRoutinesMessageStaysAfterARefusalAndGoesAfterAnAcceptance) {
  for (bool valid : {false, true}) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 4));
    form.setValue(item, "OLD");
    // The form is captured by reference, which holds because the routine runs inside the visit,
    // while the form is still alive.
    form.validateWith([&form, valid](bool& answer, std::int32_t, ValueBuffer&, std::int32_t&) {
      SCEROR(form.lib, "File not found");
      answer = valid;
    });
    const Visit v = visit(form, item, "ab" + keys({kCr}));
    const std::string message = kBell + at(24, 1) + "File not found";
    if (valid) {
      EXPECT_EQ(visible(v.output), visible(at(5, 10) + "ab__" + message + kEraseErrorLine));
      EXPECT_FALSE(form.lib.state.errorLineInUse);
    } else {
      EXPECT_EQ(visible(v.output),
                visible(at(5, 10) + "ab__" + message + at(5, 10) + "OLD_" + at(5, 10)));
      EXPECT_TRUE(form.lib.state.errorLineInUse);
    }
  }
}

// The refused A leaves the position at 0, so nothing is validated or redrawn. The message still
// has to go, or it would stand beside the next field.
TEST(FieldVisitTest, TheErrorLineIsErasedWhenTheVisitEnds) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 4, FieldKind::Numerals));
  const Visit v = visit(form, item, "A" + keys({kCtrlK}));
  EXPECT_EQ(visible(v.output), visible(at(5, 10) + kBell + at(24, 1) + kRefusedCharacterMessage +
                                       at(5, 10) + kEraseErrorLine));
  EXPECT_EQ(v.exitCode, Previous);
}

// Such a field takes no keys, so it must pass the operator on. Previous is kept, since answering
// Next there would send a backward move forward again and the fields before it could not be
// reached that way. The other incoming codes tried all become Next, Finish among them.
TEST(FieldVisitTest, ADisplayOnlyFieldIsPassedInTheDirectionOfTravel) {
  struct Case {
    FieldExit in;
    FieldExit out;
  };
  for (const Case c : {Case{Stay, Next}, Case{Previous, Previous}, Case{Next, Next},
                       Case{Finish, Next}, Case{SameField, Next}, Case{Full, Next}}) {
    TestForm form;
    const std::int32_t item = form.add(field(5, 10, 4, FieldKind::DisplayOnly));
    form.setValue(item, "1234");
    form.validateWith();
    const Visit v = visit(form, item, "", false, c.in);  // no key may be read
    EXPECT_EQ(v.exitCode, c.out) << "in " << c.in;
    EXPECT_EQ(v.pos, 0);
    // The cursor is still placed on the field, though nothing is read there.
    EXPECT_EQ(visible(v.output), visible(at(5, 10)));
    EXPECT_TRUE(form.calls.empty());
  }
}

// The saved copy and the zero length are set by hand to match the state at the start of a new
// entry. The text PREV stays stored, and the length alone makes the field empty. A recalled value
// then takes the same path as a typed one: two pads, then the routine with position 4 and the
// new-entry flag set.
TEST(FieldVisitTest, RecalledValueIsValidatedAsEntered) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 6));
  form.setValue(item, "PREV");
  form.lib.table.savedText = form.lib.table.screen(kScreen).text;
  form.lib.table.savedValueLength[0] = 4;
  form.item(item).valueLength = 0;  // a new entry starts empty
  form.validateWith();
  const Visit v = visit(form, item, keys({kTab}), /*newEntry=*/true);
  EXPECT_EQ(visible(v.output), visible(at(5, 10) + "PREV__"));
  EXPECT_EQ(v.exitCode, Next);
  ASSERT_EQ(form.calls.size(), 1u);
  EXPECT_EQ(form.calls[0], (ValidatorCall{item, "PREV  ", 4, true}));
}

// An x had been typed, so leaving in the usual way would have called the routine. Clearing skips
// it and drops both the x and the stored abc.
TEST(FieldVisitTest, ClearFieldEndsTheVisitWithoutValidation) {
  TestForm form;
  const std::int32_t item = form.add(field(5, 10, 3));
  form.setValue(item, "abc");
  form.validateWith();
  const Visit v = visit(form, item, "x" + keys({kCtrlU}));
  EXPECT_EQ(v.exitCode, SameField);
  EXPECT_TRUE(form.calls.empty());
  EXPECT_EQ(form.stored(item), "   ");
  EXPECT_EQ(form.item(item).valueLength, 0);
}

}  // namespace
}  // namespace karven::test_support
