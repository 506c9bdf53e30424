// The terminal layer: each type's exact sequences, SCSET, and keys passed on as bytes.
#include "screen/terminal.h"

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

#include "tests/screen/screen_test_support.h"

namespace karven::test_support {
namespace {

using namespace std::string_literals;

// One operation on one terminal type and the bytes it must send. Type and description together
// become the test name, so a description may not occur twice for the same type, not even with
// different punctuation.
struct SequenceCase {
  TerminalType type;
  const char* what;
  std::function<void(ScreenLibrary&)> operation;
  std::string expected;
};

class TerminalSequences : public ::testing::TestWithParam<SequenceCase> {};

TEST_P(TerminalSequences, SendsExactBytes) {
  const SequenceCase& c = GetParam();
  // Each case gets a fresh library, and the harness has already thrown away what selecting the
  // type wrote, so the output below belongs to the operation alone.
  ScreenHarness h(c.type);
  c.operation(h.lib);
  EXPECT_EQ(visible(h.output()), visible(c.expected)) << c.what;
}

void move(ScreenLibrary& lib, std::int32_t row, std::int32_t column) { SCMOVE(lib, row, column); }

// VT52 and ADM send a coordinate as one byte, the number plus 31: row 5 is 0x24, column 12 is 0x2B
// and column 80 is 0x6F. VT100 sends decimal numbers. SCMOVL and SCMOVR are given the target
// position; VT100 and VT52 send a relative step, while ADM addresses the target and sends nothing
// for a left move to column 0. VT100 joins attributes into one sequence in ascending order; VT52
// sends one sequence for each and has none for blink. ADM erases a line by writing 79 blanks.
const SequenceCase kSequences[] = {
    // Cursor addressing.
    {kVT100, "move 9,10", [](auto& l) { move(l, 9, 10); }, "\e[9;10H"},
    {kVT100, "move 10,9", [](auto& l) { move(l, 10, 9); }, "\e[10;9H"},
    {kVT100, "move 1,1", [](auto& l) { move(l, 1, 1); }, "\e[1;1H"},
    {kVT100, "move 24,80", [](auto& l) { move(l, 24, 80); }, "\e[24;80H"},
    {kVT100, "move 5,12", [](auto& l) { move(l, 5, 12); }, "\e[5;12H"},
    {kVT52, "move 5,12", [](auto& l) { move(l, 5, 12); }, "\eY\x24\x2B"},
    {kADM, "move 5,12", [](auto& l) { move(l, 5, 12); }, "\e=\x24\x2B"},
    {kVT52, "move 1,1", [](auto& l) { move(l, 1, 1); }, "\eY  "},
    {kADM, "move 1,1", [](auto& l) { move(l, 1, 1); }, "\e=  "},
    {kVT52, "move 24,80", [](auto& l) { move(l, 24, 80); }, "\eY\x37\x6F"},

    // Clear screen.
    {kVT100, "clear", [](auto& l) { SCLEAR(l); }, "\e[1;1H\e[2J"},
    {kVT52, "clear", [](auto& l) { SCLEAR(l); }, "\eH\eJ"},
    {kADM, "clear", [](auto& l) { SCLEAR(l); }, "\x1A\e=  "},

    // Attributes: blink, reverse, bold, underline.
    {kVT100, "no attributes", [](auto& l) { SCATBT(l, false, false, false, false); }, ""},
    {kVT52, "no attributes", [](auto& l) { SCATBT(l, false, false, false, false); }, ""},
    {kADM, "no attributes", [](auto& l) { SCATBT(l, false, false, false, false); }, ""},
    {kVT100, "blink", [](auto& l) { SCATBT(l, true, false, false, false); }, "\e[5m"},
    {kVT52, "blink", [](auto& l) { SCATBT(l, true, false, false, false); }, ""},
    {kADM, "blink", [](auto& l) { SCATBT(l, true, false, false, false); }, ""},
    {kVT100, "reverse", [](auto& l) { SCATBT(l, false, true, false, false); }, "\e[7m"},
    {kVT100, "bold", [](auto& l) { SCATBT(l, false, false, true, false); }, "\e[1m"},
    {kVT100, "underline", [](auto& l) { SCATBT(l, false, false, false, true); }, "\e[4m"},
    {kVT100, "bold reverse", [](auto& l) { SCATBT(l, false, true, true, false); }, "\e[1;7m"},
    {kVT100, "blink underline", [](auto& l) { SCATBT(l, true, false, false, true); }, "\e[4;5m"},
    {kVT100, "all four", [](auto& l) { SCATBT(l, true, true, true, true); }, "\e[1;4;5;7m"},
    {kVT52, "all four", [](auto& l) { SCATBT(l, true, true, true, true); }, "\e(\eO\ep"},
    {kADM, "all four", [](auto& l) { SCATBT(l, true, true, true, true); }, ""},
    {kVT52, "bold reverse", [](auto& l) { SCATBT(l, false, true, true, false); }, "\e(\ep"},
    {kVT52, "blink underline", [](auto& l) { SCATBT(l, true, false, false, true); }, "\eO"},

    // Attributes off.
    {kVT100, "cancel", [](auto& l) { SCCANC(l); }, "\e[0m"},
    {kVT52, "cancel", [](auto& l) { SCCANC(l); }, "\e)\eO\eq"},
    {kADM, "cancel", [](auto& l) { SCCANC(l); }, ""},

    // Erase a line.
    {kVT100, "erase line 24", [](auto& l) { SCELIN(l, 24); }, "\e[24;1H\e[0K"},
    {kVT52, "erase line 24", [](auto& l) { SCELIN(l, 24); }, "\eY\x37 \eK"},
    {kADM, "erase line 24", [](auto& l) { SCELIN(l, 24); }, "\e=\x37 "s + std::string(79, ' ')},

    // One column left and right.
    {kVT100, "left to 5,0", [](auto& l) { SCMOVL(l, 5, 0); }, "\e[D"},
    {kVT52, "left to 5,0", [](auto& l) { SCMOVL(l, 5, 0); }, "\eD"},
    {kADM, "left to 5,0", [](auto& l) { SCMOVL(l, 5, 0); }, ""},
    {kADM, "left to 5,11", [](auto& l) { SCMOVL(l, 5, 11); }, "\e=\x24\x2A"},
    {kVT100, "right to 5,13", [](auto& l) { SCMOVR(l, 5, 13); }, "\e[C"},
    {kVT52, "right to 5,13", [](auto& l) { SCMOVR(l, 5, 13); }, "\eC"},
    {kADM, "right to 5,13", [](auto& l) { SCMOVR(l, 5, 13); }, "\e=\x24\x2C"},
    {kADM, "right to 5,0", [](auto& l) { SCMOVR(l, 5, 0); }, "\e=\x24\x1F"},

    // Bytes and strings.
    {kVT100, "byte keeps its low 8 bits", [](auto& l) { SCPBYT(l, 0x141); }, "A"},
    {kVT100, "string of length 0", [](auto& l) { SCPSTR(l, "abc", 0); }, ""},
    {kVT100, "string of negative length", [](auto& l) { SCPSTR(l, "abc", -3); }, ""},
    {kVT100, "string cut to its length", [](auto& l) { SCPSTR(l, "abcdef", 4); }, "abcd"},
    {kVT100, "string with high bytes", [](auto& l) { SCPSTR(l, "\xC4\xFF", 2); }, "\xC4\xFF"},
};

// GoogleTest accepts letters, digits and underscores in these names and needs them to be unique.
// VT100 with "move 9,10" becomes "VT100_move_9_10".
std::string caseName(const ::testing::TestParamInfo<SequenceCase>& info) {
  // Indexed by the numeric value of the type, so a new type needs its name at the matching
  // position; otherwise the lookup reads past the end.
  static const char* const kTypeNames[] = {"None", "VT100", "VT52", "ADM"};
  std::string name =
      std::string(kTypeNames[static_cast<std::int32_t>(info.param.type)]) + "_" + info.param.what;
  for (char& c : name) {
    // The cast matters because isalnum is undefined for negative values, which a plain char can
    // hold.
    if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
  }
  return name;
}

// Without this the parameterized test would have no cases to run. A case is then listed as
// AllTypes/TerminalSequences.SendsExactBytes/VT100_clear.
INSTANTIATE_TEST_SUITE_P(AllTypes, TerminalSequences, ::testing::ValuesIn(kSequences), caseName);

TEST(Terminal, ClearForgetsTheDisplayedScreen) {
  for (TerminalType type : {kVT100, kVT52, kADM}) {
    ScreenHarness h(type);
    // Set by hand, as if screen 1 were on display, so that the 0 afterwards can come from SCLEAR
    // alone.
    h.lib.state.displayedScreen = 1;
    SCLEAR(h.lib);
    EXPECT_EQ(h.lib.state.displayedScreen, 0) << "type " << type;
  }
}

TEST(Terminal, SetSelectsCodesAndType) {
  RecordingConsole console;
  // ScreenHarness would select a type itself and discard the output, and both are under test here.
  ScreenLibrary lib(console);
  bool error = true;
  SCSET(lib, kVT52, error);
  EXPECT_FALSE(error);
  EXPECT_TRUE(lib.state.monitorSet);
  EXPECT_EQ(lib.monitor.monitorType, kVT52);
  const ControlCodes& c = lib.monitor.codes;
  // Comparing arrays checks the seven codes in one step and prints them together on a mismatch.
  // Both sides must have the same element type, so the codes have to be int.
  EXPECT_EQ((std::array{c.ESC, c.SUB, c.BEL, c.CR, c.LF, c.FF, c.BS}),
            (std::array{27, 26, 7, 13, 10, 12, 8}));
  EXPECT_EQ(console.output(), "") << "selecting a type draws nothing";

  SCSET(lib, kADM, error);  // a later call simply replaces the type
  EXPECT_FALSE(error);
  EXPECT_EQ(lib.monitor.monitorType, kADM);
}

TEST(Terminal, SetRefusesUnknownTypesAndKeepsThePreviousOne) {
  struct Case {
    std::int32_t type;
    std::string line;
  };
  // The number is right-aligned in the message, so -7 ends in the same place as 0 and 4.
  const Case cases[] = {
      {0, "\r\n[Error in SCSET - Unsupported Monitor            0]"},
      {4, "\r\n[Error in SCSET - Unsupported Monitor            4]"},
      {-7, "\r\n[Error in SCSET - Unsupported Monitor           -7]"},
  };
  for (const Case& c : cases) {
    ScreenHarness h(kVT52);
    // Starts as false, the opposite of the expected result, so SCSET has to set it.
    bool error = false;
    SCSET(h.lib, static_cast<TerminalType>(c.type), error);
    EXPECT_TRUE(error) << c.type;
    // A refused type clears monitorSet although type and codes stay usable. The flag therefore
    // tells how the last SCSET ended, not whether sequences can be sent.
    EXPECT_FALSE(h.lib.state.monitorSet) << c.type;
    EXPECT_EQ(h.lib.monitor.monitorType, kVT52) << c.type;
    EXPECT_EQ(h.lib.monitor.codes.ESC, 27) << c.type;
    EXPECT_EQ(visible(h.output()), visible(c.line)) << c.type;

    // The terminal goes on working with the type selected before.
    SCMOVE(h.lib, 1, 1);
    EXPECT_EQ(visible(h.output()), visible("\eY  "));
  }
}

TEST(Terminal, BeforeSetSequencesAreAnsiWithZeroCodes) {
  RecordingConsole console;
  ScreenLibrary lib(console);
  SCMOVE(lib, 1, 1);
  SCLEAR(lib);
  SCCANC(lib);
  // With no type selected the VT100 forms are used, with a zero byte where ESC would be. The first
  // sequence comes from SCMOVE, the next two from SCLEAR and the last from SCCANC. The s suffix
  // keeps the zero bytes in the literal.
  EXPECT_EQ(visible(console.output()), visible("\0[1;1H\0[1;1H\0[2J\0[0m"s));
}

TEST(Terminal, KeysArriveAsBytesWithoutTranslation) {
  // The input starts with a zero byte, which the s suffix preserves.
  RecordingConsole console("\x00\x48\xC8\x1B"s);
  ScreenLibrary lib(console);
  // The zero and the 0x48 after it arrive in two separate calls and are not joined into one key.
  // 0xC8 must come back as 200, not as the -56 of a signed char.
  for (std::int32_t expected : {0, 0x48, 200, 27}) EXPECT_EQ(SCGBYT(lib), expected);
  EXPECT_EQ(console.output(), "") << "no echo";
}

}  // namespace
}  // namespace karven::test_support
