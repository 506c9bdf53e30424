// An input that is there but that the user may not read is not said not to
// exist: both the named survey and the listed one are refused with the
// system's reason. Run as an unprivileged user when the tests run as root,
// as root reads any file.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/support/program_run.h"

namespace karven {
namespace {

constexpr uid_t kNobody = 65534;

TEST(Permissions, AnInputThatMayNotBeReadIsSaidToBeUnreadable) {
  test_support::ScratchDir dir;
  dir.copyFromSource("tests/e2e/fixtures/ALPHA.KUV", "SECRET.KUV");
  dir.write("SECRETS.LST", "SECRET.KUV\r\n");
  test_support::ChildSetup setup;
  std::string program = test_support::builtProgram("karven-convert");
  if (geteuid() == 0) {
    // The build may lie under a folder the other user cannot enter: run a copy from the open one.
    const std::string copy = dir.file("karven-convert");
    std::filesystem::copy_file(program, copy);
    chmod(copy.c_str(), 0755);
    program = copy;
    // The directory open to all, the survey to its owner alone.
    chmod(dir.path().c_str(), 0777);
    chmod(dir.file("SECRETS.LST").c_str(), 0644);
    chmod(dir.file("SECRET.KUV").c_str(), 0600);
    setup.user = kNobody;
  } else {
    chmod(dir.file("SECRET.KUV").c_str(), 0);
  }
  const auto r = test_support::runProgram(program,
                                          {"--sheet", "0,1000,0,600", "--output", "OUT", "SECRET", "SECRETS.LST"}, "",
                                          dir.path(), 60, nullptr, setup);
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  EXPECT_EQ(r.err,
            "karven-convert: SECRET.KUV: File cannot be read - Permission denied\n"
            "karven-convert: SECRET.KUV: File cannot be read - Permission denied (listed in SECRETS.LST)\n"
            "Program Aborted - Abnormal end to DORVALE\n");
  EXPECT_FALSE(dir.exists("OUT.XYZ"));
}

}  // namespace
}  // namespace karven
