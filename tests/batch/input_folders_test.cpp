// A folder given as an input: its survey files in byte order, subfolders, what is skipped, links and loops.
#include "batch/input_folders.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/in_directory.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

constexpr const char* kSurvey = "tests/convert/fixtures/TWOLINE.KUV";

struct Read {
  bool found = false;
  FolderContents contents;
  std::vector<std::string> names;  // of the surveys, in order
};

Read readInput(const std::string& given, bool recursive) {
  Read read;
  std::string hostPath;
  read.found = isFolderInput(given, hostPath) && readFolder(given, hostPath, recursive, read.contents);
  for (const FolderFile& file : read.contents.surveys) read.names.push_back(file.name);
  return read;
}

// surveys/ as the cases below read it: survey files, a damaged one, a list,
// a text, an empty file, a pipe, a link to nothing, and subfolders whose
// names sort among the files'.
void writeSurveys(const ScratchDir& dir) {
  for (const char* name : {"surveys/B.KUV", "surveys/a.kuv", "surveys/A.KUV", "surveys/A/X.KUV",
                           "surveys/A-1/Y.KUV", "surveys/A-1/deeper/Z.KUV", "surveys/.hidden"}) {
    dir.copyFromSource(kSurvey, name);
  }
  dir.copyFromSource("tests/convert/fixtures/BADHEAD.KUV", "surveys/DAMAGED.KUV");
  dir.write("surveys/HILLS.LST", "surveys/A.KUV\r\nsurveys/B.KUV\r\n");
  dir.write("surveys/NOTES.TXT", "Line 4 walked twice.\r\n");
  dir.write("surveys/EMPTY.KUV", "");
  dir.write("surveys/A-1/README", "about Y\r\n");
  ASSERT_EQ(mkfifo(dir.file("surveys/PIPE").c_str(), 0600), 0);
  ASSERT_EQ(symlink("NOWHERE.KUV", dir.file("surveys/GONE.KUV").c_str()), 0);
}

TEST(InputFolders, SurveyFilesInByteOrderAndTheRestSkipped) {
  ScratchDir dir;
  writeSurveys(dir);
  test_support::inDirectory(dir.path(), [&] {
    const Read flat = readInput("surveys", false);
    ASSERT_TRUE(flat.found);
    // A damaged survey is the run's to refuse, as when named; a list is not followed.
    EXPECT_EQ(flat.names, (std::vector<std::string>{"surveys/.hidden", "surveys/A.KUV", "surveys/B.KUV",
                                                    "surveys/DAMAGED.KUV", "surveys/a.kuv"}));
    EXPECT_EQ(flat.contents.surveys[1].path, "surveys/A.KUV");
    EXPECT_EQ(flat.contents.skipped, 5u);
    EXPECT_EQ(flat.contents.subfolders, 2u);
    EXPECT_FALSE(flat.contents.onlySubfolders);
    EXPECT_EQ(skippedLine("surveys", flat.contents),
              "surveys: 5 files skipped, not survey files: EMPTY.KUV, GONE.KUV, HILLS.LST and 2 more");

    // Each subfolder's files where its name falls: "A" < "A-1" < "A.KUV".
    const Read deep = readInput("surveys/", true);
    ASSERT_TRUE(deep.found);
    EXPECT_EQ(deep.names,
              (std::vector<std::string>{"surveys/.hidden", "surveys/A/X.KUV", "surveys/A-1/Y.KUV",
                                        "surveys/A-1/deeper/Z.KUV", "surveys/A.KUV", "surveys/B.KUV",
                                        "surveys/DAMAGED.KUV", "surveys/a.kuv"}));
    EXPECT_EQ(deep.contents.skipped, 6u);
    EXPECT_EQ(deep.contents.firstSkipped, (std::vector<std::string>{"A-1/README", "EMPTY.KUV", "GONE.KUV"}));
    EXPECT_EQ(deep.contents.subfolders, 0u);
  });
}

// Found as a file is: DOS form, another letter case; the names keep the
// form they were given in.
TEST(InputFolders, AFolderInDosFormAndAnotherLetterCase) {
  ScratchDir dir;
  dir.copyFromSource(kSurvey, "Data/1991/HILL1.KUV");
  dir.copyFromSource(kSurvey, "Data/HILL2.KUV");
  test_support::inDirectory(dir.path(), [&] {
    const Read read = readInput("C:\\DATA", true);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.names, (std::vector<std::string>{"C:\\DATA\\1991\\HILL1.KUV", "C:\\DATA\\HILL2.KUV"}));
    EXPECT_EQ(read.contents.surveys[0].path, "Data/1991/HILL1.KUV");
    EXPECT_EQ(readInput("C:\\", false).names, (std::vector<std::string>{}));
    EXPECT_TRUE(readInput("C:\\", false).contents.onlySubfolders);
    // Not folders: a file, and nothing at all.
    std::string hostPath;
    EXPECT_FALSE(isFolderInput("Data/HILL2.KUV", hostPath));
    EXPECT_FALSE(isFolderInput("Data/HILL2", hostPath));
  });
}

TEST(InputFolders, OnlySubfoldersWithoutRecursion) {
  ScratchDir dir;
  dir.copyFromSource(kSurvey, "years/1990/A.KUV");
  dir.copyFromSource(kSurvey, "years/1991/B.KUV");
  dir.write("empty/.keep", "");
  test_support::inDirectory(dir.path(), [&] {
    const Read flat = readInput("years", false);
    EXPECT_TRUE(flat.contents.onlySubfolders);
    EXPECT_EQ(flat.contents.subfolders, 2u);
    EXPECT_TRUE(flat.names.empty());
    const Read deep = readInput("years", true);
    EXPECT_FALSE(deep.contents.onlySubfolders);
    EXPECT_EQ(deep.names, (std::vector<std::string>{"years/1990/A.KUV", "years/1991/B.KUV"}));
    // A file, even one skipped, is more than subfolders alone.
    EXPECT_FALSE(readInput("empty", false).contents.onlySubfolders);
    EXPECT_EQ(skippedLine("empty", readInput("empty", false).contents),
              "empty: 1 file skipped, not a survey file: .keep");
    EXPECT_EQ(skippedLine("years", flat.contents), "");
  });
}

// Links are followed, to files and to folders; a folder reached again is not
// gone into twice, so a loop of links ends.
TEST(InputFolders, LinksAreFollowedAndAFolderIsGoneIntoOnce) {
  ScratchDir dir;
  dir.copyFromSource(kSurvey, "real/sub/A.KUV");
  dir.copyFromSource(kSurvey, "elsewhere/B.KUV");
  ASSERT_EQ(symlink("..", dir.file("real/sub/up").c_str()), 0);
  ASSERT_EQ(symlink("../elsewhere", dir.file("real/other").c_str()), 0);
  ASSERT_EQ(symlink("sub/A.KUV", dir.file("real/LINK.KUV").c_str()), 0);
  ASSERT_EQ(symlink("real", dir.file("linked").c_str()), 0);
  test_support::inDirectory(dir.path(), [&] {
    const Read read = readInput("linked", true);
    ASSERT_TRUE(read.found);
    EXPECT_EQ(read.names, (std::vector<std::string>{"linked/LINK.KUV", "linked/other/B.KUV", "linked/sub/A.KUV"}));
    EXPECT_EQ(read.contents.foldersMetAgain, (std::vector<std::string>{"linked/sub/up"}));
  });
}

// Read as an unprivileged user when the tests run as root, as root lists any folder.
TEST(InputFolders, AFolderThatCannotBeListed) {
  constexpr uid_t kNobody = 65534;
  ScratchDir dir;
  dir.copyFromSource(kSurvey, "top/A.KUV");
  dir.copyFromSource(kSurvey, "top/shut/B.KUV");
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  ASSERT_EQ(chmod(dir.file("top/shut").c_str(), 0), 0);
  test_support::inDirectory(dir.path(), [&] {
    if (geteuid() == 0) ASSERT_EQ(setuid(kNobody), 0);
    const Read deep = readInput("top", true);
    EXPECT_EQ(deep.names, (std::vector<std::string>{"top/A.KUV"}));
    ASSERT_EQ(deep.contents.unreadableFolders.size(), 1u);
    EXPECT_EQ(deep.contents.unreadableFolders[0].name, "top/shut");
    EXPECT_EQ(deep.contents.unreadableFolders[0].error, EACCES);
    std::string hostPath;
    ASSERT_TRUE(isFolderInput("top/shut", hostPath));
    FolderContents contents;
    errno = 0;
    EXPECT_FALSE(readFolder("top/shut", hostPath, false, contents));
    EXPECT_EQ(errno, EACCES);
  });
  chmod(dir.file("top/shut").c_str(), 0700);
}

}  // namespace
}  // namespace karven
