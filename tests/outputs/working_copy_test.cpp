// An existing file changed only as a whole: the copy replaces it with its
// permissions, owner and group, or goes and leaves it as it was; a file that
// must not be replaced is refused before anything is made.
#include "outputs/working_copy.h"

#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

constexpr uid_t kNobody = 65534;

void writeFile(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

std::size_t entriesIn(const ScratchDir& dir) {
  return static_cast<std::size_t>(std::distance(std::filesystem::directory_iterator(dir.path()), {}));
}

struct stat statusOf(const std::string& path) {
  struct stat status {};
  lstat(path.c_str(), &status);
  return status;
}

TEST(WorkingCopy, ReplacesTheFileWithItsPermissionsOwnerAndGroup) {
  ScratchDir dir;
  dir.write("ARCHIVE.GPKG", "last year's surveys");
  chmod(dir.file("ARCHIVE.GPKG").c_str(), 0640);
  const bool root = geteuid() == 0;
  if (root) {
    ASSERT_EQ(chown(dir.file("ARCHIVE.GPKG").c_str(), kNobody, kNobody), 0);
  }
  {
    WorkingCopy copy;
    std::string problem;
    ASSERT_TRUE(copy.open(dir.file("archive.gpkg"), problem)) << problem;  // found in any letter case
    EXPECT_EQ(copy.path(), std::filesystem::canonical(dir.file("ARCHIVE.GPKG")).string());
    EXPECT_EQ(std::filesystem::path(copy.workingPath()).filename(), "ARCHIVE.GPKG");
    std::ifstream in(copy.workingPath(), std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "last year's surveys");
    writeFile(copy.workingPath(), "last year's surveys and this year's");
    EXPECT_EQ(dir.read("ARCHIVE.GPKG"), "last year's surveys") << "changed before it was replaced";
    ASSERT_TRUE(copy.replace(problem)) << problem;
  }
  EXPECT_EQ(dir.read("ARCHIVE.GPKG"), "last year's surveys and this year's");
  const struct stat status = statusOf(dir.file("ARCHIVE.GPKG"));
  EXPECT_EQ(status.st_mode & 07777, 0640u);
  if (root) {
    EXPECT_EQ(status.st_uid, kNobody);
    EXPECT_EQ(status.st_gid, kNobody);
  }
  EXPECT_EQ(entriesIn(dir), 1u) << "its directory is left";
}

TEST(WorkingCopy, NotReplacedTheFileIsAsItWasAndTheCopyGoes) {
  ScratchDir dir;
  dir.write("ARCHIVE.GPKG", "last year's surveys");
  const struct stat before = statusOf(dir.file("ARCHIVE.GPKG"));
  {
    WorkingCopy copy;
    std::string problem;
    ASSERT_TRUE(copy.open(dir.file("ARCHIVE.GPKG"), problem)) << problem;
    writeFile(copy.workingPath(), "half of this year's");
    writeFile(copy.workingPath() + "-journal", "what SQLite keeps to roll back");
  }
  EXPECT_EQ(dir.read("ARCHIVE.GPKG"), "last year's surveys");
  const struct stat after = statusOf(dir.file("ARCHIVE.GPKG"));
  EXPECT_EQ(after.st_ino, before.st_ino);
  EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
  EXPECT_EQ(entriesIn(dir), 1u);
}

TEST(WorkingCopy, AFileChangedMeanwhileIsNotReplacedAndTheCopyIsKept) {
  ScratchDir dir;
  dir.write("ARCHIVE.GPKG", "last year's surveys");
  WorkingCopy copy;
  std::string problem;
  ASSERT_TRUE(copy.open(dir.file("ARCHIVE.GPKG"), problem)) << problem;
  writeFile(copy.workingPath(), "this year's");
  dir.write("ARCHIVE.GPKG", "someone else's edit");
  EXPECT_FALSE(copy.replace(problem));
  EXPECT_NE(problem.find("changed while the run appended to it"), std::string::npos) << problem;
  EXPECT_NE(problem.find(copy.workingPath()), std::string::npos) << problem;
  EXPECT_EQ(dir.read("ARCHIVE.GPKG"), "someone else's edit");
  std::ifstream in(copy.workingPath(), std::ios::binary);
  EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), "this year's");
}

TEST(WorkingCopy, ALinkIsFollowedToItsFile) {
  ScratchDir dir;
  std::filesystem::create_directory(dir.file("STORE"));
  dir.write("STORE/ARCHIVE.GPKG", "last year's");
  std::filesystem::create_symlink("STORE/ARCHIVE.GPKG", dir.file("ARCHIVE.GPKG"));
  {
    WorkingCopy copy;
    std::string problem;
    ASSERT_TRUE(copy.open(dir.file("ARCHIVE.GPKG"), problem)) << problem;
    writeFile(copy.workingPath(), "this year's");
    ASSERT_TRUE(copy.replace(problem)) << problem;
  }
  EXPECT_TRUE(std::filesystem::is_symlink(dir.file("ARCHIVE.GPKG")));
  EXPECT_EQ(dir.read("STORE/ARCHIVE.GPKG"), "this year's");
}

// Runs what as another user when the test runs as root, who may write anything.
void asAnotherUser(const ScratchDir& dir, const std::function<void()>& what) {
  if (geteuid() != 0) return what();
  chmod(dir.path().c_str(), 0777);
  ASSERT_EQ(seteuid(kNobody), 0);
  what();
  ASSERT_EQ(seteuid(0), 0);
}

TEST(WorkingCopy, WhatMustNotBeReplacedIsRefusedLeavingEverything) {
  struct Case {
    std::string name;
    std::function<void(const ScratchDir&)> make;
    std::string problem;
  };
  const Case cases[] = {
      {"missing", [](const ScratchDir&) {}, "No such file or directory"},
      {"a directory", [](const ScratchDir& d) { std::filesystem::create_directory(d.file("ARCHIVE.GPKG")); },
       "Is a directory"},
      {"read-only",
       [](const ScratchDir& d) {
         d.write("ARCHIVE.GPKG", "kept");
         chmod(d.file("ARCHIVE.GPKG").c_str(), 0444);
       },
       "it cannot be written: Permission denied"},
      {"linked twice",
       [](const ScratchDir& d) {
         d.write("ARCHIVE.GPKG", "kept");
         chmod(d.file("ARCHIVE.GPKG").c_str(), 0666);
         std::filesystem::create_hard_link(d.file("ARCHIVE.GPKG"), d.file("OTHER.GPKG"));
       },
       "it has other hard links, which would go on naming the file as it was"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    const std::size_t before = entriesIn(dir);
    std::string problem;
    asAnotherUser(dir, [&] {
      WorkingCopy copy;
      EXPECT_FALSE(copy.open(dir.file("ARCHIVE.GPKG"), problem));
    });
    EXPECT_EQ(problem, c.problem);
    EXPECT_EQ(entriesIn(dir), before);
    if (std::filesystem::is_regular_file(dir.file("ARCHIVE.GPKG"))) {
      EXPECT_EQ(dir.read("ARCHIVE.GPKG"), "kept");
    }
  }
}

}  // namespace
}  // namespace karven
