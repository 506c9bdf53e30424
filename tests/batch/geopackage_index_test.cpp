// A GeoPackage's points and their spatial index, built once the points are
// written, as the clients that read it see them: OGR's layers, counts, CRS
// and spatial filters (beside a filter by hand over the CSV of the same
// run), SQLite's own checks of the file and of the R-tree, and GDAL's
// GeoPackage validation; also after an append.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::CsvTable;
using test_support::openVector;
using test_support::readCsv;
using test_support::ScratchDir;
using test_support::toMga;

constexpr const char* kCsvOptions[] = {"--format", "csv", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};

struct Position {
  double x;
  double y;
};

std::vector<Position> positionsOf(const CsvTable& table) {
  std::vector<Position> positions;
  for (const auto& row : table.rows) positions.push_back({std::stod(row[0]), std::stod(row[1])});
  return positions;
}

// sqlite3's answer to the statements, or why there is none.
std::string sqlite(const ScratchDir& dir, const std::string& file, const std::string& statements) {
  const auto r = client(dir, {"sqlite3", file, statements});
  return r.exitStatus == 0 ? r.out : "sqlite3 failed: " + r.err;
}

// The file as SQLite and GDAL check a GeoPackage: the file whole, the points'
// R-tree sound and holding every point, its triggers and its extension
// there; GDAL's validation where its samples are installed.
void expectSoundGeoPackage(const ScratchDir& dir, const std::string& file, std::int64_t points) {
  EXPECT_EQ(sqlite(dir, file, "PRAGMA integrity_check; SELECT rtreecheck('rtree_points_geom');"), "ok\nok\n");
  EXPECT_EQ(sqlite(dir, file,
                   "SELECT (SELECT COUNT(*) FROM rtree_points_geom), (SELECT COUNT(*) FROM points), "
                   "(SELECT feature_count FROM gpkg_ogr_contents WHERE table_name = 'points');"),
            std::to_string(points) + "|" + std::to_string(points) + "|" + std::to_string(points) + "\n");
  EXPECT_EQ(sqlite(dir, file,
                   "SELECT name FROM sqlite_master WHERE type = 'trigger' AND tbl_name = 'points' ORDER BY name;"),
            "rtree_points_geom_delete\nrtree_points_geom_insert\nrtree_points_geom_update1\n"
            "rtree_points_geom_update2\nrtree_points_geom_update3\nrtree_points_geom_update4\n"
            "trigger_delete_feature_count_points\ntrigger_insert_feature_count_points\n");
  EXPECT_EQ(sqlite(dir, file,
                   "SELECT scope FROM gpkg_extensions WHERE table_name = 'points' AND column_name = 'geom' AND "
                   "extension_name = 'gpkg_rtree_index';"),
            "write-only\n");
  test_support::expectGdalValidatesGeoPackage(dir, file);
}

// The points OGR's spatial filter finds in each of a few rectangles over the
// extent (a corner, a band across the lines, the middle, all of it, beyond
// it), beside those of the CSV inside it: every CSV point well inside is
// found, none well outside (the CSV's 3 decimals decide nothing at the edge).
void expectFiltersAgreeWithTheCsv(GDALDataset& dataset, const std::vector<Position>& csv) {
  OGRLayer* const points = dataset.GetLayerByName("points");
  ASSERT_NE(points, nullptr);
  OGREnvelope extent;
  ASSERT_EQ(points->GetExtent(&extent), OGRERR_NONE);
  const double width = extent.MaxX - extent.MinX;
  const double height = extent.MaxY - extent.MinY;
  struct Rectangle {
    const char* what;
    double minX, minY, maxX, maxY;  // as fractions of the extent
  };
  const Rectangle rectangles[] = {
      {"a corner", 0.0, 0.0, 0.3, 0.3},   {"a band across", -0.1, 0.41, 1.1, 0.47}, {"the middle", 0.33, 0.27, 0.71, 0.64},
      {"all of it", -0.01, -0.01, 1.01, 1.01}, {"beyond it", 1.2, 1.2, 1.5, 1.5},
  };
  constexpr double kEdge = 0.001;
  for (const Rectangle& r : rectangles) {
    SCOPED_TRACE(r.what);
    const double minX = extent.MinX + r.minX * width;
    const double maxX = extent.MinX + r.maxX * width;
    const double minY = extent.MinY + r.minY * height;
    const double maxY = extent.MinY + r.maxY * height;
    points->SetSpatialFilterRect(minX, minY, maxX, maxY);
    std::vector<GIntBig> found;
    points->ResetReading();
    for (const auto& feature : *points) found.push_back(feature->GetFID());
    points->SetSpatialFilter(nullptr);
    std::sort(found.begin(), found.end());
    std::size_t inside = 0;
    for (std::size_t i = 0; i < csv.size(); ++i) {
      const Position& p = csv[i];
      const bool wellInside = p.x > minX + kEdge && p.x < maxX - kEdge && p.y > minY + kEdge && p.y < maxY - kEdge;
      const bool wellOutside = p.x < minX - kEdge || p.x > maxX + kEdge || p.y < minY - kEdge || p.y > maxY + kEdge;
      // The points' ids follow the CSV's rows from 1.
      const bool isFound = std::binary_search(found.begin(), found.end(), static_cast<GIntBig>(i + 1));
      if (wellInside) {
        ++inside;
        EXPECT_TRUE(isFound) << "row " << i;
      }
      if (wellOutside) {
        EXPECT_FALSE(isFound) << "row " << i;
      }
    }
    EXPECT_GE(found.size(), inside);
    if (r.minX == 1.2) {
      EXPECT_TRUE(found.empty());
    }
    if (r.maxX == 1.01) {
      EXPECT_EQ(found.size(), csv.size());
    }
  }
}

// Sizes around the R-tree's shape: a root that is its only leaf, two
// leaves, two levels of nodes above the leaves, and three.
TEST(GeoPackageIndex, ClientsFindThePointsAsTheCsvHasThem) {
  struct Case {
    int lines;
    int readings;
  };
  const Case cases[] = {{1, 40}, {1, 60}, {6, 1000}, {30, 5000}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.lines) + " lines of " + std::to_string(c.readings));
    ScratchDir dir;
    test_support::makeSurvey(dir, "S.KUV", c.lines, c.readings, 5);
    auto r = convert(dir, toMga({"--output", "OUT", "S.KUV"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    std::vector<std::string> csv(std::begin(kCsvOptions), std::end(kCsvOptions));
    csv.insert(csv.end(), {"--output", "OUT", "S.KUV"});
    r = convert(dir, csv);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<Position> positions = positionsOf(readCsv(dir.file("OUT.csv")));
    ASSERT_EQ(positions.size(), static_cast<std::size_t>(c.lines) * static_cast<std::size_t>(c.readings));

    const auto dataset = openVector(dir.file("OUT.gpkg"));
    ASSERT_TRUE(dataset);
    EXPECT_EQ(dataset->GetLayerCount(), 3);
    OGRLayer* const points = dataset->GetLayerByName("points");
    ASSERT_NE(points, nullptr);
    EXPECT_EQ(points->GetFeatureCount(), static_cast<GIntBig>(positions.size()));
    ASSERT_NE(points->GetSpatialRef(), nullptr);
    EXPECT_STREQ(points->GetSpatialRef()->GetAuthorityCode(nullptr), "7855");
    EXPECT_TRUE(points->TestCapability(OLCFastSpatialFilter));
    // The extent in gpkg_contents is the points' own.
    OGREnvelope extent;
    ASSERT_EQ(points->GetExtent(&extent, FALSE), OGRERR_NONE);
    const auto [minX, maxX] = std::minmax_element(positions.begin(), positions.end(),
                                                  [](const Position& a, const Position& b) { return a.x < b.x; });
    const auto [minY, maxY] = std::minmax_element(positions.begin(), positions.end(),
                                                  [](const Position& a, const Position& b) { return a.y < b.y; });
    EXPECT_NEAR(extent.MinX, minX->x, 0.0005);
    EXPECT_NEAR(extent.MaxX, maxX->x, 0.0005);
    EXPECT_NEAR(extent.MinY, minY->y, 0.0005);
    EXPECT_NEAR(extent.MaxY, maxY->y, 0.0005);
    expectFiltersAgreeWithTheCsv(*dataset, positions);
    expectSoundGeoPackage(dir, "OUT.gpkg", static_cast<std::int64_t>(positions.size()));
  }
}

// The same points, lines and index, to the byte of their rows, whatever
// the number of threads.
TEST(GeoPackageIndex, EveryThreadCountWritesTheSameRows) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "S.KUV", 12, 900, 6);
  const std::string rows =
      "SELECT fid, hex(geom), line, reading, local_x, local_y, value, survey_fid FROM points; "
      "SELECT fid, hex(geom), line, survey_fid FROM lines; "
      "SELECT nodeno, hex(data) FROM rtree_points_geom_node; SELECT * FROM rtree_points_geom_rowid; "
      "SELECT * FROM rtree_points_geom_parent;";
  std::string first;
  for (const char* threads : {"1", "2", "8"}) {
    SCOPED_TRACE(threads);
    const std::string name = std::string("J") + threads;
    const auto r = convert(dir, toMga({"-j", threads, "--output", name, "S.KUV"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::string got = sqlite(dir, name + ".gpkg", rows);
    ASSERT_GT(got.size(), 10800u * 40);
    if (first.empty()) {
      first = got;
    } else {
      EXPECT_TRUE(got == first);
    }
  }
}

// ogrinfo, a client of its own, finds through the index what OGR in the test does.
TEST(GeoPackageIndex, OgrinfoFiltersThroughTheIndex) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "S.KUV", 4, 500, 3);
  const auto r = convert(dir, toMga({"--output", "OUT", "S.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto dataset = openVector(dir.file("OUT.gpkg"));
  ASSERT_TRUE(dataset);
  OGRLayer* const points = dataset->GetLayerByName("points");
  OGREnvelope extent;
  ASSERT_EQ(points->GetExtent(&extent), OGRERR_NONE);
  const double midX = (extent.MinX + extent.MaxX) / 2;
  const double midY = (extent.MinY + extent.MaxY) / 2;
  points->SetSpatialFilterRect(extent.MinX - 1, extent.MinY - 1, midX, midY);
  const GIntBig expected = points->GetFeatureCount();
  ASSERT_GT(expected, 0);
  ASSERT_LT(expected, 2000);
  const auto info = client(dir, {"ogrinfo", "-ro", "-so", "-spat", std::to_string(extent.MinX - 1),
                                 std::to_string(extent.MinY - 1), std::to_string(midX), std::to_string(midY),
                                 "OUT.gpkg", "points"});
  ASSERT_EQ(info.exitStatus, 0) << info.err;
  EXPECT_NE(info.out.find("Feature Count: " + std::to_string(expected) + "\n"), std::string::npos) << info.out;
}

// A full disk as the index is built (a file size limit between the points'
// size and the whole file's): the run stops naming the index, and the file,
// whole but for its index, is not published.
TEST(GeoPackageIndex, AnIndexThatCannotBeBuiltStopsTheRunAndIsNotKept) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "S.KUV", 6, 1000, 4);
  auto r = convert(dir, toMga({"--output", "WHOLE", "S.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto whole = std::filesystem::file_size(dir.file("WHOLE.gpkg"));
  // The index is over a quarter of the file.
  const std::string blocks = std::to_string(whole * 85 / 100 / 512);
  std::vector<std::string> args = {"sh", "-c", "trap '' XFSZ; ulimit -f " + blocks + "; exec \"$0\" \"$@\"",
                                   test_support::builtProgram("karven-convert")};
  const std::vector<std::string> options = toMga({"--output", "OUT", "S.KUV"});
  args.insert(args.end(), options.begin(), options.end());
  r = client(dir, args);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_NE(r.err.find("karven-convert: OUT.gpkg: GDAL cannot close it: the points' spatial index: "), std::string::npos)
      << r.err;
  EXPECT_NE(r.err.find("OUT.gpkg is not kept: what was written of it is removed"), std::string::npos) << r.err;
  EXPECT_EQ(test_support::entriesOf(dir.path()), (std::vector<std::string>{"S.KUV", "WHOLE.gpkg"}));
}

// An append builds the index again over the points it found and those it
// adds: the new survey's points are found where they are.
TEST(GeoPackageIndex, AnAppendIndexesThePointsItAdds) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "A.KUV", 3, 200, 1);
  test_support::makeSurvey(dir, "B.KUV", 4, 150, 2);
  auto r = convert(dir, toMga({"--output", "OUT", "A.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  r = convert(dir, toMga({"--append", "--output", "OUT", "B.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::vector<std::string> csv(std::begin(kCsvOptions), std::end(kCsvOptions));
  csv.insert(csv.end(), {"--output", "BOTH", "A.KUV", "B.KUV"});
  r = convert(dir, csv);
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const std::vector<Position> positions = positionsOf(readCsv(dir.file("BOTH.csv")));
  ASSERT_EQ(positions.size(), 1200u);
  const auto dataset = openVector(dir.file("OUT.gpkg"));
  ASSERT_TRUE(dataset);
  expectFiltersAgreeWithTheCsv(*dataset, positions);
  expectSoundGeoPackage(dir, "OUT.gpkg", 1200);
}

// A GeoPackage an earlier version wrote named the file in every point and
// line, first among their fields: appended to, it goes on doing so, and the
// points it adds are indexed with those it had.
TEST(GeoPackageIndex, AnEarlierGeoPackageIsAppendedToWithItsFileNames) {
  ScratchDir dir;
  test_support::makeSurvey(dir, "A.KUV", 3, 200, 1);
  test_support::makeSurvey(dir, "B.KUV", 4, 150, 2);
  auto r = convert(dir, toMga({"--output", "OUT", "A.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  // The layout of then, rebuilt from today's.
  ASSERT_EQ(sqlite(dir, "OUT.gpkg",
                   "CREATE TABLE old_points (fid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, geom POINT, file TEXT, "
                   "line REAL, reading MEDIUMINT, local_x REAL, local_y REAL, value REAL, survey_fid INTEGER); "
                   "INSERT INTO old_points SELECT p.fid, p.geom, s.file, p.line, p.reading, p.local_x, p.local_y, "
                   "p.value, p.survey_fid FROM points p JOIN surveys s ON s.fid = p.survey_fid; "
                   "DROP TABLE points; ALTER TABLE old_points RENAME TO points; "
                   "CREATE TABLE old_lines (fid INTEGER PRIMARY KEY AUTOINCREMENT NOT NULL, geom LINESTRING, "
                   "file TEXT, line REAL, survey_fid INTEGER); "
                   "INSERT INTO old_lines SELECT l.fid, l.geom, s.file, l.line, l.survey_fid FROM lines l "
                   "JOIN surveys s ON s.fid = l.survey_fid; "
                   "DROP TABLE lines; ALTER TABLE old_lines RENAME TO lines;"),
            "");
  r = convert(dir, toMga({"--append", "--output", "OUT", "B.KUV"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(sqlite(dir, "OUT.gpkg",
                   "SELECT file, survey_fid, COUNT(*) FROM points GROUP BY file, survey_fid ORDER BY survey_fid; "
                   "SELECT file, survey_fid, COUNT(*) FROM lines GROUP BY file, survey_fid ORDER BY survey_fid;"),
            "A.KUV|1|600\nB.KUV|2|600\nA.KUV|1|3\nB.KUV|2|4\n");
  EXPECT_EQ(sqlite(dir, "OUT.gpkg",
                   "SELECT rtreecheck('rtree_points_geom'), (SELECT COUNT(*) FROM rtree_points_geom), "
                   "(SELECT feature_count FROM gpkg_ogr_contents WHERE table_name = 'points');"),
            "ok|1200|1200\n");
}

}  // namespace
}  // namespace karven
