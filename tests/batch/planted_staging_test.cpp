// Only what the run wrote is published. Files and folders planted in its
// staging directory while it converts stay there, and the run says so;
// someone else's file put in place of the empty one that claims the name,
// empty too or not, is never replaced: the run's file stays in staging.
// The run is paused part-way (SIGSTOP) while they are planted.
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"
#include "tests/support/part_way_run.h"

namespace karven {
namespace {

using test_support::entriesOf;
using test_support::ScratchDir;

constexpr int kSurveys = 12;

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

// The staging directory of the output, by its name in the directory.
std::string stagingIn(const ScratchDir& dir, const std::string& output) {
  for (const std::string& entry : entriesOf(dir.path())) {
    if (entry.starts_with("." + output + ".partial-")) return entry;
  }
  return {};
}

struct PlantCase {
  const char* what;
  std::string claimReplacement;  // put in place of the claimed name; none when empty
  bool replaceClaim = false;
};

TEST(PlantedStaging, OnlyWhatTheRunWroteIsPublished) {
  const PlantCase cases[] = {
      {"files planted in staging", "", false},
      {"the claim replaced by another empty file", "", true},
      {"the claim replaced by another file", "someone else's", true},
  };
  for (const PlantCase& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    std::vector<std::string> args = test_support::toMga({"--output", "O"});
    for (int i = 0; i < kSurveys; ++i) {
      const std::string name = "S" + std::to_string(10 + i) + ".KUV";
      test_support::makeSurvey(dir, name, 50, 200, 10 + i);
      args.push_back(name);
    }
    std::string staging;
    ino_t theirs = 0;
    const test_support::PartWayEnd end = test_support::runPartWay(dir.path(), args, [&](pid_t pid) {
      kill(pid, SIGSTOP);
      staging = stagingIn(dir, "O.gpkg");
      if (!staging.empty()) {
        dir.write(staging + "/PLANTED", "not the run's");
        std::filesystem::create_directory(dir.file(staging + "/FOLDER"));
        if (c.replaceClaim) {
          std::filesystem::remove(dir.file("O.gpkg"));
          dir.write("O.gpkg", c.claimReplacement);
          theirs = inodeOf(dir.file("O.gpkg"));
        }
      }
      kill(pid, SIGCONT);
    });
    ASSERT_TRUE(end.acted) << "the run ended before two files were told done";
    ASSERT_FALSE(staging.empty()) << "no staging directory while the run converted";
    ASSERT_TRUE(WIFEXITED(end.status)) << end.status;
    ASSERT_FALSE(end.lines.empty());
    const std::string& last = end.lines.back();
    // Planted files are never published, whatever else becomes of the run.
    EXPECT_FALSE(dir.exists("PLANTED"));
    EXPECT_FALSE(dir.exists("FOLDER"));
    EXPECT_EQ(dir.read(staging + "/PLANTED"), "not the run's");
    const std::string said = staging + " is left holding what this run did not write: FOLDER PLANTED";
    EXPECT_TRUE(std::any_of(end.lines.begin(), end.lines.end(),
                            [&](const std::string& line) { return line.find(said) != std::string::npos; }))
        << testing::PrintToString(end.lines);
    if (c.replaceClaim) {
      EXPECT_EQ(WEXITSTATUS(end.status), 2) << last;
      EXPECT_EQ(last.rfind("karven-convert: O.gpkg: File exists, left in " + staging, 0), 0u) << last;
      EXPECT_EQ(inodeOf(dir.file("O.gpkg")), theirs);
      EXPECT_EQ(dir.read("O.gpkg"), c.claimReplacement);
      const auto kept = test_support::openVector(dir.file(staging + "/O.gpkg"));
      ASSERT_TRUE(kept) << "the run's file is not in staging";
    } else {
      EXPECT_EQ(WEXITSTATUS(end.status), 0) << last;
      const auto published = test_support::openVector(dir.file("O.gpkg"));
      ASSERT_TRUE(published);
      EXPECT_EQ(published->GetLayerByName("surveys")->GetFeatureCount(), kSurveys);
    }
  }
}

}  // namespace
}  // namespace karven
