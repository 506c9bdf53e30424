// A surface seen through the map box's pixels: a plane is reproduced in any
// frame, the colours run with the values, the surface stops half a cell past
// its last node, and the shading lights the north-west flanks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <limits>
#include <vector>

#include "picture/surface_pixels.h"

namespace karven {
namespace {

// 200 by 100 pixels of a unit each, from (1000, 2000) at the top left.
PictureLayout mapBox() {
  PictureLayout layout;
  layout.west = 1000.0;
  layout.north = 2000.0;
  layout.map = {1000.0, 2000.0, 1.0, 1.0, 200, 100};
  layout.width = 200;
  layout.height = 100;
  return layout;
}

SurfaceGrid gridOf(const RasterFrame& frame, const std::function<double(double, double)>& field) {
  SurfaceGrid grid;
  grid.frame = frame;
  for (std::int32_t row = 0; row < frame.rows; ++row) {
    for (std::int32_t column = 0; column < frame.columns; ++column) {
      const double x = frame.west + (column + 0.5) * frame.cellWidth;
      const double y = frame.north - (row + 0.5) * frame.cellHeight;
      grid.values.push_back(static_cast<float>(field(x, y)));
    }
  }
  return grid;
}

double plane(double x, double y) { return 0.5 * (x - 1000.0) - 0.25 * (y - 2000.0) + 10.0; }

double pixelX(std::int32_t column) { return 1000.0 + column + 0.5; }
double pixelY(std::int32_t row) { return 2000.0 - row - 0.5; }

// The colour map's entry a pixel is in, or -1 for another colour.
int entryOf(std::uint32_t pixel) {
  const Rgb rgb{static_cast<std::uint8_t>(pixel >> 16), static_cast<std::uint8_t>(pixel >> 8),
                static_cast<std::uint8_t>(pixel)};
  const auto& colours = viridis();
  const auto found = std::find(colours.begin(), colours.end(), rgb);
  return found == colours.end() ? -1 : static_cast<int>(found - colours.begin());
}

std::vector<std::uint32_t> rowOf(const SurfacePixels& pixels, std::int32_t row, const ValueRange& range) {
  std::vector<std::uint32_t> out(200, 0xdeadbeefu);
  pixels.colourRow(row, range, out.data());
  return out;
}

TEST(SurfacePixels, APlaneIsReproducedInAnyFrameOverTheMapBox) {
  struct Case {
    const char* name;
    RasterFrame frame;
  };
  const Case cases[] = {
      {"the pixels' own", {1000.0, 2000.0, 1.0, 1.0, 200, 100}},
      {"coarser, offset", {990.5, 2003.25, 7.0, 7.0, 31, 16}},
      {"finer", {1000.0, 2000.0, 0.4, 0.4, 500, 250}},
      {"not square", {995.0, 2010.0, 3.0, 5.0, 70, 24}},
  };
  for (const Case& c : cases) {
    const SurfaceGrid grid = gridOf(c.frame, plane);
    const SurfacePixels pixels(grid, mapBox(), false);
    for (std::int32_t row = 0; row < 100; row += 3) {
      for (std::int32_t column = 0; column < 200; column += 7) {
        ASSERT_NEAR(pixels.valueAt(column, row), plane(pixelX(column), pixelY(row)), 1e-3)
            << c.name << " at " << column << "," << row;
      }
    }
  }
}

TEST(SurfacePixels, ColoursRunWithTheValuesBetweenTheGridsPercentiles) {
  const SurfaceGrid grid = gridOf({1000.0, 2000.0, 1.0, 1.0, 200, 100}, [](double x, double) { return x; });
  const SurfacePixels pixels(grid, mapBox(), false);
  // The 2nd and 98th percentiles of 1000.5 ... 1199.5, a column of each
  // (the 400th and 19600th of the 20000 nodes), within the histogram's bin.
  EXPECT_NEAR(pixels.range().low, 1003.5, 0.05);
  EXPECT_NEAR(pixels.range().high, 1195.5, 0.05);
  const std::vector<std::uint32_t> row = rowOf(pixels, 40, pixels.range());
  int previous = 0;
  for (std::size_t column = 0; column < row.size(); ++column) {
    ASSERT_EQ(row[column] >> 24, 0xffu) << column;
    const int entry = entryOf(row[column]);
    ASSERT_GE(entry, previous) << column;
    previous = entry;
  }
  EXPECT_EQ(entryOf(row.front()), 0);
  EXPECT_EQ(entryOf(row.back()), static_cast<int>(kColourMapSize) - 1);
  EXPECT_EQ(entryOf(row[100]), static_cast<int>(colourIndex(1100.5, pixels.range())));
}

// Transparent where the nodes without data weigh half or more, and off the
// grid's frame: the surface goes half a cell past its last node.
TEST(SurfacePixels, NoDataAndOffTheFrameAreTransparent) {
  struct Case {
    const char* name;
    RasterFrame frame;
    std::int32_t firstBlank;  // node column from which there is no data
    double edge;              // pixels whose centre lies east of it are transparent
  };
  const Case cases[] = {
      {"the pixels' own", {1000.0, 2000.0, 1.0, 1.0, 200, 100}, 120, 1120.0},
      {"coarser", {990.5, 2003.25, 7.0, 7.0, 31, 16}, 15, 990.5 + 7.0 * 15},
      {"ending inside the box", {1000.0, 2000.0, 4.0, 4.0, 30, 25}, 30, 1120.0},
  };
  for (const Case& c : cases) {
    SurfaceGrid grid = gridOf(c.frame, plane);
    for (std::int32_t row = 0; row < c.frame.rows; ++row) {
      for (std::int32_t column = c.firstBlank; column < c.frame.columns; ++column) {
        grid.values[static_cast<std::size_t>(row) * c.frame.columns + column] = std::numeric_limits<float>::quiet_NaN();
      }
    }
    for (const bool shade : {false, true}) {
      const SurfacePixels pixels(grid, mapBox(), shade);
      const std::vector<std::uint32_t> row = rowOf(pixels, 50, pixels.range());
      for (std::int32_t column = 0; column < 200; ++column) {
        if (std::fabs(pixelX(column) - c.edge) < 0.6) continue;  // right on the edge: either
        const bool blank = pixelX(column) > c.edge;
        EXPECT_EQ(row[column] == 0, blank) << c.name << (shade ? " shaded" : "") << " at " << column;
        if (!blank) {
          EXPECT_EQ(row[column] >> 24, 0xffu) << c.name << " at " << column;
        }
      }
    }
  }
}

// Where some of the four nodes have no data the value is the others'
// weighted mean; a pixel over nodes that mostly have none has none, so a
// node alone shows within half a cell of itself, less across its corners.
TEST(SurfacePixels, BesideNoDataTheNodesWithDataShareTheWeight) {
  // Cells of 10 pixels, node (10, 5) at the centre of pixel (100, 50).
  const RasterFrame frame{995.5, 2004.5, 10.0, 10.0, 21, 11};
  const std::size_t node = 5 * 21 + 10;
  SurfaceGrid holed = gridOf(frame, [](double, double) { return 3.0; });
  holed.values[node] = std::numeric_limits<float>::quiet_NaN();
  SurfaceGrid alone = holed;
  for (float& value : alone.values) value = std::numeric_limits<float>::quiet_NaN();
  alone.values[node] = 7.0f;
  const SurfacePixels hole(holed, mapBox(), false);
  const SurfacePixels lone(alone, mapBox(), false);
  struct Case {
    std::int32_t column;
    std::int32_t row;
    bool nearTheNode;  // within the node's share: the lone node shows, the hole has none
  };
  const Case cases[] = {
      {100, 50, true},  {104, 50, true},  {96, 50, true},  {100, 54, true},  {100, 46, true},  // under half a cell
      {106, 50, false}, {94, 50, false},  {100, 56, false}, {100, 44, false},                  // over half a cell
      {102, 52, true},  {98, 48, true},   {103, 53, false}, {97, 47, false},                   // across the corner
  };
  for (const Case& c : cases) {
    const double inHole = hole.valueAt(c.column, c.row);
    const double byNode = lone.valueAt(c.column, c.row);
    EXPECT_EQ(std::isnan(inHole), c.nearTheNode) << c.column << "," << c.row;
    EXPECT_EQ(!std::isnan(byNode), c.nearTheNode) << c.column << "," << c.row;
    if (!std::isnan(inHole)) {
      EXPECT_DOUBLE_EQ(inHole, 3.0) << c.column << "," << c.row;
    }
    if (!std::isnan(byNode)) {
      EXPECT_DOUBLE_EQ(byNode, 7.0) << c.column << "," << c.row;
    }
  }
}

// A ridge running north: lit from the north-west, its western flank is
// brighter than its eastern one of the same values; a flat field keeps its
// colours.
TEST(SurfacePixels, ShadingLightsTheNorthWestAndLeavesTheFlatAlone) {
  const RasterFrame frame{1000.0, 2000.0, 2.0, 2.0, 100, 50};
  const SurfaceGrid ridge = gridOf(frame, [](double x, double) { return -std::fabs(x - 1100.0); });
  const SurfacePixels plain(ridge, mapBox(), false);
  const SurfacePixels shaded(ridge, mapBox(), true);
  const ValueRange range = plain.range();
  const std::vector<std::uint32_t> before = rowOf(plain, 50, range);
  const std::vector<std::uint32_t> after = rowOf(shaded, 50, range);
  const auto brightness = [](std::uint32_t pixel) { return (pixel >> 16 & 0xff) + (pixel >> 8 & 0xff) + (pixel & 0xff); };
  for (const std::int32_t offset : {10, 40, 80}) {
    const std::size_t west = static_cast<std::size_t>(100 - offset);
    const std::size_t east = static_cast<std::size_t>(99 + offset);
    EXPECT_EQ(before[west], before[east]) << offset;
    EXPECT_GT(brightness(after[west]), brightness(before[west])) << offset;
    EXPECT_LT(brightness(after[east]), brightness(before[east])) << offset;
  }
  const SurfaceGrid flat = gridOf(frame, [](double, double) { return 57000.0; });
  EXPECT_EQ(rowOf(SurfacePixels(flat, mapBox(), true), 20, range), rowOf(SurfacePixels(flat, mapBox(), false), 20, range));
}

}  // namespace
}  // namespace karven
