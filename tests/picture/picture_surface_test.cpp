// The picture's block means: their cell is the readings' spacing along the
// lines, no finer than a pixel, and coarse enough to bound the nodes.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "picture/picture_surface.h"

namespace karven {
namespace {

// A map box of columns by rows pixels, each unitsPerPixel wide, from (0, rows * unitsPerPixel).
PictureLayout mapBox(std::int32_t columns, std::int32_t rows, double unitsPerPixel) {
  PictureLayout layout;
  layout.pixelsPerX = layout.pixelsPerY = 1.0 / unitsPerPixel;
  layout.west = 0.0;
  layout.north = rows * unitsPerPixel;
  layout.map = {0.0, layout.north, unitsPerPixel, unitsPerPixel, columns, rows};
  return layout;
}

struct Line {
  double x;         // a north-south line
  double step;      // between readings
  int readings;
  int repeats = 1;  // each reading taken so many times at its station
};

// The cell of the grid fitted through the lines, in pixels.
double cellOf(const PictureLayout& layout, const std::vector<Line>& lines) {
  PictureSurface surface(layout);
  double value = 0.0;
  for (const Line& line : lines) {
    surface.lineStarted();
    std::vector<SurveyPoint> points;
    for (int i = 0; i < line.readings; ++i) {
      for (int r = 0; r < line.repeats; ++r) {
        SurveyPoint point;
        point.mapX = line.x;
        point.mapY = 10.0 + i * line.step;
        point.value = static_cast<float>(value += 1.0);
        points.push_back(point);
      }
    }
    surface.add(points);
  }
  const std::optional<SurfaceGrid> grid = surface.fit({});
  if (!grid) return 0.0;
  EXPECT_DOUBLE_EQ(grid->frame.cellWidth / layout.map.cellWidth, grid->frame.cellHeight / layout.map.cellHeight);
  EXPECT_LE(static_cast<double>(grid->frame.columns) * grid->frame.rows, PictureSurface::kMostNodes);
  // The grid covers the map box.
  EXPECT_GE(grid->frame.columns * grid->frame.cellWidth, layout.map.columns * layout.map.cellWidth);
  EXPECT_GE(grid->frame.rows * grid->frame.cellHeight, layout.map.rows * layout.map.cellHeight);
  return grid->frame.cellWidth / layout.map.cellWidth;
}

TEST(PictureSurface, TheCellIsTheReadingsSpacingWithinThePixelsAndTheNodeBound) {
  struct Case {
    const char* name;
    PictureLayout layout;
    std::vector<Line> lines;
    double cell;  // in pixels
  };
  std::vector<Line> survey;  // readings 5 units apart on lines 100 apart
  for (int i = 0; i < 10; ++i) survey.push_back({50.0 + 100.0 * i, 5.0, 400});
  std::vector<Line> repeated = survey;
  for (Line& line : repeated) line.repeats = 3;
  // One short line, then lines of a reading each far apart: one line's
  // readings are not spaced from another's.
  std::vector<Line> single = {{50.0, 5.0, 3}};
  for (int i = 1; i < 40; ++i) single.push_back({50.0 + 20.0 * i, 5.0, 1});
  const Case cases[] = {
      {"pixels of a unit", mapBox(1100, 2100, 1.0), survey, 5.0},
      {"pixels of 2.5 units", mapBox(440, 840, 2.5), survey, 2.0},
      {"pixels coarser than the spacing", mapBox(110, 210, 10.0), survey, 1.0},
      {"readings repeated at each station", mapBox(1100, 2100, 1.0), repeated, 5.0},
      {"lines of one reading", mapBox(1100, 2100, 1.0), single, 5.0},
      {"a picture of 20000 by 20000 pixels", mapBox(20000, 20000, 1.0), survey, 20000.0 / 1024.0},
  };
  for (const Case& c : cases) EXPECT_NEAR(cellOf(c.layout, c.lines), c.cell, c.cell * 0.011) << c.name;
}

TEST(PictureSurface, NoSurfaceThroughFewerThanThreeBlocks) {
  const PictureLayout layout = mapBox(1100, 2100, 1.0);
  EXPECT_EQ(cellOf(layout, {}), 0.0);
  EXPECT_EQ(cellOf(layout, {{50.0, 5.0, 2}}), 0.0);
  EXPECT_EQ(cellOf(layout, {{50.0, 0.5, 4}}), 0.0);  // four readings in two blocks
  EXPECT_EQ(cellOf(layout, {{50.0, 5.0, 3}}), 5.0);
  // Outside the map box: nothing.
  EXPECT_EQ(cellOf(layout, {{-500.0, 5.0, 100}}), 0.0);
}

TEST(PictureSurface, AReadingThatIsNoNumberIsLeftOut) {
  PictureSurface surface(mapBox(100, 100, 1.0));
  surface.lineStarted();
  std::vector<SurveyPoint> points;
  // At each station a reading, and one that is no number.
  for (int i = 0; i < 12; ++i) {
    SurveyPoint point;
    point.mapX = 50.0;
    point.mapY = 5.0 + 7.0 * (i / 2);
    point.value = i % 2 == 1 ? std::numeric_limits<float>::quiet_NaN() : 100.0f;
    points.push_back(point);
  }
  surface.add(points);
  const std::optional<SurfaceGrid> grid = surface.fit({});
  ASSERT_TRUE(grid);
  std::size_t filled = 0;
  for (const float value : grid->values) {
    if (std::isnan(value)) continue;
    ++filled;
    EXPECT_FLOAT_EQ(value, 100.0f);
  }
  EXPECT_GE(filled, 6u);
}

}  // namespace
}  // namespace karven
