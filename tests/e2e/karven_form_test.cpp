// The parameter form of a whole interactive run: what the checks of its
// fields answer on the error line, what finishing without a name does, and
// what abandoning it leaves behind.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/e2e/karven_session.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::KarvenSession;
using test_support::TerminalRun;
using test_support::TerminalStep;
using test_support::visible;

// A refusal keeps the cursor in the field with its stored value, so the next
// name is typed straight into it.
struct Refusal {
  const char* typed;
  std::string message;
};

TEST(KarvenForm, RefusedNamesShowTheirReasonAndAnAbandonedFormConvertsNothing) {
  KarvenSession session;
  const std::string taken = "an earlier run's output\r\n";
  session.dir().write("TAKEN.XYZ", taken);
  const Refusal inputs[] = {
      {"?", "Name of file to be appended"},
      {"NOSUCH", "File does not exist"},
      // The listed name as the list holds it, blank-padded; the error line takes 79.
      {"MIXED.LST", "Invalid Input File - NOHEAD.KUV" + std::string(79 - 31, ' ')},
  };
  const Refusal outputs[] = {
      {"?", "File for Appended Output"},
      {"TAKEN", "File cannot be created"},
  };
  std::vector<TerminalStep> steps = session.untilForm();
  std::string shown;
  for (const Refusal& r : inputs) {
    steps.push_back(KarvenSession::keys(shown, std::string(r.typed) + "\r"));
    shown = session.errorLine(r.message);
  }
  // Accepted; on over the empty fields 4 to 8 to the output name.
  steps.push_back(KarvenSession::keys(shown, "SURVEYS.LST\r\r\r\r\r\r"));
  shown = "";
  for (const Refusal& r : outputs) {
    steps.push_back(KarvenSession::keys(shown, std::string(r.typed) + "\r"));
    shown = session.errorLine(r.message);
  }
  steps.push_back(KarvenSession::keys(shown, "OUT\r"));
  // Accepted: the completed name is drawn in the field; then abandon.
  steps.push_back(KarvenSession::keys(session.terminal().moveTo(9, 19) + "OUT.XYZ", test_support::kAbandon));
  const TerminalRun run = session.run(steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 1) << run.describe();
  EXPECT_TRUE(run.terminalGivenBack);

  EXPECT_EQ(run.output.find("Processing"), std::string::npos) << "abandoned, yet converted";
  // The accepted output stays, empty; the file that was there is untouched.
  ASSERT_TRUE(session.dir().exists("OUT.XYZ"));
  EXPECT_EQ(session.dir().read("OUT.XYZ"), "");
  EXPECT_EQ(session.dir().read("TAKEN.XYZ"), taken);
  EXPECT_FALSE(session.dir().exists("NOSUCH.KUV"));
  // Abandoning clears the screen and the run ends there.
  const std::string& clear = session.terminal().clearScreen;
  ASSERT_GE(run.output.size(), clear.size());
  EXPECT_EQ(visible(run.output.substr(run.output.size() - clear.size())), visible(clear));
}

TEST(KarvenForm, FinishingWithoutAnInputThenWithoutTheOutputSendsTheOperatorBackToThatField) {
  KarvenSession session;
  std::vector<TerminalStep> steps = session.untilForm();
  steps.push_back(KarvenSession::keys("", test_support::kFinish));
  // Back at field 3: the name typed is taken as an input; finish again from field 4.
  steps.push_back(
      KarvenSession::keys(session.errorLine("Input File Names Required"), "ALPHA\r" + test_support::kFinish));
  // Back at field 9: the name typed is taken as the output.
  steps.push_back(
      KarvenSession::keys(session.errorLine("Output File Name Required"), "OUT\r" + test_support::kFinish));
  const TerminalRun run = session.run(steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 0) << run.describe();

  const auto reference = session.convert({"ALPHA"}, "REF");
  ASSERT_EQ(reference.exitStatus, 0) << reference.err;
  EXPECT_EQ(visible(session.dir().read("OUT.XYZ")), visible(session.dir().read("REF.XYZ")));
  EXPECT_NE(run.output.find(session.errorLine("Program Terminated - Normal end to DORVALE")), std::string::npos)
      << run.describe();
}

}  // namespace
}  // namespace karven
