// Signals sent to karven running on a pseudo-terminal, at the prompt, in the
// form and while it converts: the terminal is given back as `stty -g` saw it
// before, the process ends by the signal itself, and the output ends at a
// record boundary holding every line the screen showed done. Job control
// stops and continues the run with the terminal as it was found while it is
// stopped, and the whole screen drawn again after.
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/survey_generator.h"
#include "tests/e2e/terminal_kinds.h"
#include "tests/support/part_way_run.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::kVt100;
using test_support::ScratchDir;
using test_support::TerminalControl;
using test_support::TerminalOptions;
using test_support::TerminalRun;
using test_support::TerminalStep;
using test_support::visible;

constexpr const char* kSheet = "0,1000000,0,1000000";
const std::string kFormShown = "Ctrl-U: clear";
const std::string kEndOfFile = kVt100.reverse + " End of File " + kVt100.attributesOff;

// A run's directory: the screen, the terminal type, the test surveys, and a
// long generated one (LONG.KUV) that takes the screen a while to show: long
// enough that a signal sent once 20 lines show comes well before its end.
struct KarvenDirectory {
  KarvenDirectory() {
    dir.copyFromSource("KUV/KARVEN.SCN", "KUV/KARVEN.SCN");
    dir.write("KUV/MONDEF.SYS", "VT100\r\nEGA\r\n");
    dir.copyFromSource("tests/e2e/fixtures/ALPHA.KUV", "ALPHA.KUV");
    dir.copyFromSource("tests/e2e/fixtures/BETA.KUV", "BETA.KUV");
    bench::SurveyShape shape;
    shape.lines = 10000;
    shape.readingsPerLine = 60;
    bench::writeSurvey(dir.file("LONG.KUV"), shape);
  }
  // The XYZ karven-convert writes from the same inputs, as REF.XYZ.
  std::string reference(const std::vector<std::string>& inputs) const {
    std::filesystem::remove(dir.file("REF.XYZ"));
    std::vector<std::string> args{"--sheet", kSheet, "--output", "REF"};
    args.insert(args.end(), inputs.begin(), inputs.end());
    const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"), args, "", dir.path());
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    return dir.read("REF.XYZ");
  }
  ScratchDir dir;
};

TerminalStep waitFor(std::string text) { return {std::move(text), "", false, {}}; }
TerminalStep type(std::string text) { return {"", std::move(text), false, {}}; }
TerminalStep keys(std::string text) { return {"", std::move(text), true, {}}; }
TerminalStep act(std::function<void(TerminalControl&)> what) { return {"", "", false, std::move(what)}; }
TerminalStep sendSignal(int sig) {
  return act([sig](TerminalControl& t) { t.signal(sig); });
}

// Through the prompt to the form, reading keys.
std::vector<TerminalStep> toTheForm() {
  return {waitFor("Enter Map Sheet Boundaries, W,E,S,N"), type(std::string(kSheet) + "\r"), waitFor("Okay ? (Y/N)"),
          type("Y\r"), waitFor(kVt100.clearScreen), waitFor(kFormShown), keys("")};
}

// The inputs typed into fields 3 onwards, on to the output field, OUT, and
// the form finished.
std::string fillAndFinish(const std::vector<std::string>& inputs) {
  std::string typed;
  for (const std::string& input : inputs) typed += input + "\r";
  for (std::size_t field = 3 + inputs.size(); field < 9; ++field) typed += "\r";
  return typed + "OUT\r\x06";
}

std::vector<TerminalStep> operator+(std::vector<TerminalStep> steps, const std::vector<TerminalStep>& more) {
  steps.insert(steps.end(), more.begin(), more.end());
  return steps;
}

std::string describeSignal(int sig) { return std::to_string(sig) + " (" + strsignal(sig) + ")"; }

// The terminal as stty saw it before the run, and the run ended by sig.
void expectEndedBy(const TerminalRun& run, int sig) {
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.signal, sig) << describeSignal(sig) << "; " << run.describe();
  EXPECT_FALSE(run.sttyBefore.empty());
  EXPECT_EQ(run.sttyAfter, run.sttyBefore) << run.describe();
}

// The records of each survey line in order: a line's records begin with a
// line record whose position differs from the one before.
std::vector<std::size_t> lineStarts(const std::string& xyz) {
  std::vector<std::size_t> starts;
  std::string previous;
  for (std::size_t at = 0; at < xyz.size();) {
    const std::size_t end = xyz.find("\r\n", at);
    const std::string record = xyz.substr(at, end == std::string::npos ? std::string::npos : end - at);
    if (record.starts_with("Line ") && record != previous) {
      starts.push_back(at);
      previous = record;
    }
    if (end == std::string::npos) break;
    at = end + 2;
  }
  return starts;
}

// The output is the reference's first records, up to a record's end, and
// holds every line done when the screen showed the line count `shown`. A
// line's figures show as it begins: the lines before it are done, and it
// may have been cut off while its figures were drawn.
void expectLinesDone(const std::string& output, const std::string& reference, std::size_t shown) {
  const std::size_t lines = shown - 1;
  ASSERT_LE(output.size(), reference.size());
  EXPECT_EQ(reference.compare(0, output.size(), output), 0) << "the output is not the reference's first bytes";
  EXPECT_TRUE(output.empty() || output.ends_with("\r\n")) << "the output ends inside a record";
  const std::vector<std::size_t> starts = lineStarts(reference);
  ASSERT_GT(starts.size(), lines);
  EXPECT_GE(output.size(), starts[lines]) << "fewer than " << lines << " lines whole";
}

// The line count field (21,12) showing n.
std::string lineCountShows(int n) {
  std::string count = std::to_string(n);
  return kVt100.moveTo(21, 12) + std::string(5 - count.size(), ' ') + count;
}

TEST(SignalsAtThePrompt, EndTheRunByTheSignalWithTheTerminalAsItWas) {
  for (const int sig : {SIGTERM, SIGHUP, SIGINT, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(describeSignal(sig));
    KarvenDirectory k;
    const TerminalRun run = test_support::runOnTerminal(
        test_support::builtProgram("karven"), k.dir.path(),
        {waitFor("Enter Map Sheet Boundaries, W,E,S,N"), type("0,1000,0,600\r"), waitFor("Okay ? (Y/N)"),
         sendSignal(sig)});
    expectEndedBy(run, sig);
  }
}

// How the run ends by sig. Built with AddressSanitizer, the program hands a
// fault signal to the sanitizer's report, which ends it by SIGABRT.
int endingBy(int sig) {
#ifdef __SANITIZE_ADDRESS__
  if (sig == SIGSEGV || sig == SIGBUS || sig == SIGFPE) return SIGABRT;
#endif
  return sig;
}

// Every signal whose default action ends the process, but KILL and STOP,
// which cannot be caught; PIPE and XFSZ, which karven ignores, come after.
TEST(SignalsInTheForm, EverySignalThatEndsTheProcessGivesTheTerminalBack) {
  std::vector<int> signals = {SIGHUP,  SIGINT,  SIGQUIT, SIGILL,    SIGTRAP, SIGABRT, SIGBUS,
                              SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,   SIGALRM, SIGTERM, SIGXCPU,
                              SIGPOLL, SIGSYS,  SIGPROF, SIGVTALRM, SIGRTMIN, SIGRTMAX};
#ifdef SIGSTKFLT
  signals.push_back(SIGSTKFLT);
#endif
#ifdef SIGPWR
  signals.push_back(SIGPWR);
#endif
  for (const int sig : signals) {
    SCOPED_TRACE(describeSignal(sig));
    KarvenDirectory k;
    const TerminalRun run =
        test_support::runOnTerminal(test_support::builtProgram("karven"), k.dir.path(), toTheForm() + std::vector{sendSignal(sig)});
    expectEndedBy(run, endingBy(sig));
  }
}

// A full file system or a closed reader gives a write error to report, so
// neither signal may end the run; the form goes on.
TEST(SignalsInTheForm, PipeAndFileSizeSignalsAreIgnored) {
  KarvenDirectory k;
  const TerminalRun run = test_support::runOnTerminal(
      test_support::builtProgram("karven"), k.dir.path(),
      toTheForm() + std::vector{sendSignal(SIGXFSZ), sendSignal(SIGPIPE), keys("\x05")});
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 1) << run.describe();
  EXPECT_EQ(run.sttyAfter, run.sttyBefore);
}

// Signalled during the pause after the second file's " End of File ": the
// file holds both files' records, exactly, and the third is never begun.
TEST(SignalsInTheConversion, InThePauseAfterAFileTheFileHoldsEveryFileShownDone) {
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(describeSignal(sig));
    KarvenDirectory k;
    const TerminalRun run = test_support::runOnTerminal(
        test_support::builtProgram("karven"), k.dir.path(),
        toTheForm() + std::vector{keys(fillAndFinish({"ALPHA", "BETA", "ALPHA"})), waitFor(kEndOfFile),
                                  waitFor(kEndOfFile), sendSignal(sig)});
    expectEndedBy(run, sig);
    EXPECT_EQ(visible(k.dir.read("OUT.XYZ")), visible(k.reference({"ALPHA", "BETA"})));
    EXPECT_EQ(run.output.find("Processing: ALPHA", run.output.find("Processing: BETA")), std::string::npos)
        << "the third file was begun";
  }
}

// Signalled in the middle of a long survey: the file ends at a record
// boundary holding every line the screen counted done.
TEST(SignalsInTheConversion, InsideAFileTheFileEndsAtARecordHoldingEveryLineShown) {
  constexpr int kLinesSeen = 20;
  for (const int sig : {SIGTERM, SIGINT, SIGHUP, SIGQUIT, SIGUSR1}) {
    SCOPED_TRACE(describeSignal(sig));
    KarvenDirectory k;
    const TerminalRun run = test_support::runOnTerminal(
        test_support::builtProgram("karven"), k.dir.path(),
        toTheForm() + std::vector{keys(fillAndFinish({"LONG"})), waitFor(lineCountShows(kLinesSeen)), sendSignal(sig)});
    expectEndedBy(run, sig);
    const std::string output = k.dir.read("OUT.XYZ");
    expectLinesDone(output, k.reference({"LONG"}), kLinesSeen);
    EXPECT_LT(output.size(), k.dir.read("REF.XYZ").size()) << "the conversion ended before the signal came";
  }
}

// The terminal goes away while the survey converts: the lines converted are
// in the file, whole, whether the end comes by SIGHUP or by the write error
// the screen's next byte gets.
TEST(SignalsInTheConversion, WhenTheTerminalGoesAwayTheFileHoldsEveryLineShownDone) {
  constexpr int kLinesSeen = 20;
  KarvenDirectory k;
  const TerminalRun run = test_support::runOnTerminal(
      test_support::builtProgram("karven"), k.dir.path(),
      toTheForm() + std::vector{keys(fillAndFinish({"LONG"})), waitFor(lineCountShows(kLinesSeen)),
                                act([](TerminalControl& t) { t.hangUp(); })});
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_TRUE(run.signal == SIGHUP || run.exitStatus == 2) << run.describe();
  expectLinesDone(k.dir.read("OUT.XYZ"), k.reference({"LONG"}), kLinesSeen);
}

// karven-convert started on `inputs`: once `lines` lines of standard error
// have come, sig is sent. What the run wrote and how it ended.
test_support::PartWayEnd signalAfterLines(const std::string& directory, const std::vector<std::string>& inputs,
                                          std::size_t lines, int sig) {
  std::vector<std::string> args{"--sheet", kSheet, "--output", "OUT"};
  args.insert(args.end(), inputs.begin(), inputs.end());
  return test_support::runWhen(
      directory, std::move(args), [lines](const std::vector<std::string>& said) { return said.size() >= lines; },
      [sig](pid_t pid) { kill(pid, sig); });
}

// Signalled while it converts file after file: the file ends at a record
// boundary and holds every file whose line said it was done.
TEST(SignalsInTheBatchConversion, TheFileHoldsEveryFileToldDone) {
  KarvenDirectory k;
  bench::SurveyShape shape;
  shape.lines = 100;
  shape.readingsPerLine = 600;
  bench::writeSurvey(k.dir.file("PART.KUV"), shape);
  const std::vector<std::string> inputs(60, "PART");
  for (const int sig : {SIGTERM, SIGINT, SIGHUP}) {
    SCOPED_TRACE(describeSignal(sig));
    std::filesystem::remove(k.dir.file("OUT.XYZ"));
    const test_support::PartWayEnd end = signalAfterLines(k.dir.path(), inputs, 3, sig);
    ASSERT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == sig) << end.status;
    ASSERT_FALSE(end.lines.empty());
    EXPECT_EQ(end.lines.back(),
              "karven-convert: ended by SIG" + std::string(sigabbrev_np(sig)) +
                  ": the output holds the records of every line converted before it");
    const auto told = static_cast<std::size_t>(
        std::count_if(end.lines.begin(), end.lines.end(), [](const std::string& l) { return l.starts_with("PART.KUV: "); }));
    ASSERT_GE(told, 3u);
    ASSERT_LT(told, inputs.size()) << "the conversion ended before the signal came";
    const std::string output = k.dir.read("OUT.XYZ");
    const std::string done = k.reference(std::vector<std::string>(told, "PART"));
    const std::string all = k.reference(inputs);
    EXPECT_TRUE(output.starts_with(done)) << "a file told done is not in the file";
    EXPECT_EQ(all.compare(0, output.size(), output), 0);
    EXPECT_TRUE(output.ends_with("\r\n")) << "the output ends inside a record";
  }
}

// Stopped (SIGTSTP, as a shell's suspend sends it; or SIGSTOP) and continued
// in the form: the terminal is as it was found while the run is stopped,
// then in key mode again with the whole screen drawn; the run goes on.
TEST(JobControl, StoppedAndContinuedInTheFormTheScreenIsDrawnAgain) {
  for (const int stop : {SIGTSTP, SIGSTOP}) {
    SCOPED_TRACE(describeSignal(stop));
    KarvenDirectory k;
    std::string whileStopped;
    std::string afterContinue;
    TerminalOptions options;
    options.jobControl = true;
    const TerminalRun run = test_support::runOnTerminal(
        test_support::builtProgram("karven"), k.dir.path(),
        toTheForm() + std::vector{keys("AL"), waitFor(kVt100.moveTo(3, 19) + "AL"), sendSignal(stop),
                                  act([&](TerminalControl& t) {
                                    if (t.waitUntilStopped()) whileStopped = t.stty();
                                    t.signal(SIGCONT);
                                  }),
                                  waitFor(kVt100.clearScreen), waitFor(kFormShown),
                                  // The field's text typed so far, drawn again after the screen.
                                  waitFor(kVt100.moveTo(3, 19) + "AL"), keys(""),
                                  act([&](TerminalControl& t) { afterContinue = t.stty(); }),
                                  keys("PHA\r\r\r\r\r\rOUT\r\x06")},
        options);
    ASSERT_TRUE(run.ended()) << run.describe();
    EXPECT_EQ(run.exitStatus, 0) << run.describe();
    if (stop == SIGTSTP) {
      EXPECT_EQ(whileStopped, run.sttyBefore);
    }
    EXPECT_NE(afterContinue, run.sttyBefore) << "key mode again";
    EXPECT_EQ(run.sttyAfter, run.sttyBefore);
    EXPECT_EQ(visible(k.dir.read("OUT.XYZ")), visible(k.reference({"ALPHA"})));
  }
}

// Stopped and continued while the survey converts: the screen is drawn
// again and the conversion goes on to its normal end, every record written.
TEST(JobControl, StoppedAndContinuedInTheConversionTheRunGoesOnToItsEnd) {
  KarvenDirectory k;
  std::string whileStopped;
  TerminalOptions options;
  options.jobControl = true;
  const TerminalRun run = test_support::runOnTerminal(
      test_support::builtProgram("karven"), k.dir.path(),
      toTheForm() + std::vector{keys(fillAndFinish({"LONG"})), waitFor(lineCountShows(20)), sendSignal(SIGTSTP),
                                act([&](TerminalControl& t) {
                                  if (t.waitUntilStopped()) whileStopped = t.stty();
                                  t.signal(SIGCONT);
                                }),
                                waitFor(kVt100.clearScreen), waitFor("Program Terminated - Normal end to DORVALE")},
      options);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 0) << run.describe();
  EXPECT_EQ(whileStopped, run.sttyBefore);
  EXPECT_EQ(run.sttyAfter, run.sttyBefore);
  EXPECT_EQ(k.dir.read("OUT.XYZ"), k.reference({"LONG"}));
}

}  // namespace
}  // namespace karven
