// Every format karven-convert lists, run on one survey: each writes what OGR
// reads back whole, or is refused before anything is created.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <map>
#include <set>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "outputs/companion_names.h"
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

// The points as line, reading and value, each at most once.
using PointKey = std::tuple<double, long long, double>;

// Those of the run's CSV, the reference every format's fields are held to.
std::vector<PointKey> csvPoints(const ScratchDir& dir) {
  std::vector<PointKey> points;
  const std::vector<std::string> rows = linesOf(dir.read("REF.csv"));
  for (std::size_t i = 1; i < rows.size(); ++i) {
    std::vector<std::string> cells;
    std::stringstream row(rows[i]);
    for (std::string cell; std::getline(row, cell, ',');) cells.push_back(cell);
    if (cells.size() < 5) continue;
    points.emplace_back(std::stod(cells[3]), std::stoll(cells[4]), std::stod(cells[2]));
  }
  std::sort(points.begin(), points.end());
  return points;
}

// The names OGR reads the line, reading and value back under, where they
// are not their own: Interlis 1 without its model numbers the fields.
const std::map<std::string, std::array<const char*, 3>> kReadAs = {{"Interlis 1", {"Field05", "Field06", "Field09"}}};

// Each point's fields under their own names, not shifted onto others'
// (KML puts a Name and Description of its own before them).
void checkFields(const std::string& driver, OGRLayer& points, const std::vector<PointKey>& expected) {
  std::array<const char*, 3> names = {"line", "reading", "value"};
  if (const auto at = kReadAs.find(driver); at != kReadAs.end()) names = at->second;
  const OGRFeatureDefn* const definition = points.GetLayerDefn();
  const int line = definition->GetFieldIndex(names[0]);
  const int reading = definition->GetFieldIndex(names[1]);
  const int value = definition->GetFieldIndex(names[2]);
  ASSERT_TRUE(line >= 0 && reading >= 0 && value >= 0) << "a field is missing";
  std::vector<PointKey> read;
  points.ResetReading();
  for (const auto& feature : points) {
    read.emplace_back(feature->GetFieldAsDouble(line), feature->GetFieldAsInteger64(reading),
                      feature->GetFieldAsDouble(value));
  }
  std::sort(read.begin(), read.end());
  ASSERT_EQ(read.size(), expected.size());
  for (std::size_t i = 0; i < read.size(); ++i) {
    EXPECT_EQ(std::get<0>(read[i]), std::get<0>(expected[i])) << i;
    EXPECT_EQ(std::get<1>(read[i]), std::get<1>(expected[i])) << i;
    // Some formats keep single precision.
    EXPECT_NEAR(std::get<2>(read[i]), std::get<2>(expected[i]), 0.01) << i;
    if (::testing::Test::HasFailure()) return;
  }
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
    // Whatever the driver writes beside its file is one of the names claimed with it before the run.
    const bool claimed = std::any_of(made.begin(), made.end(), [&](const std::string& main) {
      const std::vector<std::string> companions = companionNames(driver, main);
      return std::all_of(made.begin(), made.end(), [&](const std::string& name) {
        return name == main || std::find(companions.begin(), companions.end(), name) != companions.end();
      });
    });
    EXPECT_TRUE(claimed) << "a file written that was not claimed: " << testing::PrintToString(made);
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
    const auto reference = convert(dir, {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855", "--sheet", kSheet,
                                         "--format", "csv", "--output", "REF", "RIDGE"});
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    checkFields(driver, *points, csvPoints(dir));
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
