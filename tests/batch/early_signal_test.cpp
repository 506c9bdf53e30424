// A signal that comes while the outputs are being created, before any
// point is converted: the run ends by it, as a stop part-way does, and
// leaves no staging folder or claimed name behind it.
#include <signal.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"
#include "tests/support/part_way_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

TEST(EarlySignal, WhileTheOutputsAreCreatedNothingHalfMadeIsLeft) {
  ScratchDir dir;
  std::vector<std::string> surveys;
  for (int i = 0; i < 4; ++i) {
    surveys.push_back("S" + std::to_string(i) + ".KUV");
    test_support::makeSurvey(dir, surveys.back(), 50, 200, 40 + i);
  }
  const std::vector<std::string> before = test_support::entriesOf(dir.path());
  for (const char* format : {"KML", "GPKG", "FlatGeobuf", "csv"}) {
    // Some milliseconds after the plan's first word, said just before the
    // outputs are created: where the names are claimed and staged.
    for (int trial = 0; trial < 4; ++trial) {
      SCOPED_TRACE(std::string(format) + " trial " + std::to_string(trial));
      std::vector<std::string> args = {"--datum", "AGD66",  "--zone",   "55", "--to", "EPSG:7855",
                                       "--format", format, "--output", "OUT"};
      args.insert(args.end(), surveys.begin(), surveys.end());
      const auto after = std::chrono::milliseconds(5 + 10 * trial);
      const auto end = test_support::runWhen(
          dir.path(), args,
          [after](const std::vector<std::string>& lines) {
            if (lines.empty()) return false;
            std::this_thread::sleep_for(after);
            return true;
          },
          [](pid_t pid) { kill(pid, SIGTERM); });
      ASSERT_TRUE(end.acted);
      EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << "ended otherwise: " << end.status;
      for (const std::string& name : test_support::entriesOf(dir.path())) {
        EXPECT_NE(name[0], '.') << "left behind: " << name;
        // What is kept is a whole output, as a stop part-way keeps it.
        if (name.starts_with("OUT") && std::string(format) != "csv") {
          EXPECT_TRUE(test_support::openVector(dir.file(name))) << name << " does not open";
        }
      }
      for (const std::string& name : test_support::entriesOf(dir.path())) {
        if (name.starts_with("OUT") || name.starts_with(".OUT")) std::filesystem::remove_all(dir.file(name));
      }
      EXPECT_EQ(test_support::entriesOf(dir.path()), before);
    }
  }
}

}  // namespace
}  // namespace karven
