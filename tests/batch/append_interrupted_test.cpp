// An append ended part-way leaves the GeoPackage as it was, byte for byte:
// by a signal the run holds (SIGTERM, SIGINT), by one no process can hold
// (SIGKILL), and by a write that fails (on a full file system, a tmpfs
// mounted where the test may, and with a file size limit everywhere).
#include <poll.h>
#include <signal.h>
#include <string.h>
#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"
#include "tests/batch/survey_archive.h"

namespace karven {
namespace {

using test_support::ScratchDir;

constexpr const char* kCrs = "EPSG:28355";
// Long enough that it is still writing well after its first lines are told.
constexpr const char* kLines = "3000";
constexpr const char* kReadings = "100";

class InterruptedAppend : public ::testing::Test {
 protected:
  void SetUp() override {
    GisLoader gis;
    const auto crs = test_support::crsOf(gis, kCrs);
    test_support::writeGeoPackage(gis, dir_.file("ARCHIVE.gpkg"), crs.get(),
                                  {{"RIDGE.KUV", 4, 10, 257200.0, 5928290.0}, {"CREEK.KUV", 2, 5, 258000.0, 5929000.0}});
    before_ = dir_.read("ARCHIVE.gpkg");
  }
  std::vector<std::string> entries() const {
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir_.path())) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  ScratchDir dir_;
  std::string before_;
};

// The probe started on the archive; sig sent once it has told of its 300th
// line. How it ended.
int signalledAppend(const std::string& directory, int sig) {
  const std::string program = test_support::builtProgram("append_probe");
  int err[2];
  if (pipe(err) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(err[1], 2);
    close(err[0]);
    close(err[1]);
    if (chdir(directory.c_str()) != 0) _exit(126);
    execl(program.c_str(), program.c_str(), "ARCHIVE.gpkg", kCrs, kLines, kReadings, nullptr);
    _exit(127);
  }
  close(err[1]);
  std::string text;
  bool sent = false;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  for (;;) {
    if (std::chrono::steady_clock::now() > deadline) kill(pid, SIGKILL);
    pollfd p{err[0], POLLIN, 0};
    if (poll(&p, 1, 100) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(err[0], buffer, sizeof buffer);
    if (n <= 0) break;
    text.append(buffer, static_cast<std::size_t>(n));
    if (!sent && text.find("line 300\n") != std::string::npos) {
      kill(pid, sig);
      sent = true;
    }
  }
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_TRUE(sent) << text;
  return status;
}

TEST_F(InterruptedAppend, BySignalTheFileIsAsItWas) {
  for (const int sig : {SIGTERM, SIGINT, SIGKILL}) {
    SCOPED_TRACE(strsignal(sig));
    const int status = signalledAppend(dir_.path(), sig);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << "ended otherwise: " << status;
    EXPECT_EQ(dir_.read("ARCHIVE.gpkg"), before_);
    if (sig != SIGKILL) {
      EXPECT_EQ(entries(), std::vector<std::string>{"ARCHIVE.gpkg"});
    } else {
      // Killed, it could not clear away the copy it worked on; the file is untouched all the same.
      ASSERT_EQ(entries().size(), 2u);
      EXPECT_EQ(entries()[0].rfind(".ARCHIVE.gpkg.append-", 0), 0u) << entries()[0];
      std::filesystem::remove_all(dir_.file(entries()[0]));
    }
  }
  // And it opens as the run left it, with its surveys.
  const auto dataset = test_support::openVector(dir_.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->GetLayerByName("surveys")->GetFeatureCount(), 2);
}

TEST_F(InterruptedAppend, ByAWriteThatFailsTheFileIsAsItWas) {
  test_support::ChildSetup setup;
  // Room for the copy, not for what the run adds to it.
  setup.fileSizeLimit = before_.size() + 256 * 1024;
  const auto r = test_support::runProgram(test_support::builtProgram("append_probe"),
                                          {"ARCHIVE.gpkg", kCrs, kLines, kReadings}, "", dir_.path(), 120, nullptr,
                                          setup);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  const std::vector<std::string> lines = test_support::linesOf(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("ARCHIVE.gpkg: GDAL cannot", 0), 0u) << r.err;
  EXPECT_EQ(dir_.read("ARCHIVE.gpkg"), before_);
  EXPECT_EQ(entries(), std::vector<std::string>{"ARCHIVE.gpkg"});
}

TEST_F(InterruptedAppend, OnAFullDiskTheFileIsAsItWas) {
  const std::string disk = dir_.file("DISK");
  std::filesystem::create_directory(disk);
  // Room for the file and its copy, and little more.
  const std::string size = "size=" + std::to_string(2 * before_.size() + 64 * 1024);
  if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) != 0) {
    GTEST_SKIP() << "no tmpfs can be mounted here (" << strerror(errno) << ")";
  }
  std::filesystem::copy_file(dir_.file("ARCHIVE.gpkg"), disk + "/ARCHIVE.gpkg");
  const auto r = test_support::runProgram(test_support::builtProgram("append_probe"),
                                          {"ARCHIVE.gpkg", kCrs, kLines, kReadings}, "", disk, 120);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  const std::vector<std::string> lines = test_support::linesOf(r.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back().rfind("ARCHIVE.gpkg: GDAL cannot", 0), 0u) << r.err;
  EXPECT_EQ(dir_.read("DISK/ARCHIVE.gpkg"), before_);
  const auto left = std::distance(std::filesystem::directory_iterator(disk), {});
  umount2(disk.c_str(), MNT_DETACH);
  EXPECT_EQ(left, 1);
}

TEST_F(InterruptedAppend, UninterruptedItIsAppended) {
  const auto r = test_support::runProgram(test_support::builtProgram("append_probe"),
                                          {"ARCHIVE.gpkg", kCrs, "300", "10"}, "", dir_.path(), 120);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto dataset = test_support::openVector(dir_.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->GetLayerByName("surveys")->GetFeatureCount(), 3);
  EXPECT_EQ(dataset->GetLayerByName("points")->GetFeatureCount(), 40 + 10 + 3000);
  EXPECT_EQ(entries(), std::vector<std::string>{"ARCHIVE.gpkg"});
}

}  // namespace
}  // namespace karven
