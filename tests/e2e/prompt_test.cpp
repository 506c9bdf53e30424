/*
 * Drives the built karven through its map-sheet question with all answers piped in up front, each
 * run in its own scratch directory. The first two tests compare only the opening bytes of standard
 * output, so nothing after the expected text is checked, exit status included. The last looks at
 * the status and standard error instead.
 */
#include <gtest/gtest.h>

#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::builtProgram;
using test_support::runProgram;
using test_support::ScratchDir;
using test_support::visible;

constexpr const char* kAsk = "\r\nEnter Map Sheet Boundaries, W,E,S,N\r\n";

TEST(MapSheetPrompt, RefusalThenNoThenYesThroughAPipe) {
  ScratchDir dir;
  // Equal east and west is refused; "n" asks again; four values over three lines, then y.
  const std::string typed = "100,100,0,300\n0 500 0 300\nn\n-50.5,\n1200\n-20 2000\ny\n";
  const auto r = runProgram(builtProgram("karven"), {}, typed, dir.path());
  const std::string echo1 =
      "\r\nWestern Boundary    0.000000E+00"
      "\r\nEastern Boundary     500.000    "
      "\r\nSouthern Boundary    0.000000E+00"
      "\r\nNorthern Boundary     300.000    "
      "\r\nX-Distance            500.000    "
      "\r\nY-Distance            300.000    "
      "\r\nOkay ? (Y/N)";
  // The distances are differences: 1200 - (-50.5) = 1250.50 east to west, 2000 - (-20) = 2020.00
  // north to south.
  const std::string echo2 =
      "\r\nWestern Boundary    -50.5000    "
      "\r\nEastern Boundary     1200.00    "
      "\r\nSouthern Boundary    -20.0000    "
      "\r\nNorthern Boundary     2000.00    "
      "\r\nX-Distance            1250.50    "
      "\r\nY-Distance            2020.00    "
      "\r\nOkay ? (Y/N)";
  const std::string expected = std::string(kAsk) + "\r\n[Error - Invalid Boundaries]" + kAsk + echo1 + kAsk + echo2;
  // substr stops at the end of a shorter output, so a run that breaks off early fails the
  // comparison.
  EXPECT_EQ(visible(r.out.substr(0, expected.size())), visible(expected));
}

TEST(MapSheetPrompt, IllegalValueIsTypedAgain) {
  ScratchDir dir;
  // The 0 before the bad value is kept: the retyped line supplies only the other three, and west
  // echoes as 0, not 500.
  const auto r = runProgram(builtProgram("karven"), {}, "0 east\n500 0 300\nY\n", dir.path());
  const std::string expected = std::string(kAsk) + "\r\n<-- Illegal list-directed input, re-type\r\nWestern Boundary    0.000000E+00";
  EXPECT_EQ(visible(r.out.substr(0, expected.size())), visible(expected));
}

TEST(MapSheetPrompt, EndOfInputStopsWithADiagnostic) {
  ScratchDir dir;
  const auto r = runProgram(builtProgram("karven"), {}, "0 500\n", dir.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_NE(r.err.find("end of input"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace karven
