// The picture and the grid of a run, read back through GDAL: the PNG with
// its world file, the GeoTIFF with its geotransform, CRS and metadata, both
// beside the CSV of the same run.
#include <gtest/gtest.h>

#include <gdal_priv.h>
#include <ogr_spatialref.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <filesystem>
#include <limits>
#include <map>
#include <span>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "picture/colour_map.h"
#include "picture/picture_sink.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::convert;
using test_support::copyDemo;
using test_support::CsvTable;
using test_support::linesOf;
using test_support::builtProgram;
using test_support::readCsv;
using test_support::runProgram;
using test_support::ScratchDir;

struct Point {
  double x = 0.0;
  double y = 0.0;
  double value = 0.0;
  std::string line;
};

// RIDGE on AMG zone 55: its CSV, picture and grid from one run.
struct RidgeRun {
  ScratchDir dir;
  test_support::ProgramResult result;
  std::vector<Point> points;

  explicit RidgeRun(std::vector<std::string> more, bool withSheet = true) {
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--output", "OUT", "--format", "csv", "--datum", "AGD66", "--zone", "55"};
    if (withSheet) args.insert(args.begin(), {"--sheet", "0,1000,0,2000"});
    args.insert(args.end(), more.begin(), more.end());
    args.push_back("RIDGE");
    result = convert(dir, args);
    const CsvTable table = readCsv(dir.file("OUT.csv"));
    for (const auto& row : table.rows) {
      points.push_back({std::stod(row[0]), std::stod(row[1]), std::stod(row[2]), row[3]});
    }
  }
};

using Raster = test_support::Dataset;

Raster openRaster(const std::string& path) {
  GDALAllRegister();
  return Raster(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
}

std::array<int, 3> pixelAt(GDALDataset& image, int column, int row) {
  std::array<int, 3> rgb{};
  for (int band = 0; band < 3; ++band) {
    std::uint8_t value = 0;
    EXPECT_EQ(image.GetRasterBand(band + 1)->RasterIO(GF_Read, column, row, 1, 1, &value, 1, 1, GDT_Byte, 0, 0),
              CE_None);
    rgb[band] = value;
  }
  return rgb;
}

double nearestRank(std::vector<double> values, double fraction) {
  std::sort(values.begin(), values.end());
  const auto rank = static_cast<std::size_t>(std::ceil(fraction * values.size()));
  return values[std::clamp<std::size_t>(rank, 1, values.size()) - 1];
}

double metadataNumber(GDALDataset& dataset, const char* name) {
  const char* const text = dataset.GetMetadataItem(name);
  return text != nullptr ? std::stod(text) : std::numeric_limits<double>::quiet_NaN();
}

TEST(Picture, PointsInTheirColoursAtTheirPlacesAndTheRangeFromThePercentiles) {
  RidgeRun run({"--picture", "RIDGE.png", "--picture-style", "points", "--grid", "RIDGE.tif", "--cell", "20"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_EQ(run.points.size(), 4000u);
  const Raster grid = openRaster(run.dir.file("RIDGE.tif"));
  const Raster image = openRaster(run.dir.file("RIDGE.png"));
  ASSERT_TRUE(grid && image);
  EXPECT_EQ(image->GetRasterXSize(), 1600);
  EXPECT_GE(image->GetRasterCount(), 3);

  // The colour bar's ends: the 2nd and 98th percentiles, within the histogram's bin.
  std::vector<double> values;
  for (const Point& p : run.points) values.push_back(p.value);
  const ValueRange range{metadataNumber(*grid, "VALUE_P2"), metadataNumber(*grid, "VALUE_P98")};
  EXPECT_NEAR(range.low, nearestRank(values, 0.02), 0.2);
  EXPECT_NEAR(range.high, nearestRank(values, 0.98), 0.2);

  // The world file places the picture: a point's pixel has its value's
  // colour (one step either way for the range's last decimal).
  double transform[6];
  ASSERT_EQ(image->GetGeoTransform(transform), CE_None);
  for (const std::size_t i : {std::size_t{7}, std::size_t{555}, std::size_t{1234}, std::size_t{1999}}) {
    const Point& p = run.points[i];
    const int column = static_cast<int>(std::floor((p.x - transform[0]) / transform[1]));
    const int row = static_cast<int>(std::floor((p.y - transform[3]) / transform[5]));
    const std::array<int, 3> rgb = pixelAt(*image, column, row);
    const std::size_t index = colourIndex(p.value, range);
    bool matches = false;
    for (std::size_t near = index == 0 ? 0 : index - 1; near <= std::min(index + 1, kColourMapSize - 1); ++near) {
      const Rgb colour = viridis()[near];
      matches = matches || (rgb == std::array<int, 3>{colour.red, colour.green, colour.blue});
    }
    EXPECT_TRUE(matches) << "point " << i << " value " << p.value << " at " << column << "," << row << ": " << rgb[0]
                         << " " << rgb[1] << " " << rgb[2];
  }
  // Off the sheet, in the margin inside the map box: background, white or a grid line's grey.
  double minX = run.points[0].x, maxY = run.points[0].y;
  for (const Point& p : run.points) {
    minX = std::min(minX, p.x);
    maxY = std::max(maxY, p.y);
  }
  const int column = static_cast<int>((minX - transform[0]) / transform[1]) + 3;
  const int row = static_cast<int>((maxY - transform[3]) / transform[5]) + 3;
  const std::array<int, 3> background = pixelAt(*image, column, row);
  EXPECT_TRUE(background[0] == background[1] && background[1] == background[2] && background[0] >= 200)
      << background[0] << " " << background[1] << " " << background[2];
}

std::vector<double> worldFile(const std::string& text) {
  std::vector<double> numbers;
  std::istringstream in(text);
  for (double number = 0.0; in >> number;) numbers.push_back(number);
  return numbers;
}

// The PNG's CRS beside it, read by GDAL with the world file's transform: in
// a projected CRS and in a geographic one, whose first axis is latitude
// though the picture's is longitude.
TEST(Picture, GdalPlacesThePngInTheRunsCrs) {
  struct Case {
    std::vector<std::string> options;
    const char* code;
    std::vector<int> axes;  // the CRS's axis of the picture's columns, then rows
  };
  const Case cases[] = {
      {{}, "20255", {1, 2}}, {{"--to", "EPSG:7855"}, "7855", {1, 2}}, {{"--to", "EPSG:7844"}, "7844", {2, 1}}};
  for (const Case& c : cases) {
    std::vector<std::string> options = {"--picture", "P.png"};
    options.insert(options.end(), c.options.begin(), c.options.end());
    RidgeRun run(options);
    ASSERT_EQ(run.result.exitStatus, 0) << c.code << ": " << run.result.err;
    ASSERT_TRUE(run.dir.exists("P.png.aux.xml")) << c.code;
    const Raster image = openRaster(run.dir.file("P.png"));
    ASSERT_TRUE(image) << c.code;
    const OGRSpatialReference* crs = image->GetSpatialRef();
    ASSERT_NE(crs, nullptr) << c.code;
    EXPECT_STREQ(crs->GetAuthorityCode(nullptr), c.code);
    EXPECT_EQ(crs->GetDataAxisToSRSAxisMapping(), c.axes) << c.code;
    double transform[6];
    ASSERT_EQ(image->GetGeoTransform(transform), CE_None) << c.code;
    const std::vector<double> world = worldFile(run.dir.read("P.pgw"));
    ASSERT_EQ(world.size(), 6u);
    EXPECT_EQ(transform[1], world[0]);
    EXPECT_EQ(transform[5], world[3]);
    EXPECT_DOUBLE_EQ(transform[0], world[4] - world[0] / 2);
    EXPECT_DOUBLE_EQ(transform[3], world[5] - world[3] / 2);
    // Every point of the run falls inside the picture.
    for (const Point& p : run.points) {
      const double column = (p.x - transform[0]) / transform[1];
      const double row = (p.y - transform[3]) / transform[5];
      ASSERT_TRUE(column > 0 && column < image->GetRasterXSize() && row > 0 && row < image->GetRasterYSize())
          << c.code << ": " << p.x << "," << p.y;
    }
  }
  // Without a CRS only the world file: nothing claims a CRS the points are not in.
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r = convert(dir, {"--sheet", "0,1000,0,2000", "--output", "OUT", "--picture", "P.png", "RIDGE"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_TRUE(dir.exists("P.pgw"));
  EXPECT_FALSE(dir.exists("P.png.aux.xml"));
}

// The map alone: its pixels the map box's, which spans the lines' extent
// and its 4% margin, with no title, legend or page around it; in the points'
// picture transparent where no point fell, each point's pixel opaque in its colour.
TEST(Picture, TheMapStyleIsTheMapBoxAloneGeoreferencedExactly) {
  RidgeRun run({"--picture", "M.png", "--picture-style", "map,points", "--grid", "G.tif", "--cell", "20"}, false);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  const Raster image = openRaster(run.dir.file("M.png"));
  const Raster grid = openRaster(run.dir.file("G.tif"));
  ASSERT_TRUE(image && grid);
  ASSERT_EQ(image->GetRasterCount(), 4);
  EXPECT_EQ(image->GetRasterBand(4)->GetColorInterpretation(), GCI_AlphaBand);
  ASSERT_NE(image->GetSpatialRef(), nullptr);
  EXPECT_STREQ(image->GetSpatialRef()->GetAuthorityCode(nullptr), "20255");

  double minX = 1e99, maxX = -1e99, minY = 1e99, maxY = -1e99;
  for (const Point& p : run.points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  // The lines' extent holds at least the points; the margin is 4% of it.
  const double margin = 0.04 * std::max(maxX - minX, maxY - minY);
  double transform[6];
  ASSERT_EQ(image->GetGeoTransform(transform), CE_None);
  EXPECT_EQ(transform[2], 0.0);
  EXPECT_EQ(transform[4], 0.0);
  const int columns = image->GetRasterXSize();
  const int rows = image->GetRasterYSize();
  EXPECT_LE(transform[0], minX - margin + 1e-6);
  EXPECT_GE(transform[3], maxY + margin - 1e-6);
  EXPECT_GE(transform[0] + (columns + 1) * transform[1], maxX + margin);
  EXPECT_LE(transform[3] + (rows + 1) * transform[5], minY - margin);
  // The same box on the page of the same run: its corner a whole number of
  // the page's pixels from the page's, in from its margins.
  RidgeRun page({"--picture", "P.png", "--picture-style", "points"}, false);
  ASSERT_EQ(page.result.exitStatus, 0) << page.result.err;
  const Raster pageImage = openRaster(page.dir.file("P.png"));
  ASSERT_TRUE(pageImage);
  double pageTransform[6];
  ASSERT_EQ(pageImage->GetGeoTransform(pageTransform), CE_None);
  const double left = (transform[0] - pageTransform[0]) / pageTransform[1];
  const double top = (transform[3] - pageTransform[3]) / pageTransform[5];
  EXPECT_NEAR(left, std::round(left), 1e-6);
  EXPECT_NEAR(top, std::round(top), 1e-6);
  EXPECT_GT(left, 50);
  EXPECT_GT(top, 50);
  // Fitted to the width asked for (1600), or to the height that allows.
  EXPECT_TRUE(columns >= 1599 || rows >= 2399) << columns << "x" << rows;

  std::vector<std::uint8_t> alpha(static_cast<std::size_t>(columns) * rows);
  ASSERT_EQ(image->GetRasterBand(4)->RasterIO(GF_Read, 0, 0, columns, rows, alpha.data(), columns, rows, GDT_Byte, 0,
                                              0),
            CE_None);
  const auto alphaAt = [&](int column, int row) { return alpha[static_cast<std::size_t>(row) * columns + column]; };
  for (const auto& [column, row] :
       {std::pair{0, 0}, std::pair{columns - 1, 0}, std::pair{0, rows - 1}, std::pair{columns - 1, rows - 1}}) {
    EXPECT_EQ(alphaAt(column, row), 0) << column << "," << row;
  }
  const ValueRange range{metadataNumber(*grid, "VALUE_P2"), metadataNumber(*grid, "VALUE_P98")};
  for (std::size_t i = 0; i < run.points.size(); i += 97) {
    const Point& p = run.points[i];
    const int column = static_cast<int>(std::floor((p.x - transform[0]) / transform[1]));
    const int row = static_cast<int>(std::floor((p.y - transform[3]) / transform[5]));
    ASSERT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows) << i;
    EXPECT_EQ(alphaAt(column, row), 255) << "point " << i;
    const std::array<int, 3> rgb = pixelAt(*image, column, row);
    const std::size_t index = colourIndex(p.value, range);
    bool matches = false;
    for (std::size_t near = index == 0 ? 0 : index - 1; near <= std::min(index + 1, kColourMapSize - 1); ++near) {
      const Rgb colour = viridis()[near];
      matches = matches || (rgb == std::array<int, 3>{colour.red, colour.green, colour.blue});
    }
    EXPECT_TRUE(matches) << "point " << i << " at " << column << "," << row;
  }
  // Nothing but the map: no pixel of the page's white or its text's black.
  std::size_t opaque = 0;
  for (const std::uint8_t a : alpha) opaque += a == 255;
  EXPECT_LT(opaque, alpha.size() / 2);
}

TEST(Picture, TheAskedSizeAndFormats) {
  RidgeRun run({"--picture", "R.png", "--picture-size", "1000x700"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  const Raster image = openRaster(run.dir.file("R.png"));
  ASSERT_TRUE(image);
  EXPECT_EQ(image->GetRasterXSize(), 1000);
  EXPECT_EQ(image->GetRasterYSize(), 700);
  const std::pair<std::string, std::string> formats[] = {{"R.svg", "<?xml"}, {"R.pdf", "%PDF-"}};
  for (const auto& [name, start] : formats) {
    RidgeRun other({"--picture", name});
    ASSERT_EQ(other.result.exitStatus, 0) << name << ": " << other.result.err;
    EXPECT_EQ(other.dir.read(name).substr(0, start.size()), start) << name;
  }
}

TEST(Picture, NoPointInsideTheSheetStillDrawsThePictureAndSaysSo) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r = convert(dir, {"--sheet", "50000,51000,50000,51000", "--output", "OUT", "--picture", "P.png", "RIDGE"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const Raster image = openRaster(dir.file("P.png"));
  ASSERT_TRUE(image);
  // The message is the only red text on the map: many of its pixels.
  const int width = image->GetRasterXSize();
  const int height = image->GetRasterYSize();
  std::vector<std::uint8_t> red(static_cast<std::size_t>(width) * height), green(red.size());
  ASSERT_EQ(image->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, width, height, red.data(), width, height, GDT_Byte, 0, 0),
            CE_None);
  ASSERT_EQ(image->GetRasterBand(2)->RasterIO(GF_Read, 0, 0, width, height, green.data(), width, height, GDT_Byte, 0,
                                              0),
            CE_None);
  std::size_t message = 0;
  for (int row = height / 3; row < 2 * height / 3; ++row) {
    for (int column = 0; column < width; ++column) {
      const std::size_t i = static_cast<std::size_t>(row) * width + column;
      if (red[i] > 150 && green[i] < 60) ++message;
    }
  }
  EXPECT_GT(message, 500u);
}

TEST(Grid, TheQuickGridReadBackThroughGdalBesideTheCsvOfTheSameRun) {
  RidgeRun run({"--grid", "G", "--cell", "25", "--grid-method", "mean"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  const Raster grid = openRaster(run.dir.file("G.tif"));
  ASSERT_TRUE(grid);
  EXPECT_STREQ(grid->GetDriver()->GetDescription(), "GTiff");
  ASSERT_EQ(grid->GetRasterCount(), 1);
  double transform[6];
  ASSERT_EQ(grid->GetGeoTransform(transform), CE_None);
  EXPECT_EQ(transform[1], 25.0);
  EXPECT_EQ(transform[5], -25.0);
  EXPECT_EQ(transform[2], 0.0);
  EXPECT_EQ(transform[4], 0.0);
  EXPECT_EQ(std::fmod(transform[0], 25.0), 0.0);
  EXPECT_EQ(std::fmod(transform[3], 25.0), 0.0);
  const OGRSpatialReference* crs = grid->GetSpatialRef();
  ASSERT_NE(crs, nullptr);
  EXPECT_STREQ(crs->GetAuthorityCode(nullptr), "20255");
  GDALRasterBand* const band = grid->GetRasterBand(1);
  int hasNoData = 0;
  const double noData = band->GetNoDataValue(&hasNoData);
  EXPECT_TRUE(hasNoData);
  EXPECT_EQ(noData, -std::numeric_limits<float>::max());
  EXPECT_STREQ(band->GetUnitType(), "nT");
  EXPECT_STREQ(grid->GetMetadataItem("POINTS"), "4000");

  // Every cell: the mean of the CSV's points that fall in it, or no data.
  const int columns = grid->GetRasterXSize();
  const int rows = grid->GetRasterYSize();
  std::map<std::pair<int, int>, std::pair<double, int>> cells;
  for (const Point& p : run.points) {
    const int column = static_cast<int>(std::floor((p.x - transform[0]) / transform[1]));
    const int row = static_cast<int>(std::floor((p.y - transform[3]) / transform[5]));
    ASSERT_TRUE(column >= 0 && column < columns && row >= 0 && row < rows);
    auto& cell = cells[{column, row}];
    cell.first += p.value;
    ++cell.second;
  }
  std::vector<float> values(static_cast<std::size_t>(columns) * rows);
  ASSERT_EQ(band->RasterIO(GF_Read, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float32, 0, 0), CE_None);
  std::size_t filled = 0;
  for (int row = 0; row < rows; ++row) {
    for (int column = 0; column < columns; ++column) {
      const float value = values[static_cast<std::size_t>(row) * columns + column];
      const auto found = cells.find({column, row});
      if (found == cells.end()) {
        EXPECT_EQ(value, static_cast<float>(noData)) << column << "," << row;
        continue;
      }
      ++filled;
      EXPECT_NEAR(value, found->second.first / found->second.second, 0.01) << column << "," << row;
    }
  }
  EXPECT_EQ(filled, cells.size());
  EXPECT_GT(filled, 100u);
}

// Without a sheet the grid and the picture are framed by the lines' extent:
// every point inside, no more than a cell to spare on any side.
TEST(Grid, WithoutASheetTheDataFrameIt) {
  RidgeRun run({"--grid", "G", "--cell", "25", "--picture", "P"}, false);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_EQ(run.points.size(), 4000u);
  const Raster grid = openRaster(run.dir.file("G.tif"));
  ASSERT_TRUE(grid);
  double transform[6];
  ASSERT_EQ(grid->GetGeoTransform(transform), CE_None);
  double minX = 1e99, maxX = -1e99, minY = 1e99, maxY = -1e99;
  for (const Point& p : run.points) {
    minX = std::min(minX, p.x);
    maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y);
    maxY = std::max(maxY, p.y);
  }
  const double west = transform[0];
  const double north = transform[3];
  const double east = west + 25.0 * grid->GetRasterXSize();
  const double south = north - 25.0 * grid->GetRasterYSize();
  EXPECT_LE(west, minX);
  EXPECT_GT(west, minX - 25.0);
  EXPECT_GE(east, maxX);
  EXPECT_LT(east, maxX + 50.0);
  EXPECT_LE(south, minY);
  EXPECT_GT(south, minY - 25.0);
  EXPECT_GE(north, maxY);
  EXPECT_LT(north, maxY + 50.0);
  EXPECT_TRUE(openRaster(run.dir.file("P.png")));
}

TEST(PictureAndGrid, BadNamesAndSizesAreRefusedBeforeAnythingIsWritten) {
  struct Case {
    std::vector<std::string> options;
    int status;
    std::string line;  // the start of standard error's last line
  };
  const Case cases[] = {
      {{"--picture", "TAKEN.png"}, 1, "File cannot be created"},
      {{"--grid", "TAKEN.tif", "--cell", "10"}, 1, "File cannot be created"},
      {{"--picture", "no/such/dir/P.png"}, 1, "File cannot be created"},
      {{"--picture", "P.jpg"}, 2, "karven-convert: --picture P.jpg: a picture's name ends .png, .svg or .pdf"},
      {{"--picture", "P", "--picture-size", "0x500"}, 2, "karven-convert: --picture-size takes WIDTHxHEIGHT"},
      {{"--picture", "P", "--picture-size", "-800x500"}, 2, "karven-convert: --picture-size takes WIDTHxHEIGHT"},
      {{"--picture", "P", "--picture-size", "20001x500"}, 2, "karven-convert: --picture-size takes WIDTHxHEIGHT"},
      {{"--picture-size", "800x500"}, 2, "karven-convert: --picture-size needs --picture"},
      {{"--picture-style", "map"}, 2, "karven-convert: --picture-style needs --picture"},
      {{"--picture", "P", "--picture-style", "poster"}, 2, "karven-convert: --picture-style takes page or map"},
      {{"--picture", "P", "--picture-style", "map,page"}, 2, "karven-convert: --picture-style takes page or map"},
      {{"--shade"}, 2, "karven-convert: --shade needs --picture"},
      {{"--picture", "P", "--picture-style", "points", "--shade"}, 2,
       "karven-convert: --shade shades the surface: the points' picture (--picture-style points) has none"},
      {{"--grid", "G", "--cell", "0"}, 2, "karven-convert: --cell takes a size above 0"},
      {{"--grid", "G", "--cell", "-5"}, 2, "karven-convert: --cell takes a size above 0"},
      {{"--grid", "G"}, 2, "karven-convert: --grid needs --cell"},
      {{"--cell", "5"}, 2, "karven-convert: --cell needs --grid"},
      {{"--grid", "G", "--cell", "0.01"}, 2, "karven-convert: --cell 0.01: the grid over the map sheet would be"},
      {{"--grid", "G", "--cell", "20", "--tension", "1.5"}, 2, "karven-convert: --tension takes a number from 0 to 1"},
      {{"--grid", "G", "--cell", "20", "--tension", "-0.1"}, 2, "karven-convert: --tension takes a number from 0 to 1"},
      {{"--grid", "G", "--cell", "20", "--tension", "nan"}, 2, "karven-convert: --tension takes a number from 0 to 1"},
      {{"--grid", "G", "--cell", "20", "--blank", "-50"}, 2, "karven-convert: --blank takes a distance above 0"},
      {{"--grid", "G", "--cell", "20", "--blank", "0.001deg"}, 2,
       "karven-convert: --blank 0.001deg: the CRS's coordinates are metres"},
      {{"--grid", "G", "--cell", "20", "--grid-method", "kriging"}, 2,
       "karven-convert: --grid-method takes surface or mean"},
      {{"--tension", "0.25"}, 2, "karven-convert: --tension needs --grid"},
      {{"--grid", "G", "--cell", "20", "--grid-method", "mean", "--blank", "50"}, 2,
       "karven-convert: --blank is for the surface, not --grid-method mean"},
      // A cell so small that the sheet's corners are lost in it.
      {{"--grid", "G", "--cell", "5e-324m"}, 2,
       "karven-convert: --cell 5e-324m: a cell this small cannot be placed over the map sheet; at most 20000 cells a "
       "side"},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    dir.write("TAKEN.png", "the user's");
    dir.write("TAKEN.tif", "the user's");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("RIDGE");
    const auto r = convert(dir, args);
    EXPECT_EQ(r.exitStatus, c.status) << c.options[0] << ": " << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_FALSE(lines.empty()) << c.options[0];
    const bool said = std::any_of(lines.begin(), lines.end(), [&c](const std::string& line) {
      return line.find(c.line) != std::string::npos;
    });
    EXPECT_TRUE(said) << c.options[0] << ": " << r.err;
    EXPECT_FALSE(dir.exists("OUT.XYZ")) << c.options[0];
    EXPECT_FALSE(dir.exists("P.png") || dir.exists("G.tif")) << c.options[0];
    EXPECT_EQ(dir.read("TAKEN.png"), "the user's");
    EXPECT_EQ(dir.read("TAKEN.tif"), "the user's");
    const std::vector<std::string> left = {"RIDGE.KUV", "TAKEN.png", "TAKEN.tif"};
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
    EXPECT_EQ(entries, left.size()) << c.options[0];
  }
}

// A cell in the other units, or one that makes fewer than 2 cells a side, is
// refused in one line before anything is created; a cell with a unit is taken
// in it, metres in degrees at the sheet's middle latitude.
TEST(Grid, ACellThatMakesNoSenseIsRefusedAndOneWithAUnitIsTakenInIt) {
  const std::vector<std::string> geographic = {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7844"};
  struct Case {
    std::vector<std::string> options;
    std::string refusal;            // empty: the grid is written
    double width = 0, height = 0;   // its cells on the ground, in metres
    double inUnits = 0;             // else its cells in the CRS's own units
  };
  const Case cases[] = {
      {{"--cell", "20"}, "karven-convert: --cell 20: the CRS's coordinates are degrees, and cells of a degree or more "
                         "are plainly metres: write 20m"},
      {{"--cell", "0.5"}, "karven-convert: --cell 0.5: the grid over the map sheet would be 1 by 1 cells; at "
                          "least 2 a side"},
      {{"--cell", "5e-324"}, "karven-convert: --cell 5e-324: a cell this small cannot be placed over the map sheet; "
                             "at most 20000 cells a side"},
      {{"--cell", "1e-300"}, "karven-convert: --cell 1e-300: the grid over the map sheet would be 1000000000000000 by "
                             "1000000000000000 cells; at most 20000 a side"},
      {{"--cell", "20m"}, "", 20.0, 20.0},
      {{"--cell", "0.02KM"}, "", 20.0, 20.0},
      {{"--cell", "0.0002deg"}, "", 0, 0, 0.0002},
      {{"--cell", "0.0002"}, "", 0, 0, 0.0002},
  };
  const Case onAmg[] = {
      {{"--cell", "0.0002"}, "karven-convert: --cell 0.0002: the CRS's coordinates are metres, and cells under a "
                             "centimetre are plainly degrees: give the cell in metres"},
      {{"--cell", "0.0002deg"}, "karven-convert: --cell 0.0002deg: the CRS's coordinates are metres: give the cell "
                                "in metres"},
      {{"--cell", "5000"}, "karven-convert: --cell 5000: the grid over the map sheet would be 1 by 2 cells; at "
                           "least 2 a side"},
      {{"--cell", "20 m"}, "karven-convert: --cell takes a size above 0 in output units, or with m, km or deg, not "
                           "\"20 m\""},
      {{"--cell", "m"}, "karven-convert: --cell takes a size above 0"},
      {{"--cell", "0.025km"}, "", 25.0, 25.0},
  };
  for (const bool inDegrees : {true, false}) {
    for (const Case& c : inDegrees ? std::span<const Case>(cases) : std::span<const Case>(onAmg)) {
      ScratchDir dir;
      copyDemo(dir, "RIDGE.KUV");
      std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT", "--grid", "G"};
      if (inDegrees) args.insert(args.end(), geographic.begin(), geographic.end());
      args.insert(args.end(), c.options.begin(), c.options.end());
      args.push_back("RIDGE");
      const auto r = convert(dir, args);
      const std::string label = c.options[1] + (inDegrees ? " in degrees" : " on AMG");
      if (!c.refusal.empty()) {
        EXPECT_EQ(r.exitStatus, 2) << label << ": " << r.err;
        const std::vector<std::string> lines = linesOf(r.err);
        // After the transformation chosen, the one line.
        ASSERT_FALSE(lines.empty()) << label;
        EXPECT_EQ(lines.back().substr(0, c.refusal.size()), c.refusal) << label << ": " << r.err;
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(dir.path())) ++entries;
        EXPECT_EQ(entries, 1u) << label;
        continue;
      }
      ASSERT_EQ(r.exitStatus, 0) << label << ": " << r.err;
      const Raster grid = openRaster(dir.file("G.tif"));
      ASSERT_TRUE(grid) << label;
      double transform[6];
      ASSERT_EQ(grid->GetGeoTransform(transform), CE_None);
      EXPECT_GE(grid->GetRasterXSize(), 2) << label;
      EXPECT_GE(grid->GetRasterYSize(), 2) << label;
      if (c.inUnits > 0) {
        EXPECT_EQ(transform[1], c.inUnits) << label;
        EXPECT_EQ(-transform[5], c.inUnits) << label;
        continue;
      }
      double metresPerX = 1.0, metresPerY = 1.0;
      if (inDegrees) {
        // A degree on the ground at the sheet's middle latitude, on a sphere:
        // near enough to hold the cell to a few centimetres.
        const double latitude = (transform[3] + transform[5] * grid->GetRasterYSize() / 2.0) * M_PI / 180.0;
        metresPerY = 6371008.8 * M_PI / 180.0;
        metresPerX = metresPerY * std::cos(latitude);
      }
      EXPECT_NEAR(transform[1] * metresPerX, c.width, c.width * 0.01) << label;
      EXPECT_NEAR(-transform[5] * metresPerY, c.height, c.height * 0.01) << label;
    }
  }
}

// A picture's bands read whole: red, green, blue (and alpha, when it has one).
struct Pixels {
  int columns = 0;
  int rows = 0;
  std::vector<std::vector<std::uint8_t>> bands;

  explicit Pixels(GDALDataset& image) : columns(image.GetRasterXSize()), rows(image.GetRasterYSize()) {
    for (int band = 1; band <= image.GetRasterCount(); ++band) {
      bands.emplace_back(static_cast<std::size_t>(columns) * rows);
      EXPECT_EQ(image.GetRasterBand(band)->RasterIO(GF_Read, 0, 0, columns, rows, bands.back().data(), columns, rows,
                                                    GDT_Byte, 0, 0),
                CE_None);
    }
  }
  int at(int band, int column, int row) const {
    if (column < 0 || row < 0 || column >= columns || row >= rows) return -1;
    return bands[band][static_cast<std::size_t>(row) * columns + column];
  }
  int brightness(int column, int row) const { return at(0, column, row) + at(1, column, row) + at(2, column, row); }
  // Near black in every band: the lines' numbers, not a colour of the map.
  int darkAround(int column, int row, int reach) const {
    int dark = 0;
    for (int r = row - reach; r <= row + reach; ++r) {
      for (int c = column - reach; c <= column + reach; ++c) {
        if (at(0, c, r) < 0) continue;
        dark += at(0, c, r) < 40 && at(1, c, r) < 40 && at(2, c, r) < 40;
      }
    }
    return dark;
  }
};

struct Place {
  int column = 0;
  int row = 0;
};

Place placeOf(const double (&transform)[6], double x, double y) {
  return {static_cast<int>(std::floor((x - transform[0]) / transform[1])),
          static_cast<int>(std::floor((y - transform[3]) / transform[5]))};
}

// Each line's first and last points, by its number.
std::map<std::string, std::pair<Point, Point>> lineEnds(const std::vector<Point>& points) {
  std::map<std::string, std::pair<Point, Point>> ends;
  for (const Point& p : points) {
    const auto [at, added] = ends.try_emplace(p.line, p, p);
    if (!added) at->second.second = p;
  }
  return ends;
}

// The default picture: the surface, the tracks thin and dark over it, and
// each line's number past its ends; the points' picture has no numbers.
TEST(Picture, TheSurfaceHasTheTracksOverItAndTheLinesNumbersAtTheirEnds) {
  RidgeRun run({"--picture", "S.png"});
  RidgeRun points({"--picture", "P.png", "--picture-style", "points"});
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  ASSERT_EQ(points.result.exitStatus, 0) << points.result.err;
  const Raster image = openRaster(run.dir.file("S.png"));
  const Raster pointImage = openRaster(points.dir.file("P.png"));
  ASSERT_TRUE(image && pointImage);
  const Pixels surface(*image);
  const Pixels quality(*pointImage);
  double transform[6];
  ASSERT_EQ(image->GetGeoTransform(transform), CE_None);
  const auto ends = lineEnds(run.points);
  ASSERT_EQ(ends.size(), 10u);
  for (const auto& [line, pair] : ends) {
    const Place first = placeOf(transform, pair.first.x, pair.first.y);
    const Place last = placeOf(transform, pair.second.x, pair.second.y);
    const int atFirst = surface.darkAround(first.column, first.row, 25);
    const int atLast = surface.darkAround(last.column, last.row, 25);
    EXPECT_GT(std::max(atFirst, atLast), 15) << "line " << line;
    EXPECT_EQ(quality.darkAround(first.column, first.row, 25) + quality.darkAround(last.column, last.row, 25), 0)
        << "line " << line;
  }
  // At a reading its track darkens the pixel under it against those a few
  // pixels either side.
  std::size_t darker = 0, looked = 0;
  for (std::size_t i = 20; i < run.points.size(); i += 37) {
    const Place under = placeOf(transform, run.points[i].x, run.points[i].y);
    ++looked;
    darker += surface.brightness(under.column, under.row) < surface.brightness(under.column - 4, under.row) &&
              surface.brightness(under.column, under.row) < surface.brightness(under.column + 4, under.row);
  }
  EXPECT_GT(looked, 50u);
  EXPECT_GT(darker, looked * 9 / 10) << darker << " of " << looked;
}

// --shade changes the map's pixels, not where the picture lies nor what is
// around the map; the points' picture lies in the same place.
TEST(Picture, ShadingChangesTheMapNotItsPlace) {
  RidgeRun plain({"--picture", "P.png", "--to", "EPSG:7855"});
  RidgeRun shaded({"--picture", "P.png", "--to", "EPSG:7855", "--shade"});
  RidgeRun points({"--picture", "P.png", "--to", "EPSG:7855", "--picture-style", "points"});
  for (const RidgeRun* run : {&plain, &shaded, &points}) ASSERT_EQ(run->result.exitStatus, 0) << run->result.err;
  for (const RidgeRun* run : {&shaded, &points}) {
    EXPECT_EQ(run->dir.read("P.pgw"), plain.dir.read("P.pgw"));
    EXPECT_EQ(run->dir.read("P.png.aux.xml"), plain.dir.read("P.png.aux.xml"));
  }
  const Raster a = openRaster(plain.dir.file("P.png"));
  const Raster b = openRaster(shaded.dir.file("P.png"));
  ASSERT_TRUE(a && b);
  double ta[6], tb[6];
  ASSERT_EQ(a->GetGeoTransform(ta), CE_None);
  ASSERT_EQ(b->GetGeoTransform(tb), CE_None);
  for (int i = 0; i < 6; ++i) EXPECT_EQ(ta[i], tb[i]) << i;
  ASSERT_NE(b->GetSpatialRef(), nullptr);
  EXPECT_STREQ(b->GetSpatialRef()->GetAuthorityCode(nullptr), "7855");
  const Pixels before(*a);
  const Pixels after(*b);
  ASSERT_EQ(before.columns, after.columns);
  ASSERT_EQ(before.rows, after.rows);
  std::size_t changed = 0, changedAbove = 0;
  for (int row = 0; row < before.rows; ++row) {
    for (int column = 0; column < before.columns; ++column) {
      const bool differs = before.brightness(column, row) != after.brightness(column, row);
      changed += differs;
      changedAbove += differs && row < 60;  // the title
    }
  }
  EXPECT_GT(changed, 1000u);
  EXPECT_EQ(changedAbove, 0u);
}

// The map alone, drawn from the surface: transparent where it has no data,
// opaque by every point (within a pixel: the surface is sampled at the
// pixels' centres).
TEST(Picture, TheMapStyleOfTheSurfaceIsTransparentWhereThereIsNoData) {
  RidgeRun run({"--picture", "M.png", "--picture-style", "map"}, false);
  ASSERT_EQ(run.result.exitStatus, 0) << run.result.err;
  const Raster image = openRaster(run.dir.file("M.png"));
  ASSERT_TRUE(image);
  ASSERT_EQ(image->GetRasterCount(), 4);
  const Pixels map(*image);
  double transform[6];
  ASSERT_EQ(image->GetGeoTransform(transform), CE_None);
  for (const auto& [column, row] : {std::pair{0, 0}, std::pair{map.columns - 1, 0}, std::pair{0, map.rows - 1},
                                    std::pair{map.columns - 1, map.rows - 1}}) {
    EXPECT_EQ(map.at(3, column, row), 0) << column << "," << row;
  }
  for (std::size_t i = 0; i < run.points.size(); i += 97) {
    const Place at = placeOf(transform, run.points[i].x, run.points[i].y);
    int opaque = 0;
    for (int row = at.row - 1; row <= at.row + 1; ++row) {
      for (int column = at.column - 1; column <= at.column + 1; ++column) opaque += map.at(3, column, row) == 255;
    }
    EXPECT_GT(opaque, 0) << "point " << i;
  }
}

// The hook by which a run that grids draws its picture from its own grid: a
// plane over the west of the map box is drawn in the colours of its values,
// whatever the points, and the rest is left transparent.
TEST(Picture, ASurfaceGivenToThePictureIsTheOneDrawn) {
  ScratchDir dir;
  PictureRequest request;
  request.path = dir.file("H.png");
  request.shownAs = "H.png";
  request.width = 800;
  request.mapOnly = true;
  request.extent = {false, 0.0, 0.0, 400.0, 200.0};
  request.crsName = "local";
  SurfaceGrid grid;
  grid.frame = {-5.0, 205.0, 10.0, 10.0, 21, 21};  // over the west half: to 205 east
  for (std::int32_t row = 0; row < grid.frame.rows; ++row) {
    for (std::int32_t column = 0; column < grid.frame.columns; ++column) {
      grid.values.push_back(static_cast<float>(column * 10.0));  // the value its x
    }
  }
  {
    PictureSink sink(request, builtProgram(kPictureModuleName));
    bool asked = false;
    sink.useSurface([&] {
      asked = true;
      return &grid;
    });
    sink.fileStarted("F");
    for (const double x : {100.0, 300.0}) {
      std::vector<SurveyPoint> points;
      for (int i = 0; i < 40; ++i) points.push_back({i + 1, 7.0f, 0.0, 0.0, x, 5.0 * i});
      sink.takeLine(static_cast<float>(x), points);
    }
    sink.finish();
    EXPECT_TRUE(asked);
  }
  const Raster image = openRaster(request.path);
  ASSERT_TRUE(image);
  const Pixels map(*image);
  double transform[6];
  ASSERT_EQ(image->GetGeoTransform(transform), CE_None);
  const ValueRange range{0.0, 200.0};  // the 2nd and 98th percentiles of 0, 10, ... 200, 21 of each
  const int row = placeOf(transform, 0.0, 150.0).row;
  std::size_t previous = 0, checked = 0;
  for (double x = 2.5; x < 398.0; x += 5.0) {
    const Place at = placeOf(transform, x, 150.0);
    if (std::fabs(x - 100.0) < 8.0) continue;  // the track and its number
    if (x > 205.0) {
      EXPECT_EQ(map.at(3, at.column, row), 0) << x;
      continue;
    }
    ASSERT_EQ(map.at(3, at.column, row), 255) << x;
    const std::array<int, 3> rgb{map.at(0, at.column, row), map.at(1, at.column, row), map.at(2, at.column, row)};
    const auto& colours = viridis();
    const auto found = std::find_if(colours.begin(), colours.end(), [&](const Rgb& c) {
      return rgb == std::array<int, 3>{c.red, c.green, c.blue};
    });
    ASSERT_NE(found, colours.end()) << x;
    const auto index = static_cast<std::size_t>(found - colours.begin());
    EXPECT_NEAR(static_cast<double>(index), static_cast<double>(colourIndex(x, range)), 3.0) << x;
    EXPECT_GE(index, previous) << x;
    previous = index;
    ++checked;
  }
  EXPECT_GT(checked, 30u);
  // The track over the surface: darker than the surface's colour beside it.
  const Place track = placeOf(transform, 100.0, 150.0);
  int darkest = 255 * 3;
  for (int column = track.column - 1; column <= track.column + 1; ++column) {
    darkest = std::min(darkest, map.brightness(column, row));
  }
  EXPECT_LT(darkest, map.brightness(track.column - 6, row) - 40);
  EXPECT_LT(darkest, map.brightness(track.column + 6, row) - 40);
}

// A program installed without its cairo module says so before it writes
// anything; without a picture it does not need it.
TEST(Picture, AMissingModuleIsToldBeforeAnythingIsWritten) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  std::filesystem::create_directories(dir.file("bin"));
  std::filesystem::copy_file(builtProgram("karven-convert"), dir.file("bin/karven-convert"));
  const std::string alone = dir.file("bin/karven-convert");
  const auto refused = runProgram(alone, {"--sheet", "0,1000,0,2000", "--picture", "P.png", "--output", "OUT", "RIDGE"},
                                  "", dir.path());
  EXPECT_EQ(refused.exitStatus, 2) << refused.err;
  EXPECT_NE(refused.err.find("karven-convert: cannot load the cairo module: karven-convert-picture.so is neither"),
            std::string::npos)
      << refused.err;
  EXPECT_FALSE(dir.exists("OUT.XYZ"));
  EXPECT_FALSE(dir.exists("P.png"));
  const auto plain = runProgram(alone, {"--sheet", "0,1000,0,2000", "--output", "OUT", "RIDGE"}, "", dir.path());
  EXPECT_EQ(plain.exitStatus, 0) << plain.err;
  EXPECT_TRUE(dir.exists("OUT.XYZ"));
}

}  // namespace
}  // namespace karven
