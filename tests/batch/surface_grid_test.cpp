// --grid's surface as GDAL reads it back beside the CSV of the same run: the
// quick grid's form, the fit's metadata, filled between the lines and no
// data beyond the blanking distance; too few cells stop the run naming it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::convert;
using test_support::copyDemo;
using test_support::linesOf;
using test_support::readCsv;
using test_support::ScratchDir;

struct Point {
  double x, y;
};

struct Case {
  std::string name;
  std::vector<std::string> options;
  std::string tension;  // GRID_TENSION
  double blank;         // GRID_BLANK_DISTANCE in metres, within a metre
  bool geographic = false;
};

TEST(SurfaceGrid, ReadBackThroughGdalBesideTheCsvOfTheSameRun) {
  const std::vector<Case> cases = {
      // RIDGE's lines are 100 m apart: a little over half of it.
      {"the defaults", {}, "0", 60.0},
      {"tension and a blanking distance in metres", {"--tension", "0.25", "--blank", "30m"}, "0.25", 30.0},
      // Cells square on the ground, the distances in degrees of latitude.
      {"in degrees", {"--to", "EPSG:7844", "--cell", "20m"}, "0", 60.0, true},
      {"in degrees, a distance in metres", {"--to", "EPSG:7844", "--cell", "20m", "--blank", "45m"}, "0", 45.0, true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--datum", "AGD66", "--zone", "55",
                                     "--output", "OUT", "--format", "csv", "--grid", "G"};
    if (!c.geographic) args.insert(args.end(), {"--cell", "20"});
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("RIDGE");
    const auto run = convert(dir, args);
    ASSERT_EQ(run.exitStatus, 0) << c.name << ": " << run.err;
    std::vector<Point> points;
    for (const auto& row : readCsv(dir.file("OUT.csv")).rows) points.push_back({std::stod(row[0]), std::stod(row[1])});
    ASSERT_EQ(points.size(), 4000u);

    GDALAllRegister();
    const test_support::Dataset grid(GDALDataset::Open(dir.file("G.tif").c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
    ASSERT_TRUE(grid) << c.name;
    ASSERT_EQ(grid->GetRasterCount(), 1);
    GDALRasterBand* const band = grid->GetRasterBand(1);
    EXPECT_EQ(band->GetRasterDataType(), GDT_Float32);
    int blockWidth = 0, blockHeight = 0;
    band->GetBlockSize(&blockWidth, &blockHeight);
    EXPECT_EQ(blockWidth, blockHeight) << "tiled";
    EXPECT_STREQ(grid->GetMetadataItem("COMPRESSION", "IMAGE_STRUCTURE"), "DEFLATE");
    EXPECT_STREQ(band->GetUnitType(), "nT");
    int hasNoData = 0;
    const double noData = band->GetNoDataValue(&hasNoData);
    EXPECT_TRUE(hasNoData);
    EXPECT_EQ(noData, -std::numeric_limits<float>::max());
    ASSERT_NE(grid->GetSpatialRef(), nullptr);
    EXPECT_STREQ(grid->GetSpatialRef()->GetAuthorityCode(nullptr), c.geographic ? "7844" : "20255");
    EXPECT_STREQ(grid->GetMetadataItem("POINTS"), "4000");
    EXPECT_NE(grid->GetMetadataItem("KARVEN_SOURCE_1"), nullptr) << "the provenance";
    EXPECT_STREQ(grid->GetMetadataItem("GRID_METHOD"),
                 "continuous-curvature surface in tension through the block means");
    EXPECT_STREQ(grid->GetMetadataItem("GRID_TENSION"), c.tension.c_str()) << c.name;
    EXPECT_STREQ(grid->GetMetadataItem("GRID_CELL"), c.geographic ? "20m" : "20");
    const auto number = [&grid](const char* name) {
      const char* text = grid->GetMetadataItem(name);
      return text != nullptr ? std::strtod(text, nullptr) : std::nan("");
    };
    double transform[6];
    ASSERT_EQ(grid->GetGeoTransform(transform), CE_None);
    // Metres a unit of the CRS east and north: RIDGE lies at 36.7 degrees south.
    const double east = c.geographic ? 111320.0 * std::cos(transform[3] * M_PI / 180.0) : 1.0;
    const double north = c.geographic ? 110960.0 : 1.0;
    EXPECT_NEAR(number("GRID_BLANK_DISTANCE") * north, c.blank, 1.0) << c.name;
    EXPECT_GT(number("GRID_ITERATIONS"), 0.0);
    EXPECT_GE(number("GRID_LARGEST_MISFIT"), number("GRID_RMS_MISFIT"));
    EXPECT_LT(number("GRID_RMS_MISFIT"), 5.0) << "nT, of readings 57300 to 57800";

    const int columns = grid->GetRasterXSize(), rows = grid->GetRasterYSize();
    std::vector<float> values(static_cast<std::size_t>(columns) * rows);
    ASSERT_EQ(band->RasterIO(GF_Read, 0, 0, columns, rows, values.data(), columns, rows, GDT_Float32, 0, 0), CE_None);
    std::size_t between = 0, beyond = 0;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) {
        const double x = transform[0] + (column + 0.5) * transform[1];
        const double y = transform[3] + (row + 0.5) * transform[5];
        double nearest = 1e300;
        for (const Point& p : points) nearest = std::min(nearest, std::hypot((p.x - x) * east, (p.y - y) * north));
        const float value = values[static_cast<std::size_t>(row) * columns + column];
        // A cell's mean lies within half a cell's diagonal of its points.
        if (nearest > c.blank + 15.0) {
          ++beyond;
          EXPECT_EQ(value, static_cast<float>(noData)) << c.name << " at " << column << "," << row;
        } else if (value != static_cast<float>(noData)) {
          EXPECT_GT(value, 57200.0f) << c.name << " at " << column << "," << row;
          EXPECT_LT(value, 57900.0f) << c.name << " at " << column << "," << row;
          if (nearest > 40.0) ++between;
        }
      }
    }
    EXPECT_GT(beyond, 100u) << c.name;
    if (c.blank > 50.0) EXPECT_GT(between, 300u) << c.name << ": the nodes half-way between the lines";
  }
}

TEST(SurfaceGrid, TooFewCellsWithPointsStopTheRunNamingTheGridAndWriteNoGrid) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  // The sheet holds the first reading of the first line alone.
  const auto run = convert(dir, {"--sheet", "0,4,0,4", "--output", "OUT", "--grid", "G", "--cell", "1", "RIDGE"});
  EXPECT_EQ(run.exitStatus, 2) << run.err;
  const std::vector<std::string> lines = linesOf(run.err);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(),
            "karven-convert: G.tif: a surface needs points in at least three cells of the grid; they fell in 1");
  EXPECT_FALSE(dir.exists("G.tif"));
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    EXPECT_EQ(entry.path().filename().string().find("G.tif"), std::string::npos) << entry.path();
  }
}

}  // namespace
}  // namespace karven
