// Which action each key and key sequence stands for, how many keys a
// sequence consumes, and which characters each field kind accepts.
#include "screen/key_map.h"

#include <gtest/gtest.h>

#include <string>

#include "screen/field_editing.h"
#include "tests/screen_form/test_form.h"

namespace karven::test_support {
namespace {

// Checks how keys are decoded and which characters fields accept. Each KeyCase row is scripted
// into a TestForm's console, SCGBYT takes the first key, and readKeyAction decodes it and fetches
// whatever else belongs to the sequence. The action and the number of keys left unread must both
// match, so a decoder that reads one key too many or too few fails even when it names the right
// action. The rows are grouped by control keys, by the escape sequences of each terminal type and
// by PC extended keys. The character test at the end needs no form and asks SCCHCK directly.
struct KeyCase {
  TerminalType terminal;
  std::string keys;  // the first key, then what the processor may read
  KeyAction action;
  // The Z is counted too, so 1 means the sequence was used up and nothing after it was touched.
  std::size_t keysLeft;  // a trailing "Z" shows what was not consumed
};

class KeyMapTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(KeyMapTest, ReadsTheSequenceAndNamesItsAction) {
  const KeyCase& c = GetParam();
  TestForm form(c.terminal);
  form.console.addInput(c.keys);
  // The first key is read here, as KeyRun::press does, because readKeyAction is handed that key
  // and fetches just the rest. For ESC [ A Z on a VT100 this takes ESC, decoding takes [ and A,
  // and 1 key is left.
  const std::int32_t first = SCGBYT(form.lib);
  EXPECT_EQ(readKeyAction(form.lib, first), c.action) << visible(c.keys);
  EXPECT_EQ(form.console.inputLeft(), c.keysLeft) << visible(c.keys);
  // The recorded output is not cleared first, so anything written while TestForm set the terminal
  // would fail here as well.
  EXPECT_EQ(form.console.output(), "") << "decoding a key writes nothing";
}

// Builds a NUL, the scan code and the Z marker. The braces choose the character-list constructor,
// which keeps the NUL; a plain literal would end at it. pc(72) holds the bytes 0, 72 and Z, so
// decoding must take 72 and leave 1.
std::string pc(std::int32_t scan) { return std::string{'\0', static_cast<char>(scan)} + "Z"; }

// Single keys must never fetch a second one, hence 1 left in each row. Printable keys such as A
// and ~ are expected as Refuse too: readKeyAction is not told the field kind, so accepting text is
// not its decision. The rows 80 and FF guard against bytes above 127 being mistaken for something
// else when char is signed.
INSTANTIATE_TEST_SUITE_P(
    ControlKeys, KeyMapTest,
    ::testing::Values(KeyCase{kVT100, "\x01Z", KeyAction::Redraw, 1},
                      KeyCase{kVT100, "\x02Z", KeyAction::FirstField, 1},
                      KeyCase{kVT100, "\x03Z", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x04Z", KeyAction::RecallForm, 1},
                      KeyCase{kVT100, "\x05Z", KeyAction::Abandon, 1},
                      KeyCase{kVT100, "\x06Z", KeyAction::Finish, 1},
                      KeyCase{kVT100, "\x07Z", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x08Z", KeyAction::Left, 1},
                      KeyCase{kVT100, "\x09Z", KeyAction::RecallField, 1},
                      KeyCase{kVT100, "\x0aZ", KeyAction::NextField, 1},
                      KeyCase{kVT100, "\x0bZ", KeyAction::PreviousField, 1},
                      KeyCase{kVT100, "\x0cZ", KeyAction::Right, 1},
                      KeyCase{kVT100, "\x0dZ", KeyAction::NextField, 1},
                      KeyCase{kVT100, "\x0eZ", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x12Z", KeyAction::Redraw, 1},
                      KeyCase{kVT100, "\x13Z", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x15Z", KeyAction::ClearField, 1},
                      KeyCase{kVT100, "\x1aZ", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x1fZ", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "~Z", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "AZ", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\x7fZ", KeyAction::Rubout, 1},
                      KeyCase{kVT100, "\x80Z", KeyAction::Refuse, 1},
                      KeyCase{kVT100, "\xffZ", KeyAction::Refuse, 1}));

// After ESC, a [ or O calls for a third key, and anything else ends the sequence at two. An
// unknown sequence still has to be swallowed whole, since a leftover X would be read as the next
// key. In the last row the second ESC counts as the second key and does not start a new sequence.
INSTANTIATE_TEST_SUITE_P(
    Vt100Sequences, KeyMapTest,
    ::testing::Values(KeyCase{kVT100, "\x1b[AZ", KeyAction::PreviousField, 1},
                      KeyCase{kVT100, "\x1b[BZ", KeyAction::NextField, 1},
                      KeyCase{kVT100, "\x1b[CZ", KeyAction::Right, 1},
                      KeyCase{kVT100, "\x1b[DZ", KeyAction::Left, 1},
                      KeyCase{kVT100, "\x1bOPZ", KeyAction::Finish, 1},
                      KeyCase{kVT100, "\x1bOQZ", KeyAction::RecallField, 1},
                      KeyCase{kVT100, "\x1bORZ", KeyAction::PreviousField, 1},
                      KeyCase{kVT100, "\x1bOSZ", KeyAction::NextField, 1},
                      // Keys not in the map are consumed: two or three in all.
                      KeyCase{kVT100, "\x1b[XZ", KeyAction::Bell, 1},
                      KeyCase{kVT100, "\x1bOAZ", KeyAction::Bell, 1},
                      KeyCase{kVT100, "\x1bXZ", KeyAction::Bell, 1},
                      KeyCase{kVT100, "\x1bPZ", KeyAction::Bell, 1},
                      KeyCase{kVT100, "\x1b\x1bZ", KeyAction::Bell, 1}));

// Some literals are split after the ESC because a hex escape takes in every hex digit that
// follows: A, B, C and D would become part of the number, while P, Q, R and S end it.
INSTANTIATE_TEST_SUITE_P(
    Vt52Sequences, KeyMapTest,
    ::testing::Values(KeyCase{kVT52, "\x1bPZ", KeyAction::Finish, 1},
                      KeyCase{kVT52, "\x1bQZ", KeyAction::RecallField, 1},
                      KeyCase{kVT52, "\x1bRZ", KeyAction::PreviousField, 1},
                      KeyCase{kVT52, "\x1b" "AZ", KeyAction::PreviousField, 1},
                      KeyCase{kVT52, "\x1bSZ", KeyAction::NextField, 1},
                      KeyCase{kVT52, "\x1b" "BZ", KeyAction::NextField, 1},
                      KeyCase{kVT52, "\x1b" "CZ", KeyAction::Right, 1},
                      KeyCase{kVT52, "\x1b" "DZ", KeyAction::Left, 1},
                      // Exactly one key after ESC: a VT100 sequence leaves its third.
                      KeyCase{kVT52, "\x1bXZ", KeyAction::Bell, 1},
                      KeyCase{kVT52, "\x1b[AZ", KeyAction::Bell, 2}));

// Here ESC is a complete key that rings the bell and fetches nothing, so [, A and Z all remain.
INSTANTIATE_TEST_SUITE_P(
    AdmEscape, KeyMapTest,
    ::testing::Values(KeyCase{kADM, "\x1b[AZ", KeyAction::Bell, 3},
                      KeyCase{kADM, "\x08Z", KeyAction::Left, 1}));

// The scan code after a NUL is looked up apart from ordinary keys, on a kADM terminal as well as a
// VT100. Only 72, 80 and 77 have rows with other actions; the remaining codes are expected as
// Left. Were 27 taken for ESC, the Z would be swallowed as its second key and 0 would be left.
INSTANTIATE_TEST_SUITE_P(
    PcExtendedKeys, KeyMapTest,
    ::testing::Values(KeyCase{kVT100, pc(72), KeyAction::PreviousField, 1},  // Up
                      KeyCase{kVT100, pc(80), KeyAction::NextField, 1},      // Down
                      KeyCase{kVT100, pc(77), KeyAction::Right, 1},          // Right
                      KeyCase{kVT100, pc(75), KeyAction::Left, 1},           // Left
                      KeyCase{kVT100, pc(71), KeyAction::Left, 1},           // Home
                      KeyCase{kVT100, pc(79), KeyAction::Left, 1},           // End
                      KeyCase{kVT100, pc(83), KeyAction::Left, 1},           // Delete
                      KeyCase{kVT100, pc(59), KeyAction::Left, 1},           // F1
                      KeyCase{kVT100, pc(27), KeyAction::Left, 1},           // a scan code, not ESC
                      KeyCase{kADM, pc(72), KeyAction::PreviousField, 1}));

// Every code 0..255 against the characters each kind is to accept.
struct KindCase {
  FieldKind kind;
  std::string accepted;
};

// Both ends are included. The counter is an int so that the loop would still end if the upper
// bound were the largest char.
std::string range(char from, char to) {
  std::string s;
  for (int c = from; c <= to; ++c) s.push_back(static_cast<char>(c));
  return s;
}

TEST(CharacterClassTest, EachKindAcceptsExactlyItsCharacters) {
  const std::string letters = range('A', 'Z') + range('a', 'z') + " ,-./";
  // Space, period and hyphen are in both sets; the repeats do no harm because the strings are only
  // searched.
  const std::string numerals = range('0', '9') + ".+- ";
  const KindCase cases[] = {
      {FieldKind::Letters, letters},
      {FieldKind::LettersOrNumerals, letters + numerals},
      {FieldKind::Numerals, numerals},
      {FieldKind::Printable, range(' ', '}')},
      {FieldKind::DisplayOnly, ""},
      {static_cast<FieldKind>(0), ""},  // numbers outside 1..5 accept nothing
      {static_cast<FieldKind>(6), ""},
      {static_cast<FieldKind>(-1), ""},
  };
  for (const KindCase& c : cases) {
    for (std::int32_t key = 0; key <= 255; ++key) {
      // Codes from 128 up are expected to be refused for every kind, whatever the cast to char
      // would make of them. Code 0 is refused as well, since find does not count a string's
      // terminator as a match.
      const bool expected =
          key < 128 && c.accepted.find(static_cast<char>(key)) != std::string::npos;
      EXPECT_EQ(SCCHCK(c.kind, key), expected) << "kind " << static_cast<std::int32_t>(c.kind) << ", key " << key;
    }
  }
}

}  // namespace
}  // namespace karven::test_support
