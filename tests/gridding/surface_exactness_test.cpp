// Where the answer is known the surface gives it: a constant and a plane to
// rounding whatever the tension and wherever the data lie in their cells,
// and data on the nodes themselves honoured to the convergence limit.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "gridding/surface_gridding.h"

namespace karven {
namespace {

using Field = std::function<double(double, double)>;

struct Reading {
  double x;
  double y;
};

// 61 x 41 cells of 10 m, their centres from (5, 405) to (605, 5).
RasterFrame frame() { return {0.0, 410.0, 10.0, 10.0, 61, 41}; }

// North-south lines every 100 m, a reading every 2.5 m: four to a cell, off its centre.
std::vector<Reading> lines() {
  std::vector<Reading> out;
  for (double x = 5.0; x < 610.0; x += 100.0)
    for (double y = 1.25; y < 410.0; y += 2.5) out.push_back({x + 3.0, y});
  return out;
}
// A reading on the node of every third column and row.
std::vector<Reading> onNodes() {
  std::vector<Reading> out;
  for (int c = 0; c < 61; c += 3)
    for (int r = 0; r < 41; r += 3) out.push_back({5.0 + 10.0 * c, 405.0 - 10.0 * r});
  return out;
}
// A reading in every cell, right by its north-west corner: the Taylor
// constraint at its farthest from the node, on every node at once.
std::vector<Reading> atCorners() {
  std::vector<Reading> out;
  for (int c = 0; c < 61; ++c)
    for (int r = 0; r < 41; ++r) out.push_back({10.0 * c + 1e-6, 410.0 - 10.0 * r - 1e-6});
  return out;
}

struct Case {
  std::string name;
  Field field;
  std::vector<Reading> readings;
  double tension;
};

TEST(SurfaceExactness, ConstantsAndPlanesToRounding) {
  const Field constant = [](double, double) { return 5231.25; };
  const Field plane = [](double x, double y) { return 57000.0 + 0.37 * x - 1.9 * y; };
  const std::vector<Case> cases = {
      {"constant on lines, no tension", constant, lines(), 0.0},
      {"constant on lines, tension 0.9", constant, lines(), 0.9},
      {"plane on lines, no tension", plane, lines(), 0.0},
      {"plane on lines, tension 0.25", plane, lines(), 0.25},
      {"plane on lines, tension 1", plane, lines(), 1.0},
      {"plane on nodes, tension 0.5", plane, onNodes(), 0.5},
      {"plane at the cells' corners, no tension", plane, atCorners(), 0.0},
      {"plane at the cells' corners, tension 0.25", plane, atCorners(), 0.25},
  };
  for (const Case& c : cases) {
    BlockMeans blocks(frame());
    for (const Reading& r : c.readings) ASSERT_TRUE(blocks.add(r.x, r.y, c.field(r.x, r.y))) << c.name;
    const SurfaceGrid grid = gridSurface(blocks, {c.tension, 1000.0, 2});
    std::int32_t filled = 0;
    for (std::int32_t row = 0; row < 41; ++row) {
      for (std::int32_t column = 0; column < 61; ++column) {
        if (!grid.filled(column, row)) continue;
        ++filled;
        const double truth = c.field(5.0 + 10.0 * column, 405.0 - 10.0 * row);
        // The float the node is stored as, and a few roundings of the doubles before it.
        ASSERT_NEAR(grid.at(column, row), truth, 4.0 * std::numeric_limits<float>::epsilon() * std::fabs(truth))
            << c.name << " at column " << column << ", row " << row;
      }
    }
    EXPECT_GT(filled, 61 * 41 / 2) << c.name;
    EXPECT_LT(grid.largestMisfit, 1e-6 * 57000.0) << c.name;
  }
}

TEST(SurfaceExactness, DataOnNodesHonouredToTheConvergenceLimit) {
  const Field bumpy = [](double x, double y) { return 300.0 * std::sin(x / 40.0) * std::cos(y / 55.0) + 0.2 * x; };
  for (const double tension : {0.0, 0.25, 0.75}) {
    BlockMeans blocks(frame());
    double low = 1e300, high = -1e300;
    for (const Reading& r : onNodes()) {
      blocks.add(r.x, r.y, bumpy(r.x, r.y));
      low = std::min(low, bumpy(r.x, r.y));
      high = std::max(high, bumpy(r.x, r.y));
    }
    const SurfaceGrid grid = gridSurface(blocks, {tension, 1000.0, 1});
    for (const BlockMean& m : blocks.means()) {
      // The limit is a millionth of the range; the node is a float.
      ASSERT_NEAR(grid.at(m.column, m.row), m.value, 1e-6 * (high - low) + 1e-4) << tension;
    }
  }
}

TEST(SurfaceExactness, UnderThreeMeansNothingIsFitted) {
  BlockMeans blocks(frame());
  blocks.add(103.0, 103.0, 1.0);
  blocks.add(104.0, 104.0, 2.0);  // the same cell: one mean
  blocks.add(300.0, 300.0, 3.0);
  const SurfaceGrid grid = gridSurface(blocks, {0.0, std::nullopt, 1});
  for (const float v : grid.values) ASSERT_TRUE(std::isnan(v));
}

}  // namespace
}  // namespace karven
