// karven-convert as a script runs it: arguments in, an XYZ file, messages on
// standard error and the exit status out.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/convert/fixture_records.h"
#include "tests/support/program_run.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::builtProgram;
using test_support::kSecond;
using test_support::kTwoLine;
using test_support::kTwoLineFirst;
using test_support::runProgram;
using test_support::ScratchDir;
using test_support::visible;

constexpr const char* kNormalEnd = "Program Terminated - Normal end to DORVALE\n";
constexpr const char* kAbnormalEnd = "Program Aborted - Abnormal end to DORVALE\n";

// A scratch copy of the fixtures, under the directory name the list files use.
void copyFixtures(const ScratchDir& dir) {
  std::filesystem::copy(std::string(KARVEN_SOURCE_DIR) + "/tests/convert/fixtures", dir.file("fixtures"));
}

struct Case {
  const char* what;
  std::vector<std::string> args;
  int status;
  std::string err;
  std::optional<std::string> xyz;  // the output's bytes; none when it must not exist
};

std::vector<std::string> withSheet(std::vector<std::string> rest) {
  std::vector<std::string> args = {"--sheet", "-10,120,0,80", "--output", "OUT"};
  args.insert(args.end(), rest.begin(), rest.end());
  return args;
}

TEST(ConvertCommand, Runs) {
  const Case cases[] = {
      {"survey files, names typed in DOS form and another letter case",
       withSheet({"fixtures\\twoline", "FIXTURES/SECOND.KUV"}), 0,
       std::string("fixtures\\twoline.KUV: 2 lines, 12 points\n"
                   "FIXTURES/SECOND.KUV: 1 line, 3 points\n") +
           kNormalEnd,
       kTwoLine + kSecond},
      {"a list file, its names converted in order", withSheet({"fixtures/LIST.LST"}), 0,
       std::string("fixtures/TWOLINE.KUV: 2 lines, 12 points\n"
                   "fixtures/SECOND.KUV: 1 line, 3 points\n") +
           kNormalEnd,
       kTwoLine + kSecond},
      {"a listed file that cannot be opened", withSheet({"fixtures/SECOND.KUV", "fixtures/MISSING.LST"}), 1,
       std::string("karven-convert: fixtures/NOSUCH.KUV: File does not exist (listed in fixtures/MISSING.LST)\n") +
           kAbnormalEnd,
       std::nullopt},
      {"a reader error half-way", withSheet({"fixtures/BADDATA.KUV", "fixtures/SECOND.KUV"}), 1,
       std::string("karven-convert: fixtures/BADDATA.KUV: invalid survey data after line 1 of the file (1 line, 5 "
                   "points kept)\n") +
           kAbnormalEnd,
       kTwoLineFirst},
      {"a file that ends inside a line ends normally", withSheet({"fixtures/PARTIAL.KUV"}), 0,
       std::string("fixtures/PARTIAL.KUV: 1 line, 5 points\n") + kNormalEnd, kTwoLineFirst},
      {"nothing inside the sheet", {"--sheet", "1000,2000,0,80", "--output", "OUT", "fixtures/TWOLINE.KUV"}, 0,
       std::string("fixtures/TWOLINE.KUV: 2 lines, 0 points\n") + kNormalEnd, ""},
      {"boundaries refused", {"--sheet", "120,-10,0,80", "--output", "OUT", "fixtures/TWOLINE.KUV"}, 2,
       "[Error - Invalid Boundaries]\n", std::nullopt},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyFixtures(dir);
    const auto r = runProgram(builtProgram("karven-convert"), c.args, "", dir.path());
    EXPECT_EQ(r.exitStatus, c.status) << c.what;
    EXPECT_EQ(r.err, c.err) << c.what;
    EXPECT_EQ(r.out, "") << c.what;
    if (c.xyz) {
      ASSERT_TRUE(dir.exists("OUT.XYZ")) << c.what;
      EXPECT_EQ(visible(dir.read("OUT.XYZ")), visible(*c.xyz)) << c.what;
    } else {
      EXPECT_FALSE(dir.exists("OUT.XYZ")) << c.what;
    }
  }
}

TEST(ConvertCommand, ExistingOutputIsRefusedAndUntouched) {
  ScratchDir dir;
  copyFixtures(dir);
  dir.write("OUT.XYZ", "last week's results\r\n");
  const auto r = runProgram(builtProgram("karven-convert"), withSheet({"fixtures/SECOND.KUV"}), "", dir.path());
  EXPECT_EQ(r.exitStatus, 1);
  EXPECT_EQ(r.err, std::string("karven-convert: OUT.XYZ: File cannot be created\n") + kAbnormalEnd);
  EXPECT_EQ(dir.read("OUT.XYZ"), "last week's results\r\n");
}

TEST(ConvertCommand, UsageAndHelp) {
  ScratchDir dir;
  const auto help = runProgram(builtProgram("karven-convert"), {"--help"}, "", dir.path());
  EXPECT_EQ(help.exitStatus, 0);
  EXPECT_EQ(help.out.rfind("Usage: karven-convert --sheet W,E,S,N --output NAME INPUT...\n", 0), 0u) << help.out;
  EXPECT_EQ(help.err, "");

  const auto usage = runProgram(builtProgram("karven-convert"), {"--sheet", "0,1,0,1", "A"}, "", dir.path());
  EXPECT_EQ(usage.exitStatus, 2);
  EXPECT_EQ(usage.err, "karven-convert: --output is required\n\n" + help.out);
  EXPECT_EQ(usage.out, "");
}

}  // namespace
}  // namespace karven
