// Both programs writing their output onto a full file system: a tmpfs of
// 40 KB mounted for the test, where that can be done (it needs the right to
// mount; the cases under tests/e2e/cases give the same failure through a file
// size limit everywhere). The diagnostic names the file and the system's
// reason, the status is 2, and the file ends at its last whole record.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "bench/support/survey_generator.h"
#include "tests/support/program_run.h"
#include "tests/support/pty_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::ScratchDir;
using test_support::TerminalStep;
using test_support::visible;

constexpr const char* kSheet = "0,1000000,0,1000000";

// A small tmpfs at DISK in a scratch directory, with a survey beside it
// whose XYZ is many times larger.
class FullDisk : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directory(dir_.file("DISK"));
    if (mount("tmpfs", dir_.file("DISK").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=40k") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    }
    mounted_ = true;
    bench::SurveyShape shape;
    shape.lines = 200;
    shape.readingsPerLine = 60;
    bench::writeSurvey(dir_.file("LONG.KUV"), shape);
    const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"),
                                            {"--sheet", kSheet, "--output", "REF", "LONG"}, "", dir_.path());
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    reference_ = dir_.read("REF.XYZ");
    ASSERT_GT(reference_.size(), 100'000u);
  }
  void TearDown() override {
    if (mounted_) umount2(dir_.file("DISK").c_str(), MNT_DETACH);
  }

  // The output is the reference's first records, and not all of them.
  void expectWholeRecordsOnly(const std::string& output) const {
    EXPECT_GT(output.size(), 0u);
    EXPECT_LT(output.size(), 40u * 1024u);
    EXPECT_EQ(reference_.compare(0, output.size(), output), 0) << "not the reference's first bytes";
    EXPECT_TRUE(output.ends_with("\r\n")) << "ends inside a record: " << visible(output.substr(output.size() - 40));
  }

  ScratchDir dir_;
  bool mounted_ = false;
  std::string reference_;
};

TEST_F(FullDisk, TheBatchToolSaysSoAndLeavesWholeRecords) {
  const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"),
                                          {"--sheet", kSheet, "--output", "DISK/OUT", "LONG"}, "", dir_.path());
  EXPECT_EQ(r.exitStatus, 2);
  EXPECT_EQ(r.err, "karven-convert: cannot write file DISK/OUT.XYZ: No space left on device\n");
  expectWholeRecordsOnly(dir_.read("DISK/OUT.XYZ"));
}

TEST_F(FullDisk, TheInteractiveRunGivesTheTerminalBackSaysSoAndLeavesWholeRecords) {
  dir_.copyFromSource("KUV/KARVEN.SCN", "KUV/KARVEN.SCN");
  dir_.write("KUV/MONDEF.SYS", "VT100\r\nEGA\r\n");
  const std::vector<TerminalStep> steps = {
      {"Enter Map Sheet Boundaries, W,E,S,N", std::string(kSheet) + "\r", false, {}},
      {"Okay ? (Y/N)", "Y\r", false, {}},
      {"Ctrl-U: clear", "LONG\r\r\r\r\r\rDISK/OUT\r\x06", true, {}},
  };
  const auto run = test_support::runOnTerminal(test_support::builtProgram("karven"), dir_.path(), steps);
  ASSERT_TRUE(run.ended()) << run.describe();
  EXPECT_EQ(run.exitStatus, 2) << run.describe();
  EXPECT_EQ(run.sttyAfter, run.sttyBefore);
  EXPECT_NE(run.output.find("karven: cannot write file DISK/OUT.XYZ: No space left on device\r\n"), std::string::npos)
      << run.describe();
  EXPECT_EQ(run.output.find("End of File"), std::string::npos) << "a file shown done that is not on disk";
  expectWholeRecordsOnly(dir_.read("DISK/OUT.XYZ"));
}

}  // namespace
}  // namespace karven
