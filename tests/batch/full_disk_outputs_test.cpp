// Every output that passes through GDAL or cairo, written onto a full disk:
// under a file size limit, and on a small tmpfs where one can be mounted.
// The run ends with status 2 and a last line that names the file and the
// system's reason, never with a normal end, whatever the writer let pass.
#include <sys/mount.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::copyDemo;
using test_support::linesOf;
using test_support::ScratchDir;

// Every reading of RIDGE's ten lines: each output is well over the limit,
// the XYZ listing beside the picture and the grid (58 KB) well under it.
constexpr const char* kSheet = "0,1000,0,2000";
// LIBKML builds its whole document in memory, slowly under the sanitizers:
// the first 200 m of each line make it three times the limit all the same.
constexpr const char* kSmallSheet = "0,1000,0,200";
constexpr rlim_t kLimit = 100 * 1024;

// Drivers whose own words say what failed (SQLite's, netCDF's library's):
// their file is named, the system's reason is not theirs to give.
const std::set<std::string> kOwnWords = {"GPKG", "SQLite", "MBTiles", "netCDF"};

struct Case {
  std::string label;
  std::string sheet;
  std::vector<std::string> args;  // in: where the outputs go, with its "/"
  std::string shown;              // the output's name after in
  bool ownWords = false;
};

std::vector<Case> casesIn(const std::string& in) {
  std::vector<Case> cases;
  for (const std::string& driver : test_support::listedDrivers()) {
    cases.push_back({driver,
                     driver == "LIBKML" ? kSmallSheet : kSheet,
                     {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855", "--format", driver, "--output", in + "OUT"},
                     "OUT",
                     kOwnWords.contains(driver)});
  }
  for (const std::string picture : {"OUT.png", "OUT.svg", "OUT.pdf"}) {
    cases.push_back({picture, kSheet, {"--output", "LIST", "--picture", in + picture}, picture});
  }
  cases.push_back({"grid", kSheet, {"--output", "LIST", "--grid", in + "OUT.tif", "--cell", "0.5"}, "OUT.tif"});
  return cases;
}

void expectFailureSaid(const Case& c, const test_support::ProgramResult& r, const std::string& in,
                       const std::string& reason) {
  SCOPED_TRACE(c.label);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_EQ(r.err.find("Normal end"), std::string::npos) << r.err;
  // The run's last line: a sanitizer may add its own after it.
  std::vector<std::string> lines = linesOf(r.err);
  std::erase_if(lines, [](const std::string& line) { return !line.starts_with("karven-convert: "); });
  ASSERT_FALSE(lines.empty()) << r.err;
  const std::string& last = lines.back();
  // Nothing of a library's own on standard error, unsaid by the run.
  EXPECT_EQ(r.err.find("libpng"), std::string::npos) << r.err;
  EXPECT_NE(last.find(in + c.shown), std::string::npos) << last;
  if (!c.ownWords) {
    EXPECT_NE(last.find(": " + reason), std::string::npos) << last;
  }
}

test_support::ProgramResult run(const ScratchDir& dir, const Case& c, const test_support::ChildSetup& setup = {}) {
  std::vector<std::string> args = {"--sheet", c.sheet};
  args.insert(args.end(), c.args.begin(), c.args.end());
  args.push_back("RIDGE");
  return test_support::runProgram(test_support::builtProgram("karven-convert"), args, "", dir.path(), 120, nullptr,
                                  setup);
}

TEST(FullDiskOutputs, AFileSizeLimitStopsEveryOutputNamingItsFile) {
  test_support::ChildSetup setup;
  setup.fileSizeLimit = kLimit;
  const std::vector<Case> cases = casesIn("");
  ASSERT_GT(cases.size(), 4u);
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    expectFailureSaid(c, run(dir, c, setup), "", "File too large");
  }
}

TEST(FullDiskOutputs, AFullTmpfsStopsEveryOutputNamingItsFile) {
  for (const Case& c : casesIn("DISK/")) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::filesystem::create_directory(dir.file("DISK"));
    if (mount("tmpfs", dir.file("DISK").c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=100k") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    }
    const auto r = run(dir, c);
    umount2(dir.file("DISK").c_str(), MNT_DETACH);
    expectFailureSaid(c, r, "DISK/", "No space left on device");
  }
}

}  // namespace
}  // namespace karven
