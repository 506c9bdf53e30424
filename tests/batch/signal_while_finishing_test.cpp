// A signal that comes once every survey file is converted, while a large
// GeoPackage is finished (its index built, its last pages written: many
// seconds), ends the run at once by that signal: the unfinished file is
// removed, never published under the name asked for, and the run says so.
#include <signal.h>
#include <string.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"
#include "tests/support/part_way_run.h"

namespace karven {
namespace {

using test_support::entriesOf;
using test_support::ScratchDir;
using test_support::toMga;

std::string signalName(int sig) { return "SIG" + std::string(sigabbrev_np(sig)); }

class SignalWhileFinishing : public ::testing::Test {
 protected:
  void SetUp() override {
    // 800 000 points: their GeoPackage takes seconds to finish.
    test_support::makeSurvey(dir_, "BIG.KUV", 400, 2000, 3);
    test_support::makeSurvey(dir_, "SMALL.KUV", 3, 200, 1);
  }
  void expectEndedBy(const test_support::PartWayEnd& end, int sig, const std::string& said) const {
    ASSERT_TRUE(end.acted) << "the run ended before the survey was told done";
    EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == sig) << "ended otherwise: " << end.status;
    ASSERT_FALSE(end.lines.empty());
    EXPECT_TRUE(test_support::toldDone(end.lines[end.lines.size() - 2])) << "not while finishing";
    EXPECT_EQ(end.lines.back(), "karven-convert: ended by " + signalName(sig) + ": " + said);
    for (const std::string& line : end.lines) EXPECT_EQ(line.find("Normal end"), std::string::npos) << line;
  }

  ScratchDir dir_;
};

TEST_F(SignalWhileFinishing, ANewGeoPackageIsRemovedNotPublished) {
  for (const int sig : {SIGTERM, SIGINT}) {
    SCOPED_TRACE(signalName(sig));
    const std::vector<std::string> before = entriesOf(dir_.path());
    const auto end = test_support::runWhenTold(dir_.path(), toMga({"--output", "OUT", "BIG.KUV"}), 1,
                                               [sig](pid_t pid) { kill(pid, sig); });
    expectEndedBy(end, sig, "OUT.gpkg was not finished: it is removed, not published");
    // Neither the file, nor its claimed name, nor its staging directory.
    EXPECT_EQ(entriesOf(dir_.path()), before);
  }
}

TEST_F(SignalWhileFinishing, AnAppendLeavesTheFileAsItWas) {
  const auto made = test_support::convert(dir_, toMga({"--output", "ARCHIVE", "SMALL.KUV"}));
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string archive = dir_.read("ARCHIVE.gpkg");
  const std::vector<std::string> before = entriesOf(dir_.path());
  const auto end = test_support::runWhenTold(dir_.path(), toMga({"--append", "--output", "ARCHIVE", "BIG.KUV"}), 1,
                                             [](pid_t pid) { kill(pid, SIGTERM); });
  expectEndedBy(end, SIGTERM, "ARCHIVE.gpkg is left as it was, none of this run's surveys added");
  EXPECT_EQ(dir_.read("ARCHIVE.gpkg"), archive);
  EXPECT_EQ(entriesOf(dir_.path()), before);
}

}  // namespace
}  // namespace karven
