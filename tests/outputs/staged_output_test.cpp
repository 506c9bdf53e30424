// Claiming, staging and publishing never replace a file that exists.
#include "outputs/staged_output.h"

#include <sys/stat.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::size_t entriesIn(const ScratchDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

// The staging directory's files, planted ones among them.
std::string stagingOf(const StagedOutput& output) {
  return output.stagingPath().substr(0, output.stagingPath().rfind('/'));
}

ino_t inodeOf(const std::string& path) {
  struct stat status {};
  return lstat(path.c_str(), &status) == 0 ? status.st_ino : 0;
}

std::string readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> namesIn(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  return names;
}

TEST(StagedOutput, WrittenFilesAreMovedBesideTheClaimedName) {
  ScratchDir dir;
  {
    StagedOutput output;
    const std::vector<std::string> companions = {dir.file("OUT.dbf"), dir.file("OUT.prj")};
    ASSERT_TRUE(output.claim(dir.file("OUT.shp"), companions));
    // Every name of the set is held from the start.
    EXPECT_TRUE(dir.exists("OUT.shp"));
    EXPECT_TRUE(dir.exists("OUT.dbf"));
    EXPECT_EQ(output.stagingPath().substr(0, dir.path().size() + 2), dir.path() + "/.");
    writeFile(output.stagingPath(), "shapes");
    output.noteWritten();
    // Written after the first note, as a writer writes at its close.
    writeFile(stagingOf(output) + "/OUT.dbf", "table");
    std::string problem;
    EXPECT_TRUE(output.publish(problem)) << problem;
    EXPECT_EQ(problem, "");
  }
  EXPECT_EQ(dir.read("OUT.shp"), "shapes");
  EXPECT_EQ(dir.read("OUT.dbf"), "table");
  // The companion never written: its claim goes, and so does the staging directory.
  EXPECT_EQ(entriesIn(dir), 2u);
}

TEST(StagedOutput, AnyNameOfTheSetTakenUnderAnyLetterCaseRefusesTheWholeClaim) {
  ScratchDir dir;
  dir.write("out.gpkg", "last year's");
  StagedOutput refused;
  EXPECT_FALSE(refused.claim(dir.file("OUT.gpkg")));  // the same name in another letter case
  EXPECT_EQ(dir.read("out.gpkg"), "last year's");

  dir.write("OUT.DBF", "another shapefile's table");
  StagedOutput output;
  const std::vector<std::string> companions = {dir.file("OUT.shx"), dir.file("OUT.dbf"), dir.file("OUT.prj")};
  EXPECT_FALSE(output.claim(dir.file("OUT.shp"), companions));
  EXPECT_EQ(errno, EEXIST);
  EXPECT_EQ(output.refused(), dir.file("OUT.dbf"));
  EXPECT_EQ(dir.read("OUT.DBF"), "another shapefile's table");
  EXPECT_EQ(entriesIn(dir), 2u);  // nothing claimed is left
}

// Someone else's file put where the run claimed its name, empty like the
// claim or not, is put back where it was: the run's file stays in staging.
TEST(StagedOutput, AClaimReplacedDuringTheRunIsNeverReplacedInTurn) {
  for (const std::string replacement : {"", "someone else's"}) {
    SCOPED_TRACE(replacement);
    ScratchDir dir;
    std::string staging;
    ino_t theirs = 0;
    {
      StagedOutput output;
      ASSERT_TRUE(output.claim(dir.file("OUT.fgb")));
      staging = stagingOf(output);
      writeFile(output.stagingPath(), "features");
      output.noteWritten();
      std::filesystem::remove(dir.file("OUT.fgb"));
      dir.write("OUT.fgb", replacement);
      theirs = inodeOf(dir.file("OUT.fgb"));
      std::string problem;
      EXPECT_FALSE(output.publish(problem));
      EXPECT_NE(problem.find(dir.file("OUT.fgb") + ": File exists, left in " + staging), std::string::npos) << problem;
    }
    EXPECT_EQ(inodeOf(dir.file("OUT.fgb")), theirs);
    EXPECT_EQ(dir.read("OUT.fgb"), replacement);
    EXPECT_EQ(readFile(staging + "/OUT.fgb"), "features");
  }
}

// Only the set's names are published, each only while it is the file the
// writer made: a file planted in the staging directory, or put in place of
// one the writer made, stays there, and the run says so.
TEST(StagedOutput, OnlyTheWritersFilesArePublished) {
  ScratchDir dir;
  std::string staging;
  {
    StagedOutput output;
    const std::vector<std::string> companions = {dir.file("OUT.dbf")};
    ASSERT_TRUE(output.claim(dir.file("OUT.shp"), companions));
    staging = stagingOf(output);
    writeFile(output.stagingPath(), "shapes");
    writeFile(staging + "/OUT.dbf", "table");
    output.noteWritten();
    writeFile(staging + "/PLANTED", "not the run's");
    std::filesystem::create_directory(staging + "/FOLDER");
    std::filesystem::remove(staging + "/OUT.dbf");
    writeFile(staging + "/OUT.dbf", "another table");
    std::string problem;
    EXPECT_FALSE(output.publish(problem));
    EXPECT_NE(problem.find(dir.file("OUT.dbf") + ": not the file this run wrote, left in " + staging),
              std::string::npos)
        << problem;
    EXPECT_NE(problem.find(staging + " is left holding what this run did not write: FOLDER PLANTED"),
              std::string::npos)
        << problem;
  }
  EXPECT_EQ(dir.read("OUT.shp"), "shapes");
  EXPECT_FALSE(dir.exists("OUT.dbf"));  // its claim taken back
  EXPECT_FALSE(dir.exists("PLANTED"));
  EXPECT_FALSE(dir.exists("FOLDER"));
  EXPECT_EQ(readFile(staging + "/PLANTED"), "not the run's");
}

// A writer that failed: what it wrote goes, with the claims; what it did not write stays.
TEST(StagedOutput, ADiscardedOutputRemovesOnlyWhatItsWriterWrote) {
  for (const bool planted : {false, true}) {
    SCOPED_TRACE(planted);
    ScratchDir dir;
    std::string staging;
    std::string words;
    {
      StagedOutput output;
      const std::vector<std::string> companions = {dir.file("OUT.dbf")};
      const std::vector<std::string> scratch = {dir.file("OUT.shp-journal")};
      ASSERT_TRUE(output.claim(dir.file("OUT.shp"), companions, scratch));
      staging = stagingOf(output);
      writeFile(output.stagingPath(), "cut off");
      writeFile(staging + "/OUT.shp-journal", "journal");
      output.noteWritten();
      writeFile(staging + "/OUT.dbf", "cut off too");
      if (planted) writeFile(staging + "/PLANTED", "not the run's");
      words = output.discard();
    }
    EXPECT_NE(words.find(dir.file("OUT.shp") + " is not kept: what was written of it is removed"), std::string::npos)
        << words;
    if (planted) {
      EXPECT_NE(words.find(staging + " is left holding what this run did not write: PLANTED"), std::string::npos)
          << words;
      EXPECT_EQ(namesIn(staging), std::vector<std::string>{"PLANTED"});
    }
    EXPECT_EQ(entriesIn(dir), planted ? 1u : 0u);
  }
}

// A writer whose output is a folder: it takes the claimed name, unless what
// is there is no longer the empty file claimed.
TEST(StagedOutput, AFolderTakesTheClaimedNameButNeverAFilesPlace) {
  for (const bool overwritten : {false, true}) {
    SCOPED_TRACE(overwritten);
    ScratchDir dir;
    std::string staging;
    {
      StagedOutput output;
      ASSERT_TRUE(output.claim(dir.file("OUT.gdb")));
      staging = output.stagingPath().substr(0, output.stagingPath().rfind('/'));
      std::filesystem::create_directory(output.stagingPath());
      writeFile(output.stagingPath() + "/a00000001.gdbtable", "table");
      if (overwritten) dir.write("OUT.gdb", "someone else's");
      std::string problem;
      EXPECT_EQ(output.publish(problem), !overwritten) << problem;
    }
    if (overwritten) {
      EXPECT_EQ(dir.read("OUT.gdb"), "someone else's");
      EXPECT_TRUE(std::filesystem::exists(staging + "/OUT.gdb/a00000001.gdbtable"));
    } else {
      EXPECT_EQ(dir.read("OUT.gdb/a00000001.gdbtable"), "table");
      EXPECT_EQ(entriesIn(dir), 1u);
    }
  }
}

TEST(StagedOutput, NothingWrittenLeavesNothing) {
  ScratchDir dir;
  {
    StagedOutput output;
    ASSERT_TRUE(output.claim(dir.file("OUT.fgb")));
  }
  EXPECT_EQ(entriesIn(dir), 0u);
}

}  // namespace
}  // namespace karven
