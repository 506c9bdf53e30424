// Every format karven-convert lists, run on one survey: each writes what OGR
// reads back whole, or is refused before anything is created.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

namespace fs = std::filesystem;
using test_support::convert;
using test_support::copyDemo;
using test_support::linesOf;
using test_support::listedDrivers;
using test_support::openVector;
using test_support::ScratchDir;

// The sheet takes the first 200 m of each line: 41 readings of 10 lines, enough to
// show every field and layer while the slowest drivers (LIBKML) stay quick
// under the sanitizers too.
constexpr const char* kSheet = "0,1000,0,200";
constexpr int kRidgePoints = 410;
constexpr int kRidgeLines = 10;

std::set<std::string> entriesOf(const ScratchDir& dir) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir.path())) names.insert(entry.path().filename().string());
  return names;
}

// The layer of points: "points" where there are several, else the only one.
OGRLayer* pointsOf(GDALDataset& dataset) {
  if (OGRLayer* named = dataset.GetLayerByName("points")) return named;
  return dataset.GetLayerCount() > 0 ? dataset.GetLayer(0) : nullptr;
}

// The CRS a format gives its layers, where it is not the run's: KML and
// GeoJSON sequences are longitude and latitude by definition, vector tiles
// web Mercator.
const std::map<std::string, int> kOwnCrs = {
    {"KML", 4326}, {"LIBKML", 4326}, {"GeoJSONSeq", 4326}, {"MBTiles", 3857}, {"MVT", 3857}};

// Where OGR reads a format's output, where that is not what was written:
// vector tiles one zoom level at a time, the deepest (GDAL's default) holding every point.
const std::map<std::string, std::string> kReadAt = {{"MVT", "OUT.mvt/5"}};

std::size_t occurrences(const std::string& text, const std::string& what) {
  std::size_t count = 0;
  for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++count;
  return count;
}

// A PostgreSQL script, which OGR does not read: a row inserted per point, in the run's CRS.
void checkSqlScript(const ScratchDir& dir) {
  const std::string script = dir.read("OUT.sql");
  EXPECT_EQ(occurrences(script, "INSERT INTO \"public\".\"points\""), std::size_t{kRidgePoints});
  EXPECT_NE(script.find("AddGeometryColumn('public','points','wkb_geometry',7855,'POINT',2)"), std::string::npos);
}

void checkDriver(const std::string& driver) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const std::set<std::string> before = entriesOf(dir);
    const auto r = convert(dir, {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855", "--sheet", kSheet,
                                 "--format", driver, "--output", "OUT", "RIDGE"});
    const std::set<std::string> after = entriesOf(dir);
    if (r.exitStatus == 2) {
      EXPECT_EQ(after, before) << "refused, but something was left";
      const std::vector<std::string> lines = linesOf(r.err);
      ASSERT_EQ(lines.size(), 1u) << r.err;
      EXPECT_NE(lines[0].find(driver), std::string::npos) << lines[0];
      return;
    }
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<std::string> made;
    std::set_difference(after.begin(), after.end(), before.begin(), before.end(), std::back_inserter(made));
    ASSERT_FALSE(made.empty());
    for (const std::string& name : made) EXPECT_EQ(name.rfind("OUT", 0), 0u) << name;
    if (driver == "PGDUMP") return checkSqlScript(dir);
    // The one that OGR opens as the dataset (a shapefile's .shp, not its .dbf).
    test_support::Dataset dataset;
    if (const auto at = kReadAt.find(driver); at != kReadAt.end()) made = {at->second};
    for (const std::string& name : made) {
      auto opened = openVector(dir.file(name));
      if (opened && pointsOf(*opened) != nullptr && pointsOf(*opened)->GetFeatureCount() > 0) {
        dataset = std::move(opened);
        break;
      }
    }
    ASSERT_TRUE(dataset) << "OGR opens none of what was written";
    OGRLayer* const points = pointsOf(*dataset);
    EXPECT_EQ(points->GetFeatureCount(), kRidgePoints);
    // Where the format takes several layers, one line string per survey line too.
    if (OGRLayer* const lines = dataset->GetLayerByName("lines")) {
      EXPECT_EQ(lines->GetFeatureCount(), kRidgeLines);
    }
    if (const OGRSpatialReference* crs = points->GetSpatialRef()) {
      const auto own = kOwnCrs.find(driver);
      OGRSpatialReference expected;
      expected.importFromEPSG(own != kOwnCrs.end() ? own->second : 7855);
      const char* const options[] = {"IGNORE_DATA_AXIS_TO_SRS_AXIS_MAPPING=YES", "CRITERION=EQUIVALENT", nullptr};
      EXPECT_TRUE(crs->IsSame(&expected, options)) << (crs->GetName() != nullptr ? crs->GetName() : "unnamed");
    }
}

TEST(AllDrivers, EachListedFormatWritesEveryPointOrIsRefusedBeforeAnythingIsCreated) {
  const std::vector<std::string> drivers = listedDrivers();
  ASSERT_FALSE(drivers.empty());
  for (const std::string& driver : drivers) {
    SCOPED_TRACE(driver);
    checkDriver(driver);
  }
}

}  // namespace
}  // namespace karven
