// List-directed console reads, values read out of texts, and the layout of list-directed writes.
#include <gtest/gtest.h>

#include <array>

#include "records/list_directed.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::RecordingConsole;
using test_support::visible;

struct ConsoleReadCase {
  const char* typed;
  // The 9s show which items a read left alone: "1,,3/" gives 1, 9, 3, 9, because the empty place
  // between the commas is a null value and the slash ends the read with the fourth item untouched.
  std::array<float, 4> expected;  // starting from 9, 9, 9, 9
  // Empty where a line merely ran out of values: the read goes on to the next line without a
  // prompt. Only a value that cannot be converted brings the re-type message.
  const char* console;            // bytes written (re-prompts)
};

TEST(ListDirectedConsoleRead, SeparatorsNullsSlashAndRepeats) {
  // After a bad value the items already read keep their values, the rest of that line is dropped,
  // and reading resumes at the item that failed: "1 abc 2" keeps 1, loses the 2, and takes 3, 4, 5
  // from the next line. A comma at the end of a line adds no null value, so "1," followed by
  // "2,3,4" fills four items.
  const ConsoleReadCase cases[] = {
      {"1,2\n3 4\n", {1, 2, 3, 4}, ""},
      {"1,,3/\n", {1, 9, 3, 9}, ""},
      {"0,500,0,300\n", {0, 500, 0, 300}, ""},
      {"  1 ,\t2 , 3,4\n", {1, 2, 3, 4}, ""},
      {"\n\n1\n2\n3\n4\n", {1, 2, 3, 4}, ""},
      {"2*5 7 8\n", {5, 5, 7, 8}, ""},
      {"2* 7 8\n", {9, 9, 7, 8}, ""},
      {",2,3,4\n", {9, 2, 3, 4}, ""},
      {"1,\n2,3,4\n", {1, 2, 3, 4}, ""},
      {"1.5E2 -2 +3. .5\n", {150, -2, 3, 0.5f}, ""},
      {"1 2 3 4 5 6\n", {1, 2, 3, 4}, ""},  // the rest of the line is skipped
      {"1 abc 2\n3 4 5\n", {1, 3, 4, 5}, "\r\n<-- Illegal list-directed input, re-type"},
      {"1 2 3 4x\n4\n", {1, 2, 3, 4}, "\r\n<-- Illegal list-directed input, re-type"},
  };
  for (const auto& c : cases) {
    RecordingConsole console(c.typed);
    std::array<float, 4> v{9, 9, 9, 9};
    listDirectedRead(console, {item(v[0]), item(v[1]), item(v[2]), item(v[3])});
    EXPECT_EQ(v, c.expected) << visible(c.typed);
    EXPECT_EQ(console.output(), c.console) << visible(c.typed);
  }
}

// An unquoted text ends at a blank and is cut to the item's length, keeping its first characters.
// Inside quotes blanks and commas are data, and a doubled quote stands for one.
TEST(ListDirectedConsoleRead, TextsPlainAndQuoted) {
  RecordingConsole console("yes 'it''s, ok' \"q\"\n");
  FixedText<1> answer;
  FixedText<10> quoted;
  // Starts full, so the expected "q  " proves that a short text blanks out the rest of the item.
  FixedText<3> dq("zzz");
  listDirectedRead(console, {item(answer), item(quoted), item(dq)});
  EXPECT_EQ(answer.view(), "y");
  EXPECT_EQ(quoted.view(), "it's, ok  ");
  EXPECT_EQ(dq.view(), "q  ");
}

TEST(ListDirectedConsoleRead, CrOrCrLfEndTheTypedLine) {
  RecordingConsole console("1 2\r3 4\r\nY\r\n");
  std::array<float, 4> v{};
  // The first read stops at the CR after "3 4" and leaves its LF behind; the second must pass over
  // that LF rather than take it for an empty answer.
  listDirectedRead(console, {arrayItem(v.data(), 4)});
  EXPECT_EQ(v, (std::array<float, 4>{1, 2, 3, 4}));
  FixedText<1> answer;
  listDirectedRead(console, {item(answer)});
  EXPECT_EQ(answer.view(), "Y");
  EXPECT_EQ(console.inputLeft(), 1u);  // the LF after "Y\r" is left for the next read to skip
}

// There is nobody to ask again here, so a blank text or a malformed value returns false and leaves
// the item at -1. A comma ends a value, so "12,5" reads as 12 and not as a decimal.
TEST(ListDirectedTextRead, OneValueOutOfAText) {
  const struct {
    const char* text;
    bool ok;
    float expected;  // starting from -1
  } reals[] = {
      {"  57500.5  ", true, 57500.5f}, {"", false, -1}, {"        ", false, -1},
      {"12,5", true, 12},              {"12abc", false, -1}, {"12.5 other text", true, 12.5f},
      {"abc", false, -1},              {"1e3", true, 1000},
  };
  for (const auto& c : reals) {
    float v = -1;
    EXPECT_EQ(listDirectedReadText(c.text, {item(v)}), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.expected) << "'" << c.text << "'";
  }
  const struct {
    const char* text;
    bool ok;
    std::int32_t expected;
  } ints[] = {{"12.7", true, 12}, {"-12.7", true, -12}, {"   7   ", true, 7}, {"    ", false, -1}, {"x", false, -1}};
  for (const auto& c : ints) {
    std::int32_t v = -1;
    EXPECT_EQ(listDirectedReadText(c.text, {item(v)}), c.ok) << "'" << c.text << "'";
    EXPECT_EQ(v, c.expected) << "'" << c.text << "'";
  }
}

// Conversion ends with the last item, so the words after the numbers, such as "false", are never
// looked at and cannot fail the read. A text with fewer values than items returns false.
TEST(ListDirectedTextRead, SeveralIntegersStopWhenSatisfied) {
  std::int32_t row = 0, column = 0;
  EXPECT_TRUE(listDirectedReadText("5,3,false,false", {item(row), item(column)}));
  EXPECT_EQ(row, 5);
  EXPECT_EQ(column, 3);
  std::array<std::int32_t, 4> f{};
  EXPECT_TRUE(listDirectedReadText(" 5 ,16,40,4,false,_,true", {arrayItem(f.data(), 4)}));
  EXPECT_EQ(f, (std::array<std::int32_t, 4>{5, 16, 40, 4}));
  EXPECT_FALSE(listDirectedReadText("5", {item(row), item(column)}));
}

// Each real fills 15 columns with six significant digits, and the form is chosen after rounding:
// 999999.0 stays plain, while 999999.5 rounds to 1000000 and moves to the exponent form. Plain
// values end in four blanks where the exponent would stand. Zero takes the exponent form.
TEST(ListDirectedWrite, RealLayout) {
  const struct {
    float value;
    const char* expected;
  } cases[] = {
      {123.456f, "    123.456    "},
      {12345678.0f, "   0.123457E+08"},
      {0.0f, "   0.000000E+00"},
      {500.0f, "    500.000    "},
      {-300.0f, "   -300.000    "},
      {0.5f, "   0.500000    "},
      {0.05f, "   0.500000E-01"},
      {999999.0f, "    999999.    "},
      {999999.5f, "   0.100000E+07"},
      {9.999996f, "    10.0000    "},
      {-1e-20f, "  -0.100000E-19"},
      {1e6f, "   0.100000E+07"},
  };
  for (const auto& c : cases) EXPECT_EQ(listDirectedReal(c.value), c.expected) << c.value;
}

TEST(ListDirectedWrite, ItemsSideBySideAndTheEightyColumnRule) {
  RecordingConsole console;
  // Each write puts CR LF before its line, not after it, so the cursor stays at the end of the
  // text. Texts go out at their own length with nothing added between items.
  listDirectedWrite(console, {value("Western Boundary "), value(0.0f)});
  listDirectedWrite(console, {value("[Error in SCSET - Unsupported Monitor "), value(4), value("]")});
  EXPECT_EQ(console.output(),
            "\r\nWestern Boundary    0.000000E+00"
            "\r\n[Error in SCSET - Unsupported Monitor            4]");
  // Six reals would need 90 columns, so the line breaks before the sixth; an item is moved whole,
  // not split at column 80.
  const OutValue five[] = {value(1.0f), value(2.0f), value(3.0f), value(4.0f), value(5.0f), value(6.0f)};
  const auto lines = listDirectedLines(five);
  // Must be fatal, since the checks below index both lines.
  ASSERT_EQ(lines.size(), 2u);  // five reals of 15 fill 75 columns; the sixth starts a new line
  EXPECT_EQ(lines[0].size(), 75u);
  EXPECT_EQ(lines[1], "    6.00000    ");
}

}  // namespace
}  // namespace karven
