// File identities: one file under its hard links, symbolic links and other names; another file with the same bytes.
#include "platform/file_identity.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "platform/seen_files.h"
#include "tests/support/program_run.h"

namespace karven::platform {
namespace {

using test_support::ScratchDir;

TEST(FileIdentity, OneFileUnderEveryNameThatReachesIt) {
  ScratchDir dir;
  dir.write("sub/HILL1.KUV", "survey");
  dir.write("COPY.KUV", "survey");
  ASSERT_EQ(link(dir.file("sub/HILL1.KUV").c_str(), dir.file("HARD.KUV").c_str()), 0);
  ASSERT_EQ(symlink("sub/HILL1.KUV", dir.file("SOFT.KUV").c_str()), 0);
  ASSERT_EQ(symlink("SOFT.KUV", dir.file("SOFTER.KUV").c_str()), 0);
  ASSERT_EQ(symlink("sub", dir.file("folder").c_str()), 0);

  const auto original = identityOf(dir.file("sub/HILL1.KUV"));
  ASSERT_TRUE(original.has_value());
  for (const char* name : {"HARD.KUV", "SOFT.KUV", "SOFTER.KUV", "folder/HILL1.KUV", "sub/../sub/HILL1.KUV"}) {
    EXPECT_EQ(identityOf(dir.file(name)), original) << name;
  }
  EXPECT_NE(identityOf(dir.file("COPY.KUV")), original) << "the same bytes in another file";
  const int fd = open(dir.file("SOFT.KUV").c_str(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(fd, 0);
  EXPECT_EQ(identityOfOpenFile(fd), original);
  close(fd);
}

TEST(FileIdentity, NoneWhereNothingIs) {
  ScratchDir dir;
  ASSERT_EQ(symlink("NOWHERE.KUV", dir.file("DANGLING.KUV").c_str()), 0);
  for (const char* name : {"MISSING.KUV", "DANGLING.KUV"}) {
    errno = 0;
    EXPECT_FALSE(identityOf(dir.file(name)).has_value()) << name;
    EXPECT_EQ(errno, ENOENT) << name;
  }
  EXPECT_FALSE(identityOfOpenFile(-1).has_value());
}

TEST(SeenFiles, AFileMetAgainIsToldWhatItWasFirstMetAs) {
  ScratchDir dir;
  dir.write("HILL1.KUV", "survey");
  dir.write("HILL2.KUV", "survey");
  ASSERT_EQ(symlink("HILL1.KUV", dir.file("LINK.KUV").c_str()), 0);
  SeenFiles seen;
  const auto hill1 = *identityOf(dir.file("HILL1.KUV"));
  EXPECT_EQ(seen.meet(hill1, "HILL1.KUV"), nullptr);
  EXPECT_EQ(seen.meet(*identityOf(dir.file("HILL2.KUV")), "HILL2.KUV"), nullptr);
  const std::string* first = seen.meet(*identityOf(dir.file("LINK.KUV")), "LINK.KUV");
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(*first, "HILL1.KUV");
  EXPECT_TRUE(seen.contains(hill1));
  ASSERT_NE(seen.meet(hill1, "again"), nullptr);
  EXPECT_EQ(*seen.meet(hill1, "again"), "HILL1.KUV") << "the first name is kept";
}

}  // namespace
}  // namespace karven::platform
