// The surface stops where the data do: nodes beyond the blanking distance
// from every mean and outside the hull of the data's cells are no data,
// nodes between the lines are filled, and the default distance follows the
// lines' spacing.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "gridding/line_spacing.h"
#include "gridding/surface_gridding.h"

namespace karven {
namespace {

// 10 m cells over 1200 x 800 m, from (0, 800) to (1200, 0).
RasterFrame frame() { return {0.0, 800.0, 10.0, 10.0, 120, 80}; }

struct Line {
  double x0, y0, x1, y1;
};

BlockMeans readingsOn(const std::vector<Line>& lines) {
  BlockMeans blocks(frame());
  for (const Line& l : lines) {
    const double length = std::hypot(l.x1 - l.x0, l.y1 - l.y0);
    for (double s = 0.0; s <= length; s += 2.5) {
      const double x = l.x0 + (l.x1 - l.x0) * s / length, y = l.y0 + (l.y1 - l.y0) * s / length;
      blocks.add(x, y, 0.05 * x + 0.02 * y);
    }
  }
  return blocks;
}

std::vector<Line> northSouth(std::vector<double> xs, double south = 100.0, double north = 700.0) {
  std::vector<Line> out;
  for (const double x : xs) out.push_back({x, south, x, north});
  return out;
}

struct Probe {
  double x, y;
  bool filled;
};

struct Case {
  std::string name;
  std::vector<Line> lines;
  std::optional<double> blank;
  std::vector<Probe> probes;
};

TEST(Blanking, FilledBetweenTheLinesNoDataBeyondThem) {
  const std::vector<Case> cases = {
      {"lines 100 m apart, the default",
       northSouth({203, 303, 403, 503, 603, 703, 803}),
       std::nullopt,
       {{253, 400, true},    // half-way between lines
        {205, 105, true},    // by a line's end
        {153, 400, false},   // beyond the westernmost line, inside its reach
        {853, 400, false},   // beyond the easternmost
        {453, 60, false},    // south of the lines' ends
        {453, 745, false},   // north of them
        {20, 20, false}}},
      {"a distance shorter than half the spacing",
       northSouth({203, 303, 403, 503, 603}),
       35.0,
       {{233, 400, true}, {253, 400, false}, {273, 400, true}}},
      {"a gap of three lines missing",
       northSouth({103, 203, 303, 703, 803, 903, 1003, 1103}),
       std::nullopt,
       {{353, 400, true}, {503, 400, false}, {653, 400, true}}},
      {"a distance that reaches across the missing lines",
       northSouth({103, 203, 303, 703, 803}),
       250.0,
       {{503, 400, true}, {503, 90, false}, {50, 400, false}}},
  };
  for (const Case& c : cases) {
    const BlockMeans blocks = readingsOn(c.lines);
    const SurfaceGrid grid = gridSurface(blocks, {0.0, c.blank, 2});
    for (const Probe& p : c.probes) {
      const auto column = static_cast<std::int32_t>(std::floor(p.x / 10.0));
      const auto row = static_cast<std::int32_t>(std::floor((800.0 - p.y) / 10.0));
      EXPECT_EQ(grid.filled(column, row), p.filled) << c.name << " at " << p.x << ", " << p.y;
      if (grid.filled(column, row)) {
        EXPECT_NEAR(grid.at(column, row), 0.05 * (column * 10.0 + 5.0) + 0.02 * (795.0 - row * 10.0), 1e-3)
            << c.name << " at " << p.x << ", " << p.y;
      }
    }
  }
}

TEST(Blanking, NodesBeyondTheDistanceExactlyAreNoData) {
  const BlockMeans blocks = readingsOn(northSouth({203, 303, 403, 503}));
  const double blank = 42.0;
  const SurfaceGrid grid = gridSurface(blocks, {0.25, blank, 1});
  const std::vector<BlockMean> means = blocks.means();
  for (std::int32_t r = 0; r < 80; ++r) {
    for (std::int32_t c = 0; c < 120; ++c) {
      const double x = c * 10.0 + 5.0, y = 795.0 - r * 10.0;
      double nearest = 1e300;
      for (const BlockMean& m : means) nearest = std::min(nearest, std::hypot(m.x - x, m.y - y));
      // The hull of the cells holding data.
      const bool insideLines = x >= 200.0 && x <= 510.0 && y >= 90.0 && y <= 700.0;
      ASSERT_EQ(grid.filled(c, r), nearest <= blank && insideLines) << c << ", " << r << ": " << nearest;
    }
  }
}

TEST(LineSpacing, TheTypicalDistanceAcrossTheLines) {
  struct Spacing {
    std::string name;
    std::vector<Line> lines;
    double expected;  // 0: none to tell
  };
  // A tie line across eleven lines, as surveys tie them: its points have
  // neighbours across at every distance up to the lines' spacing.
  std::vector<Line> ties = northSouth({103, 203, 303, 403, 503, 603, 703, 803, 903, 1003, 1103});
  ties.push_back({100, 420, 1110, 420});
  std::vector<Line> eastWest;
  for (double y = 55; y < 800; y += 50) eastWest.push_back({50, y, 1150, y});
  std::vector<Line> diagonal;
  for (double k = -6; k <= 6; ++k) {
    // 45 degrees, 150 m apart across.
    const double shift = k * 150.0 * std::sqrt(2.0);
    diagonal.push_back({std::max(0.0, shift) + 1, std::max(0.0, -shift) + 1, 799 + std::min(0.0, shift),
                        799 + std::min(0.0, -shift)});
  }
  const std::vector<Spacing> cases = {
      {"north-south, 100 m", northSouth({203, 303, 403, 503, 603, 703}), 100.0},
      {"east-west, 50 m", eastWest, 50.0},
      {"diagonal, 150 m", diagonal, 150.0},
      {"100 m with a tie line", ties, 100.0},
      {"one line", northSouth({503}), 0.0},
  };
  for (const Spacing& c : cases) {
    const BlockMeans blocks = readingsOn(c.lines);
    EXPECT_NEAR(lineSpacing(blocks.frame(), blocks.means()), c.expected, 10.0) << c.name;
  }
  const BlockMeans blocks = readingsOn(northSouth({203, 303, 403, 503}));
  EXPECT_NEAR(defaultBlankDistance(blocks.frame(), blocks.means()), 60.0, 6.0);
}

}  // namespace
}  // namespace karven
