// The provenance's command line, split back into the arguments by a real shell.
#include "outputs/provenance.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/program_run.h"

namespace karven {
namespace {

std::vector<std::string> splitByShell(const std::string& line) {
  test_support::ScratchDir dir;
  const auto run = test_support::runProgram("/bin/sh", {"-c", "printf '%s\\0' " + line}, "", dir.path());
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  std::vector<std::string> arguments;
  std::string argument;
  for (const char c : run.out) {
    if (c != '\0') {
      argument += c;
      continue;
    }
    arguments.push_back(argument);
    argument.clear();
  }
  return arguments;
}

TEST(Provenance, TheCommandLineSplitsBackIntoTheArguments) {
  const std::vector<std::vector<std::string>> cases = {
      {"karven-convert", "--sheet", "0,1000,0,2000", "--to", "EPSG:7855", "RIDGE"},
      {"karven-convert", "--output", "my survey", "--to", "+proj=utm +zone=55 +south", "A B.KUV"},
      {"karven-convert", "--output", "it's", "\"quoted\"", "$HOME", "back\\slash", "*.KUV", "line\nbreak", ""},
  };
  for (const std::vector<std::string>& arguments : cases) {
    const std::string line = commandLineOf(arguments);
    EXPECT_EQ(splitByShell(line), arguments) << line;
  }
  EXPECT_EQ(commandLineOf(cases[0]), "karven-convert --sheet 0,1000,0,2000 --to EPSG:7855 RIDGE");
}

}  // namespace
}  // namespace karven
