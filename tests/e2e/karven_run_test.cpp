// Whole interactive runs that convert: the map-sheet prompt answered, the form
// filled by keys on a pseudo-terminal, the conversion watched on the screen.
// Each converted file costs the run a one-second " End of File " pause.
#include <gtest/gtest.h>

#include <string>

#include "tests/e2e/karven_session.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::KarvenSession;
using test_support::TerminalKind;
using test_support::TerminalRun;
using test_support::visible;

std::size_t countOf(const std::string& haystack, const std::string& needle) {
  std::size_t count = 0;
  for (std::size_t at = haystack.find(needle); at != std::string::npos; at = haystack.find(needle, at + 1)) ++count;
  return count;
}

// Where `needle` is in the output, or a failure naming it.
::testing::AssertionResult shows(const TerminalRun& run, const std::string& needle) {
  if (run.output.find(needle) != std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "the terminal never got " << visible(needle) << "\n" << run.describe();
}

// The texts appear in this order.
::testing::AssertionResult showsInOrder(const TerminalRun& run, const std::vector<std::string>& texts) {
  std::size_t from = 0;
  for (const std::string& text : texts) {
    const std::size_t at = run.output.find(text, from);
    if (at == std::string::npos) {
      return ::testing::AssertionFailure() << "after byte " << from << " the terminal never got " << visible(text)
                                           << "\n" << run.describe();
    }
    from = at + text.size();
  }
  return ::testing::AssertionSuccess();
}

// What the operator sees of one file being converted: the status message in
// blink and reverse beside the error line, then " End of File " in reverse,
// then both erased.
std::vector<std::string> fileShown(const TerminalKind& t, const std::string& name) {
  const std::string status = " Processing: " + name + " ";
  return {
      t.moveTo(24, 45) + t.blinkReverse + status + t.attributesOff,
      t.moveTo(24, 45) + std::string(status.size(), ' '),
      t.moveTo(24, 45) + t.reverse + " End of File " + t.attributesOff,
      t.moveTo(24, 45) + std::string(13, ' '),
  };
}

class KarvenOnEachTerminal : public ::testing::TestWithParam<TerminalKind> {};

TEST_P(KarvenOnEachTerminal, TwoSurveyFilesComeOutAsTheBatchCommandWritesThem) {
  const TerminalKind& t = GetParam();
  KarvenSession session(t);
  auto steps = session.untilForm();
  // Fields 3 and 4 the inputs, on over 5 to 8, field 9 the output, finish.
  steps.push_back(KarvenSession::keys("", "ALPHA\rBETA\r\r\r\r\rOUT\r" + test_support::kFinish));
  const TerminalRun run = session.run(steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 0) << run.describe();
  EXPECT_TRUE(run.terminalGivenBack);

  const auto reference = session.convert({"ALPHA", "BETA"}, "REF");
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  const std::string xyz = session.dir().read("OUT.XYZ");
  EXPECT_EQ(visible(xyz), visible(session.dir().read("REF.XYZ")));
  // Two lines of ALPHA and one of BETA reach into the sheet: 15 points in all.
  EXPECT_EQ(countOf(xyz, "Line "), 3u);
  EXPECT_EQ(countOf(xyz, "\r\n"), 18u);

  // The names completed with their extension, in their fields.
  EXPECT_TRUE(shows(run, t.moveTo(3, 19) + "ALPHA.KUV" + std::string(41, '_')));
  EXPECT_TRUE(shows(run, t.moveTo(9, 19) + "OUT.XYZ" + std::string(43, '_')));

  std::vector<std::string> expected = fileShown(t, "ALPHA.KUV");
  const std::vector<std::string> beta = fileShown(t, "BETA.KUV");
  expected.insert(expected.end(), beta.begin(), beta.end());
  expected.push_back(session.errorLine("Program Terminated - Normal end to DORVALE"));
  EXPECT_TRUE(showsInOrder(run, expected));

  // Each file's header in its fields; field 8 shows the file's own base
  // level, 0.0 for BETA, which has none.
  EXPECT_TRUE(showsInOrder(run, {
                                    t.moveTo(15, 18) + "MOUNT KARVEN" + std::string(14, ' '),
                                    t.moveTo(19, 18) + "__412350.0",
                                    t.moveTo(8, 25) + "___56012.4",
                                    t.moveTo(14, 18) + "JOB 7" + std::string(15, ' '),
                                    t.moveTo(15, 18) + "KARVEN CREEK" + std::string(14, ' '),
                                    t.moveTo(8, 25) + "_______0.0",
                                }));
  // The line count runs on from one file to the next.
  EXPECT_TRUE(showsInOrder(run, {t.moveTo(21, 12) + "    1", t.moveTo(21, 12) + "    2",
                                 t.moveTo(21, 71) + "     14", t.moveTo(21, 12) + "    3",
                                 t.moveTo(21, 31) + " 90.0", t.moveTo(22, 12) + "  -200.0"}));
  // The run ends on the closing message; the screen is left as it is.
  EXPECT_EQ(countOf(run.output, t.clearScreen), 1u);
}

INSTANTIATE_TEST_SUITE_P(Terminals, KarvenOnEachTerminal,
                         ::testing::Values(test_support::kVt100, test_support::kVt52, test_support::kAdm),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(KarvenRun, AListFileIsConvertedNameByNameAndTheStatusNamesTheListedFile) {
  KarvenSession session;
  auto steps = session.untilForm();
  steps.push_back(KarvenSession::keys("", "SURVEYS.LST\r\r\r\r\r\rOUT\r" + test_support::kFinish));
  const TerminalRun run = session.run(steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 0) << run.describe();

  const auto reference = session.convert({"ALPHA.KUV", "BETA.KUV"}, "REF");
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  EXPECT_EQ(visible(session.dir().read("OUT.XYZ")), visible(session.dir().read("REF.XYZ")));

  const TerminalKind& t = session.terminal();
  std::vector<std::string> expected = fileShown(t, "ALPHA.KUV");
  const std::vector<std::string> beta = fileShown(t, "BETA.KUV");
  expected.insert(expected.end(), beta.begin(), beta.end());
  expected.push_back(session.errorLine("Program Terminated - Normal end to DORVALE"));
  EXPECT_TRUE(showsInOrder(run, expected));
  EXPECT_EQ(run.output.find("SURVEYS.LST "), std::string::npos) << "the list's own name in the status message";
}

TEST(KarvenRun, AReaderErrorHalfWayEndsTheRunAndKeepsTheLinesBeforeIt) {
  KarvenSession session;
  auto steps = session.untilForm();
  steps.push_back(KarvenSession::keys("", "BROKEN\r\r\r\r\r\rOUT\r" + test_support::kFinish));
  const TerminalRun run = session.run(steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 1) << run.describe();
  EXPECT_TRUE(run.terminalGivenBack);

  // The first line, whole; nothing of the line whose reading is not a number.
  EXPECT_EQ(visible(session.dir().read("OUT.XYZ")),
            visible(KarvenSession::golden("BROKEN.XYZ")));
  const auto reference = session.convert({"BROKEN"}, "REF");
  EXPECT_EQ(reference.exitStatus, 1) << reference.err;
  EXPECT_EQ(visible(session.dir().read("OUT.XYZ")), visible(session.dir().read("REF.XYZ")));

  const TerminalKind& t = session.terminal();
  const std::string status = " Processing: BROKEN.KUV ";
  // The closing message, then the status message erased: the last bytes of the run.
  const std::string ending = session.errorLine("Program Aborted - Abnormal end to DORVALE") + t.moveTo(24, 45) +
                             std::string(status.size(), ' ');
  EXPECT_TRUE(showsInOrder(run, {t.moveTo(24, 45) + t.blinkReverse + status + t.attributesOff,
                                 t.moveTo(21, 12) + "    1"}));
  ASSERT_GE(run.output.size(), ending.size());
  EXPECT_EQ(visible(run.output.substr(run.output.size() - ending.size())), visible(ending));
  EXPECT_EQ(run.output.find(" End of File "), std::string::npos);
  EXPECT_EQ(run.output.find(t.moveTo(21, 12) + "    2"), std::string::npos);
}

}  // namespace
}  // namespace karven
