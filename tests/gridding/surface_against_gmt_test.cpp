// The synthetic line survey's surface against the known field, beside
// GMT's blockmean and surface on the same readings, and the same bytes
// whatever the number of threads.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <sstream>
#include <string>

#include "bench/support/line_field.h"
#include "gridding/surface_gridding.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using bench::LineField;
using test_support::runProgram;
using test_support::ScratchDir;

// 11 lines 200 m apart, a reading every 5 m, nodes every 20 m: 101 x 101.
const LineField kSurvey{.lines = 11};

double rmsAgainstField(const SurfaceGrid& grid) {
  double squares = 0.0;
  std::int64_t filled = 0;
  for (std::int32_t r = 0; r < grid.frame.rows; ++r) {
    for (std::int32_t c = 0; c < grid.frame.columns; ++c) {
      if (!grid.filled(c, r)) continue;
      const double x = grid.frame.west + (c + 0.5) * grid.frame.cellWidth;
      const double y = grid.frame.north - (r + 0.5) * grid.frame.cellHeight;
      const double d = grid.at(c, r) - LineField::value(x, y);
      squares += d * d;
      ++filled;
    }
  }
  EXPECT_EQ(filled, std::int64_t{grid.frame.columns} * grid.frame.rows) << "the survey covers the whole frame";
  return std::sqrt(squares / static_cast<double>(filled));
}

// GMT's RMS against the field on the readings' block means, or a negative number when it did not run.
double gmtRms(const ScratchDir& dir, double tension) {
  std::ostringstream readings;
  readings.precision(17);
  const std::int32_t steps = static_cast<std::int32_t>(kSurvey.extent() / kSurvey.readingStep);
  for (std::int32_t line = 0; line < kSurvey.lines; ++line) {
    for (std::int32_t k = 0; k <= steps; ++k) {
      const double x = line * kSurvey.lineSpacing, y = k * kSurvey.readingStep;
      readings << x << ' ' << y << ' ' << LineField::value(x, y) << '\n';
    }
  }
  dir.write("readings.txt", readings.str());
  const std::string region = "-R0/2000/0/2000 -I20";
  const std::string script = "gmt blockmean readings.txt " + region + " | gmt surface " + region +
                             " -T" + std::to_string(tension) + " -Gs.nc && gmt grd2xyz s.nc";
  const auto run = runProgram("/bin/sh", {"-c", script}, "", dir.path(), 120);
  if (run.exitStatus != 0) return -1.0;
  std::istringstream nodes(run.out);
  double x, y, z, squares = 0.0;
  std::int64_t count = 0;
  while (nodes >> x >> y >> z) {
    squares += (z - LineField::value(x, y)) * (z - LineField::value(x, y));
    ++count;
  }
  EXPECT_EQ(count, 101 * 101);
  return std::sqrt(squares / static_cast<double>(count));
}

TEST(SurfaceAgainstGmt, NoFartherFromTheFieldThanGmtsSurface) {
  ScratchDir dir;
  if (runProgram("/usr/bin/env", {"gmt", "--version"}, "", dir.path()).exitStatus != 0) {
    GTEST_SKIP() << "GMT is not installed";
  }
  BlockMeans blocks(kSurvey.frame());
  kSurvey.addReadings(blocks);
  for (const double tension : {0.0, 0.25}) {
    const double ours = rmsAgainstField(gridSurface(blocks, {tension, std::nullopt, 4}));
    const double theirs = gmtRms(dir, tension);
    ASSERT_GT(theirs, 0.0) << "gmt surface failed";
    EXPECT_LE(ours, 1.1 * theirs) << "tension " << tension << ": ours " << ours << " nT, GMT's " << theirs << " nT";
  }
}

TEST(SurfaceThreads, TheSameBytesForEveryThreadCount) {
  // 21 lines: 201 rows, enough that eight threads each take rows of a pass.
  const LineField survey{.lines = 21};
  BlockMeans blocks(survey.frame());
  survey.addReadings(blocks);
  const SurfaceGrid one = gridSurface(blocks, {0.25, std::nullopt, 1});
  for (const int threads : {2, 8}) {
    const SurfaceGrid many = gridSurface(blocks, {0.25, std::nullopt, threads});
    ASSERT_EQ(many.values.size(), one.values.size());
    EXPECT_EQ(std::memcmp(many.values.data(), one.values.data(), one.values.size() * sizeof(float)), 0) << threads;
    EXPECT_EQ(many.iterations, one.iterations) << threads;
    EXPECT_EQ(many.rmsMisfit, one.rmsMisfit) << threads;
  }
}

}  // namespace
}  // namespace karven
