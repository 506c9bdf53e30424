// The README's "Using the outputs" recipes, run as written on the demo output.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::copyDemo;
using test_support::linesOf;
using test_support::ScratchDir;

const std::vector<std::string> kRidge = {"--sheet", "0,1000,0,2000", "--datum", "AGD66", "--zone", "55",
                                         "--to",    "EPSG:7855",     "--output", "RIDGE"};

TEST(UsingTheOutputs, TheGmtRecipe) {
  ScratchDir dir;
  if (client(dir, {"gmt", "--version"}).exitStatus != 0) GTEST_SKIP() << "GMT is not installed";
  copyDemo(dir, "RIDGE.KUV");
  copyDemo(dir, "HILL1.KUV");
  std::vector<std::string> csv = kRidge;
  csv.insert(csv.end(), {"--format", "csv", "RIDGE"});
  ASSERT_EQ(convert(dir, csv).exitStatus, 0);
  ASSERT_EQ(convert(dir, {"--sheet", "0,1000,0,600", "--output", "HILL1", "HILL1"}).exitStatus, 0);

  const auto info = client(dir, {"gmt", "info", "-h1", "RIDGE.csv"});
  ASSERT_EQ(info.exitStatus, 0) << info.err;
  EXPECT_EQ(info.out.rfind("RIDGE.csv: N = 4000\t", 0), 0u) << info.out;

  const auto surface = client(dir, {"sh", "-c",
                                    "gmt blockmean -h1 $(gmt info -h1 -I100 RIDGE.csv) -I100 RIDGE.csv"
                                    " | gmt surface $(gmt info -h1 -I100 RIDGE.csv) -I100 -GRIDGE.nc"});
  ASSERT_EQ(surface.exitStatus, 0) << surface.err;
  const auto grid = client(dir, {"gmt", "grdinfo", "-C", "RIDGE.nc"});
  ASSERT_EQ(grid.exitStatus, 0) << grid.err;
  EXPECT_NE(grid.out.find("RIDGE.nc"), std::string::npos) << grid.out;

  const auto listing = client(dir, {"gmt", "info", "--IO_SEGMENT_MARKER=L", "HILL1.XYZ"});
  ASSERT_EQ(listing.exitStatus, 0) << listing.err;
  std::size_t readings = 0;
  for (const std::string& record : linesOf(dir.read("HILL1.XYZ"))) readings += record.rfind("Line ", 0) != 0;
  EXPECT_EQ(listing.out.rfind("HILL1.XYZ: N = " + std::to_string(readings) + "\t", 0), 0u) << listing.out;
}

TEST(UsingTheOutputs, ThePythonRecipe) {
  ScratchDir dir;
  // The python3 on PATH may be one without the system's GDAL bindings.
  std::string python;
  for (const char* candidate : {"python3", "/usr/bin/python3"}) {
    if (client(dir, {candidate, "-c", "from osgeo import ogr"}).exitStatus == 0) {
      python = candidate;
      break;
    }
  }
  if (python.empty()) GTEST_SKIP() << "python3 with osgeo is not installed";
  copyDemo(dir, "RIDGE.KUV");
  std::vector<std::string> gpkg = kRidge;
  gpkg.insert(gpkg.end(), {"--format", "GPKG", "RIDGE"});
  ASSERT_EQ(convert(dir, gpkg).exitStatus, 0);
  const std::string script =
      "from osgeo import ogr\n"
      "ds = ogr.Open(\"RIDGE.gpkg\")\n"
      "points = ds.GetLayerByName(\"points\")\n"
      "print(points.GetFeatureCount(), points.GetSpatialRef().GetAuthorityCode(None))\n"
      "# Each point's survey file is in the surveys layer, by its survey_fid.\n"
      "rows = ds.ExecuteSQL(\"SELECT s.file, COUNT(*) AS n FROM points p \"\n"
      "                     \"JOIN surveys s ON s.fid = p.survey_fid GROUP BY s.file\")\n"
      "for row in rows:\n"
      "    print(row.file, row.n)\n";
  const auto run = client(dir, {python, "-"}, script);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "4000 7855\nRIDGE.KUV 4000\n");
}

}  // namespace
}  // namespace karven
