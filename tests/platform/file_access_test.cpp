// DOS names on the host, letter-case lookup, and creating files new without following links or racing.
#include "platform/file_access.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/in_directory.h"

namespace karven::platform {
namespace {

struct HostPathCase {
  std::string name;
  std::string host;
};

TEST(HostPath, MapsDosNamesOntoTheDirectoryTheProgramRunsIn) {
  const HostPathCase cases[] = {
      {"C:\\KUV\\KARVEN.SCN", "KUV/KARVEN.SCN"},
      {"\\KUV\\MONDEF.SYS", "KUV/MONDEF.SYS"},
      {"C:DATA.KUV", "DATA.KUV"},
      {"d:\\survey\\a.kuv", "survey/a.kuv"},
      {"C:/KUV/KARVEN.SCN", "KUV/KARVEN.SCN"},
      {"SUB\\A.KUV", "SUB/A.KUV"},
      {"\\\\KUV\\\\A.KUV", "KUV//A.KUV"},
      // Host names stand as they are.
      {"/home/x/a.kuv", "/home/x/a.kuv"},
      {"sub/a.kuv", "sub/a.kuv"},
      {"A.KUV", "A.KUV"},
      {"1:A.KUV", "1:A.KUV"},
      // Trailing blanks (and control characters) are padding, inner blanks are not.
      {"A.KUV                                             ", "A.KUV"},
      {"C:\\KUV\\A.KUV   ", "KUV/A.KUV"},
      {"my survey.kuv \t\r", "my survey.kuv"},
      {"  A.KUV", "  A.KUV"},
      // Nothing left to open.
      {"", ""},
      {"     ", ""},
      {"C:", ""},
      {"C:\\", ""},
      {"\\", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(hostPath(c.name), c.host) << "name \"" << c.name << "\"";
}

// A scratch directory of the test's own, removed afterwards. Names relative to
// the working directory (DOS names map onto it) are opened in a child process
// that runs in the scratch directory.
class FileAccess : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* tmp = std::getenv("TMPDIR");
    std::string pattern = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/karven-files-XXXXXX";
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    dir_ = pattern;
  }
  void TearDown() override {
    std::error_code ignored;
    if (!dir_.empty()) std::filesystem::remove_all(dir_, ignored);
  }
  void inScratch(const std::function<void()>& body) const { test_support::inDirectory(dir_, body); }

  static void writeFile(const std::string& path, const std::string& contents) {
    const auto parent = std::filesystem::path(path).parent_path();
    if (!parent.empty()) std::filesystem::create_directories(parent);
    std::ofstream(path, std::ios::binary) << contents;
  }
  static std::string contentsOf(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
  static std::string readAll(int fd) {
    std::string text;
    char buffer[256];
    ssize_t n;
    while ((n = read(fd, buffer, sizeof buffer)) > 0) text.append(buffer, static_cast<std::size_t>(n));
    return text;
  }

  std::string dir_;
};

struct OpenCase {
  std::string name;
  std::string resolved;  // empty: the open fails
};

// Each file holds its own path, so the test sees which one was opened.
TEST_F(FileAccess, FindsAnExistingFileUnderAnotherLetterCase) {
  inScratch([&] {
    for (const char* path : {"kuv/Karven.scn", "A.KUV", "a.kuv", "lower/UPPER.dat", "KUV2/MONDEF.SYS"})
      writeFile(path, path);
    std::filesystem::create_directory("DATA");
    const OpenCase cases[] = {
        {"C:\\KUV\\KARVEN.SCN", "kuv/Karven.scn"},
        {"kuv/Karven.scn", "kuv/Karven.scn"},
        {"\\KUV2\\MONDEF.SYS", "KUV2/MONDEF.SYS"},
        {"\\kuv2\\mondef.sys", "KUV2/MONDEF.SYS"},
        {"LOWER\\upper.DAT   ", "lower/UPPER.dat"},
        // The exact name wins; otherwise the first variant in byte order.
        {"a.kuv", "a.kuv"},
        {"A.KUV", "A.KUV"},
        {"A.kuv", "A.KUV"},
        {"missing.kuv", ""},
        {"kuv/missing.scn", ""},
        {"nodir/Karven.scn", ""},
        {"Karven.scn", ""},
        // Directories are no data files, under any case.
        {"DATA", ""},
        {"data", ""},
        {"KUV", ""},
        {"kuv/", ""},
        {"", ""},
        {"C:", ""},
    };
    for (const auto& c : cases) {
      SCOPED_TRACE("name \"" + c.name + "\"");
      std::string resolved;
      const int fd = openExistingForRead(c.name, resolved);
      if (c.resolved.empty()) {
        EXPECT_EQ(fd, -1);
        if (fd >= 0) close(fd);
        continue;
      }
      ASSERT_GE(fd, 0);
      EXPECT_EQ(resolved, c.resolved);
      EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
      EXPECT_EQ(readAll(fd), c.resolved);
      close(fd);
    }
  });
}

TEST_F(FileAccess, OpensAFileByItsFullHostPath) {
  writeFile(dir_ + "/sub/Survey.kuv", "data");
  std::string resolved;
  const int fd = openExistingForRead(dir_ + "/SUB/survey.KUV", resolved);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(resolved, dir_ + "/sub/Survey.kuv");
  EXPECT_EQ(readAll(fd), "data");
  close(fd);
}

TEST_F(FileAccess, RefusesAPipeWithoutWaitingForAWriter) {
  inScratch([&] {
    ASSERT_EQ(mkfifo("PIPE.KUV", 0600), 0);
    std::string resolved;
    EXPECT_EQ(openExistingForRead("PIPE.KUV", resolved), -1);
    EXPECT_EQ(openExistingForRead("pipe.kuv", resolved), -1);
  });
}

TEST_F(FileAccess, AnEmbeddedNulNeverOpensAShorterName) {
  inScratch([&] {
    writeFile("A.KUV", "x");
    std::string resolved;
    EXPECT_EQ(openExistingForRead(std::string_view("A.KUV\0.bak", 10), resolved), -1);
    EXPECT_EQ(createNewForWrite(std::string_view("B.KUV\0.bak", 10), resolved), -1);
    EXPECT_FALSE(std::filesystem::exists("B.KUV"));
  });
}

// What failed is told apart: no such file, or a directory where a file was named.
TEST_F(FileAccess, ADirectoryIsNamedAsSuch) {
  inScratch([&] {
    std::filesystem::create_directory("DATA");
    struct Case {
      std::string name;
      int error;
    };
    const Case cases[] = {{"DATA", EISDIR}, {"data", EISDIR}, {"DATA/", EISDIR}, {"C:\\", EISDIR},
                          {"C:", EISDIR},   {"NONE", ENOENT}, {"", ENOENT},      {"   ", ENOENT}};
    for (const Case& c : cases) {
      SCOPED_TRACE("name \"" + c.name + "\"");
      std::string resolved;
      errno = 0;
      EXPECT_EQ(openExistingForRead(c.name, resolved), -1);
      EXPECT_EQ(errno, c.error);
    }
  });
}

// A folder given as an input is found as a file is: DOS form, any letter
// case, a link to one followed; anything else under the name is told apart.
TEST_F(FileAccess, FindsADirectoryAsAFileIsFound) {
  inScratch([&] {
    std::filesystem::create_directories("Surveys/1991");
    writeFile("A.KUV", "x");
    ASSERT_EQ(symlink("Surveys", "LINKED"), 0);
    ASSERT_EQ(symlink("NOWHERE", "DANGLING"), 0);
    struct Case {
      std::string name;
      std::string resolved;  // empty: not found
      int error = 0;
    };
    const Case cases[] = {
        {"Surveys", "Surveys"},
        {"SURVEYS", "Surveys"},
        {"surveys/", "Surveys"},
        {"C:\\SURVEYS\\1991", "Surveys/1991"},
        {"surveys/1991//", "Surveys/1991"},
        {"LINKED", "LINKED"},
        {"C:\\", "."},
        {"C:", "."},
        {".", "."},
        {"A.KUV", "", ENOTDIR},
        {"a.kuv", "", ENOTDIR},
        {"NONE", "", ENOENT},
        {"DANGLING", "", ENOENT},
        {"", "", ENOENT},
        {std::string("Surveys\0x", 9), "", ENOENT},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE("name \"" + c.name + "\"");
      std::string resolved;
      errno = 0;
      EXPECT_EQ(findDirectory(c.name, resolved), !c.resolved.empty());
      if (c.resolved.empty()) {
        EXPECT_EQ(errno, c.error);
      } else {
        EXPECT_EQ(resolved, c.resolved);
      }
    }
  });
}

// A file found in a listing is opened by the name the listing gave: no DOS
// form read into a backslash, no trailing blank taken for padding.
TEST_F(FileAccess, OpensAHostPathAsItStands) {
  inScratch([&] {
    writeFile("back\\slash.kuv", "back");
    writeFile("back/slash.kuv", "folder");
    writeFile("BLANK.KUV ", "blank");
    writeFile("BLANK.KUV", "none");
    std::filesystem::create_directory("DIR");
    for (const auto& [path, contents] : {std::pair<std::string, std::string>{"back\\slash.kuv", "back"},
                                         {"BLANK.KUV ", "blank"}}) {
      const int fd = openPathForRead(path);
      ASSERT_GE(fd, 0) << path;
      EXPECT_EQ(readAll(fd), contents);
      close(fd);
    }
    errno = 0;
    EXPECT_EQ(openPathForRead("blank.kuv"), -1) << "no letter-case search";
    EXPECT_EQ(errno, ENOENT);
    EXPECT_EQ(openPathForRead("DIR"), -1);
    EXPECT_EQ(errno, EISDIR);
  });
}

// A link put where the output is to be created is never followed: the file
// it points at stays as it was.
TEST_F(FileAccess, CreateNewNeverFollowsASymbolicLink) {
  inScratch([&] {
    writeFile("VICTIM.XYZ", "keep");
    ASSERT_EQ(symlink("VICTIM.XYZ", "OUT.XYZ"), 0);
    ASSERT_EQ(symlink("NOWHERE.XYZ", "DANGLING.XYZ"), 0);
    for (const char* name : {"OUT.XYZ", "out.xyz", "DANGLING.XYZ"}) {
      SCOPED_TRACE(name);
      std::string resolved;
      errno = 0;
      EXPECT_EQ(createNewForWrite(name, resolved), -1);
      EXPECT_EQ(errno, EEXIST);
    }
    EXPECT_EQ(contentsOf("VICTIM.XYZ"), "keep");
    EXPECT_FALSE(std::filesystem::exists("NOWHERE.XYZ"));
  });
}

TEST_F(FileAccess, TheFileCreatedIsKnownByItsNameUntilAnotherTakesIt) {
  inScratch([&] {
    std::string resolved;
    const int fd = createNewForWrite("OUT.XYZ", resolved);
    ASSERT_GE(fd, 0);
    EXPECT_TRUE(isSameFile(fd, resolved));
    writeFile("OTHER.XYZ", "");
    ASSERT_EQ(rename("OUT.XYZ", "MOVED.XYZ"), 0);
    ASSERT_EQ(symlink("MOVED.XYZ", "OUT.XYZ"), 0);
    EXPECT_FALSE(isSameFile(fd, resolved)) << "a link to it is not the file under its name";
    ASSERT_EQ(unlink("OUT.XYZ"), 0);
    EXPECT_FALSE(isSameFile(fd, resolved));
    close(fd);
  });
}

TEST_F(FileAccess, CreateNewMakesAnEmptyFileWithTheUmaskApplied) {
  inScratch([&] {
    std::filesystem::create_directory("out");
    const mode_t previousMask = umask(022);
    std::string resolved;
    const int fd = createNewForWrite("C:\\OUT\\RUN1.XYZ", resolved);
    umask(previousMask);
    ASSERT_GE(fd, 0);
    EXPECT_EQ(resolved, "out/RUN1.XYZ");
    EXPECT_TRUE(fcntl(fd, F_GETFD) & FD_CLOEXEC);
    ASSERT_EQ(write(fd, "p", 1), 1);
    close(fd);
    EXPECT_EQ(contentsOf("out/RUN1.XYZ"), "p");
    struct stat st {};
    ASSERT_EQ(stat("out/RUN1.XYZ", &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0644u);
  });
}

TEST_F(FileAccess, CreateNewRefusesAnExistingFileUnderAnyLetterCase) {
  inScratch([&] {
    writeFile("run.xyz", "keep");
    std::filesystem::create_directory("RESULTS");
    struct Case {
      std::string name;
      int error;
    };
    const Case cases[] = {{"run.xyz", EEXIST},    {"RUN.XYZ", EEXIST}, {"Run.Xyz   ", EEXIST},
                          {"C:\\RUN.XYZ", EEXIST}, {"results", EISDIR}, {"Results", EISDIR}};
    for (const Case& c : cases) {
      SCOPED_TRACE(c.name);
      std::string resolved;
      errno = 0;
      const int fd = createNewForWrite(c.name, resolved);
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.error);
      if (fd >= 0) close(fd);
    }
    EXPECT_EQ(contentsOf("run.xyz"), "keep");
    EXPECT_FALSE(std::filesystem::exists("RUN.XYZ"));
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 2);
  });
}

TEST_F(FileAccess, CreateNewFailsWithoutItsDirectoryAndForNoName) {
  inScratch([&] {
    std::string resolved;
    EXPECT_EQ(createNewForWrite("\\NODIR\\RUN.XYZ", resolved), -1);
    EXPECT_EQ(createNewForWrite("", resolved), -1);
    EXPECT_EQ(createNewForWrite("C:", resolved), -1);
    EXPECT_EQ(createNewForWrite("C:\\", resolved), -1);
    EXPECT_EQ(createNewForWrite("sub/", resolved), -1);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator("."), {}), 0);
  });
}

// Runs on one machine creating, at one moment, names in one directory that
// differ only in letter case: one of them gets its file, the others find it.
TEST_F(FileAccess, RunsCreatingOneNameInSeveralLetterCasesAtOnceGetOneFile) {
  const std::string names[] = {"OUT.XYZ", "out.xyz", "Out.Xyz", "oUT.XYZ"};
  constexpr int kTries = 20;
  for (int attempt = 0; attempt < kTries; ++attempt) {
    const std::string directory = dir_ + "/try" + std::to_string(attempt);
    ASSERT_TRUE(std::filesystem::create_directory(directory));
    int gate[2];
    ASSERT_EQ(pipe(gate), 0);
    for (const std::string& name : names) {
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) {
        // Each waits at the gate, so that all create at once when it opens.
        close(gate[1]);
        char byte;
        while (read(gate[0], &byte, 1) < 0 && errno == EINTR) {
        }
        std::string resolved;
        _exit(createNewForWrite(directory + "/" + name, resolved) >= 0 ? 0 : 1);
      }
    }
    close(gate[0]);
    close(gate[1]);
    int created = 0;
    for (std::size_t i = 0; i < std::size(names); ++i) {
      int status = 0;
      ASSERT_GT(wait(&status), 0);
      if (WIFEXITED(status) && WEXITSTATUS(status) == 0) ++created;
    }
    ASSERT_EQ(created, 1) << "attempt " << attempt;
    ASSERT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 1);
  }
}

TEST_F(FileAccess, CreateNewTwiceGivesOneFile) {
  inScratch([&] {
    std::string resolved;
    const int first = createNewForWrite("A.XYZ", resolved);
    ASSERT_GE(first, 0);
    close(first);
    EXPECT_EQ(createNewForWrite("A.XYZ", resolved), -1);
  });
}

}  // namespace
}  // namespace karven::platform
