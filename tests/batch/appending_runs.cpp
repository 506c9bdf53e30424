// The shared pieces of the tests that append with karven-convert.
#include "tests/batch/appending_runs.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

namespace karven::test_support {

const std::vector<std::string> kToMga = {"--format", "GPKG", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};

std::vector<std::string> toMga(const std::vector<std::string>& more) {
  std::vector<std::string> args = kToMga;
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

void makeSurvey(const ScratchDir& dir, const std::string& name, int lines, int readings, int seed) {
  const auto made = runProgram(builtProgram("make_survey"),
                               {dir.file(name), std::to_string(lines), std::to_string(readings), std::to_string(seed)},
                               "", dir.path());
  ASSERT_EQ(made.exitStatus, 0) << name << ": " << made.err;
}

std::vector<std::string> entriesOf(const std::string& directory) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(directory)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace karven::test_support
