// Claiming, staging and publishing never replace a file that exists.
#include "outputs/staged_output.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::size_t entriesIn(const ScratchDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

TEST(StagedOutput, WrittenFilesAreMovedBesideTheClaimedName) {
  ScratchDir dir;
  {
    StagedOutput output;
    ASSERT_TRUE(output.claim(dir.file("OUT.shp")));
    EXPECT_TRUE(dir.exists("OUT.shp"));
    EXPECT_EQ(output.stagingPath().substr(0, dir.path().size() + 2), dir.path() + "/.");
    writeFile(output.stagingPath(), "shapes");
    writeFile(output.stagingPath().substr(0, output.stagingPath().size() - 3) + "dbf", "table");
    std::string problem;
    EXPECT_TRUE(output.publish(problem)) << problem;
  }
  EXPECT_EQ(dir.read("OUT.shp"), "shapes");
  EXPECT_EQ(dir.read("OUT.dbf"), "table");
  EXPECT_EQ(entriesIn(dir), 2u);  // the staging directory is gone
}

TEST(StagedOutput, AnExistingFileIsNeitherClaimedNorReplaced) {
  ScratchDir dir;
  dir.write("out.gpkg", "last year's");
  StagedOutput refused;
  EXPECT_FALSE(refused.claim(dir.file("OUT.gpkg")));  // the same name in another letter case
  EXPECT_EQ(dir.read("out.gpkg"), "last year's");

  // A file of the writer's that would replace one already there stays where it was written.
  dir.write("OUT.dbf", "another shapefile's table");
  std::string staging;
  {
    StagedOutput output;
    ASSERT_TRUE(output.claim(dir.file("OUT.shp")));
    staging = output.stagingPath().substr(0, output.stagingPath().rfind('/'));
    writeFile(output.stagingPath(), "shapes");
    writeFile(staging + "/OUT.dbf", "table");
    std::string problem;
    EXPECT_FALSE(output.publish(problem));
    EXPECT_NE(problem.find("OUT.dbf"), std::string::npos) << problem;
    EXPECT_NE(problem.find(staging), std::string::npos) << problem;
  }
  EXPECT_EQ(dir.read("OUT.dbf"), "another shapefile's table");
  EXPECT_EQ(dir.read("OUT.shp"), "shapes");
  EXPECT_TRUE(std::filesystem::exists(staging + "/OUT.dbf"));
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
