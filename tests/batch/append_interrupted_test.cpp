// karven-convert --append ended part-way leaves the GeoPackage as it was,
// byte for byte, and says so: by a signal the run holds (SIGTERM, SIGINT),
// by one no process can hold (SIGKILL), and by a write that fails (with a
// file size limit everywhere, on a full tmpfs where the test may mount one).
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"
#include "tests/support/part_way_run.h"

namespace karven {
namespace {

using test_support::entriesOf;
using test_support::linesOf;
using test_support::ScratchDir;
using test_support::toldDone;
using test_support::toMga;

// Enough surveys that the run is still writing well after the first are told done.
constexpr int kSurveys = 16;

std::string leftAsItWas(const std::string& name) {
  return name + " is left as it was, none of this run's surveys added";
}

class InterruptedAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    test_support::makeSurvey(dir_, "FIRST.KUV", 3, 200, 1);
    for (int i = 0; i < kSurveys; ++i) {
      const std::string name = "P" + std::to_string(10 + i) + ".KUV";
      test_support::makeSurvey(dir_, name, 50, 200, 10 + i);
      appended_.push_back(name);
    }
    const auto made = test_support::convert(dir_, toMga({"--output", "ARCHIVE", "FIRST.KUV"}));
    ASSERT_EQ(made.exitStatus, 0) << made.err;
    before_ = dir_.read("ARCHIVE.gpkg");
    entries_ = entriesOf(dir_.path());
  }
  // Every survey appended to the archive named.
  std::vector<std::string> appendTo(const std::string& archive) const {
    std::vector<std::string> args = toMga({"--append", "--output", archive});
    args.insert(args.end(), appended_.begin(), appended_.end());
    return args;
  }

  ScratchDir dir_;
  std::vector<std::string> appended_;
  std::string before_;
  std::vector<std::string> entries_;  // after the archive was made
};

TEST_F(InterruptedAppend, BySignalTheFileIsAsItWas) {
  for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const test_support::PartWayEnd end =
        test_support::runPartWay(dir_.path(), appendTo("ARCHIVE"), [sig](pid_t pid) { kill(pid, sig); });
    ASSERT_TRUE(end.acted) << "the run ended before two files were told done";
    // It ends by the signal, as a shell sees it (or, failing that, exits with 128 + the signal).
    EXPECT_TRUE((WIFSIGNALED(end.status) && WTERMSIG(end.status) == sig) ||
                (sig != SIGKILL && WIFEXITED(end.status) && WEXITSTATUS(end.status) == 128 + sig))
        << "ended otherwise: " << end.status;
    const auto told = std::count_if(end.lines.begin(), end.lines.end(), test_support::toldDone);
    EXPECT_LT(told, kSurveys) << "the signal came after the conversion";
    EXPECT_EQ(dir_.read("ARCHIVE.gpkg"), before_);
    std::vector<std::string> left = entriesOf(dir_.path());
    if (sig != SIGKILL) {
      ASSERT_FALSE(end.lines.empty());
      // Not what a new output would say: that it holds every line converted.
      EXPECT_EQ(end.lines.back(),
                "karven-convert: ended by SIG" + std::string(sigabbrev_np(sig)) + ": " + leftAsItWas("ARCHIVE.gpkg"));
      EXPECT_EQ(left, entries_);
    } else {
      // Killed, it could not clear away the copy it worked on; the file is untouched all the same.
      std::vector<std::string> more;
      std::set_difference(left.begin(), left.end(), entries_.begin(), entries_.end(), std::back_inserter(more));
      ASSERT_EQ(more.size(), 1u);
      EXPECT_TRUE(more[0].starts_with(".ARCHIVE.gpkg.append-")) << more[0];
      std::filesystem::remove_all(dir_.file(more[0]));
    }
  }
  // And it opens as the first run left it, with its one survey.
  const auto dataset = test_support::openVector(dir_.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->GetLayerByName("surveys")->GetFeatureCount(), 1);
}

// A new KML's lines wait in a GeoPackage of their own in its staging
// folder. Stopped part-way, the KML kept holds the lines converted with
// their points, and nothing else is left behind.
TEST_F(InterruptedAppend, ANewKmlStoppedPartWayKeepsItsLines) {
  std::vector<std::string> args = {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855", "--format", "KML",
                                   "--output", "K"};
  args.insert(args.end(), appended_.begin(), appended_.end());
  const test_support::PartWayEnd end =
      test_support::runPartWay(dir_.path(), args, [](pid_t pid) { kill(pid, SIGTERM); });
  ASSERT_TRUE(end.acted) << "the run ended before two files were told done:\n" << testing::PrintToString(end.lines);
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << "ended otherwise: " << end.status;
  std::vector<std::string> expected = entries_;
  expected.push_back("K.kml");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(dir_.path()), expected);
  const auto kml = test_support::openVector(dir_.file("K.kml"));
  ASSERT_TRUE(kml);
  OGRLayer* const points = kml->GetLayerByName("points");
  OGRLayer* const lines = kml->GetLayerByName("lines");
  ASSERT_TRUE(points != nullptr && lines != nullptr);
  // Every line whose points were all written, and at most the one cut off.
  std::set<std::string> pointLines;
  for (const auto& feature : *points) {
    pointLines.insert(std::to_string(feature->GetFieldAsInteger64("survey_fid")) + " " +
                      std::to_string(feature->GetFieldAsDouble("line")));
  }
  const GIntBig written = lines->GetFeatureCount();
  EXPECT_GE(written, 2 * 50);
  EXPECT_LE(static_cast<std::size_t>(written), pointLines.size());
  EXPECT_GE(static_cast<std::size_t>(written) + 1, pointLines.size());
}

TEST_F(InterruptedAppend, ByAWriteThatFailsTheFileIsAsItWas) {
  test_support::ChildSetup setup;
  // Room for the copy, not for what the run adds to it.
  setup.fileSizeLimit = before_.size() + 256 * 1024;
  const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"), appendTo("ARCHIVE"), "",
                                          dir_.path(), 120, nullptr, setup);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  const std::vector<std::string> lines = linesOf(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_TRUE(lines.back().starts_with("karven-convert: ARCHIVE.gpkg: GDAL cannot")) << r.err;
  EXPECT_TRUE(lines.back().ends_with("; " + leftAsItWas("ARCHIVE.gpkg"))) << r.err;
  EXPECT_EQ(dir_.read("ARCHIVE.gpkg"), before_);
  EXPECT_EQ(entriesOf(dir_.path()), entries_);
}

TEST_F(InterruptedAppend, OnAFullDiskTheFileIsAsItWas) {
  struct Case {
    const char* what;
    std::size_t room;  // beyond the file's own size
    int status;
    std::string said;  // how the last line of standard error starts
    std::string ends;  // and ends
  };
  const Case cases[] = {
      {"no room for the copy", 8 * 1024, 1, "karven-convert: DISK/ARCHIVE.gpkg: it cannot be copied: ", ""},
      {"room for the copy only", before_.size() + 64 * 1024, 2, "karven-convert: DISK/ARCHIVE.gpkg: GDAL cannot",
       "; " + leftAsItWas("DISK/ARCHIVE.gpkg")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string disk = dir_.file("DISK");
    std::filesystem::create_directory(disk);
    const std::string size = "size=" + std::to_string(before_.size() + c.room);
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
      std::filesystem::remove(disk);
      GTEST_SKIP() << "no tmpfs can be mounted here (" << strerror(errno) << ")";
    }
    std::filesystem::copy_file(dir_.file("ARCHIVE.gpkg"), disk + "/ARCHIVE.gpkg");
    const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"), appendTo("DISK/ARCHIVE"), "",
                                            dir_.path(), 120);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    // A refusal before the conversion is followed by the abnormal end's line.
    const std::size_t last = c.status == 1 ? 2 : 1;
    ASSERT_GE(lines.size(), last) << r.err;
    const std::string& said = lines[lines.size() - last];
    EXPECT_TRUE(said.starts_with(c.said)) << r.err;
    EXPECT_TRUE(said.ends_with(c.ends)) << r.err;
    EXPECT_EQ(dir_.read("DISK/ARCHIVE.gpkg"), before_);
    const std::vector<std::string> left = entriesOf(disk);
    umount2(disk.c_str(), MNT_DETACH);
    std::filesystem::remove(disk);
    EXPECT_EQ(left, std::vector<std::string>{"ARCHIVE.gpkg"});
  }
}

TEST_F(InterruptedAppend, UninterruptedItIsAppended) {
  const auto r = test_support::convert(dir_, appendTo("ARCHIVE"));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto dataset = test_support::openVector(dir_.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->GetLayerByName("surveys")->GetFeatureCount(), 1 + kSurveys);
  EXPECT_EQ(dataset->GetLayerByName("points")->GetFeatureCount(), 600 + kSurveys * 10000);
  EXPECT_EQ(entriesOf(dir_.path()), entries_);
}

}  // namespace
}  // namespace karven
