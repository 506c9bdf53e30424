// The GIS vector formats, read back through OGR.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::copyDemo;
using test_support::CsvTable;
using test_support::linesOf;
using test_support::openVector;
using test_support::readCsv;
using test_support::builtProgram;
using test_support::runProgram;
using test_support::ScratchDir;

std::vector<std::string> ridge(std::vector<std::string> more) {
  std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT"};
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("RIDGE");
  return args;
}

struct FeatureRelease {
  void operator()(OGRFeature* feature) const { OGRFeature::DestroyFeature(feature); }
};
using Feature = std::unique_ptr<OGRFeature, FeatureRelease>;

double distanceToSegment(double x, double y, const OGRLineString& line, int i) {
  const double ax = line.getX(i);
  const double ay = line.getY(i);
  const double dx = line.getX(i + 1) - ax;
  const double dy = line.getY(i + 1) - ay;
  const double length = dx * dx + dy * dy;
  const double t = length > 0 ? std::clamp(((x - ax) * dx + (y - ay) * dy) / length, 0.0, 1.0) : 0.0;
  return std::hypot(x - ax - t * dx, y - ay - t * dy);
}

// Each line string against the points of its line, as OGR reads both back:
// its ends are the first and last points, and every point lies within the
// tolerance of it. The lines' counts of vertices.
std::vector<int> checkTracks(GDALDataset& dataset, double tolerance) {
  OGRLayer* const points = dataset.GetLayerByName("points");
  OGRLayer* const lines = dataset.GetLayerByName("lines");
  EXPECT_TRUE(points != nullptr && lines != nullptr);
  if (points == nullptr || lines == nullptr) return {};
  std::vector<std::vector<std::pair<double, double>>> byLine;
  std::string lineOfLast;
  for (const auto& feature : *points) {
    const std::string line = feature->GetFieldAsString("line");
    if (byLine.empty() || line != lineOfLast) byLine.emplace_back();
    lineOfLast = line;
    const OGRPoint* const p = feature->GetGeometryRef()->toPoint();
    byLine.back().emplace_back(p->getX(), p->getY());
  }
  std::vector<int> vertices;
  for (const auto& feature : *lines) {
    const std::size_t n = vertices.size();
    if (n >= byLine.size()) {
      ADD_FAILURE() << "more lines than lines of points";
      break;
    }
    const OGRLineString& line = *feature->GetGeometryRef()->toLineString();
    vertices.push_back(line.getNumPoints());
    const auto& readings = byLine[n];
    EXPECT_EQ(line.getX(0), readings.front().first) << "line " << n;
    EXPECT_EQ(line.getY(0), readings.front().second) << "line " << n;
    EXPECT_EQ(line.getX(line.getNumPoints() - 1), readings.back().first) << "line " << n;
    EXPECT_EQ(line.getY(line.getNumPoints() - 1), readings.back().second) << "line " << n;
    double worst = 0.0;
    for (const auto& [x, y] : readings) {
      double nearest = INFINITY;
      for (int i = 0; i + 1 < line.getNumPoints(); ++i) nearest = std::min(nearest, distanceToSegment(x, y, line, i));
      worst = std::max(worst, nearest);
    }
    // To rounding of the coordinates, a few in the last place.
    EXPECT_LE(worst, tolerance * 1.001) << "line " << n;
  }
  EXPECT_EQ(vertices.size(), byLine.size());
  return vertices;
}

std::string authorityCode(OGRLayer& layer) {
  const OGRSpatialReference* crs = layer.GetSpatialRef();
  if (crs == nullptr) return "none";
  const char* code = crs->GetAuthorityCode(nullptr);
  return code != nullptr ? code : "unnamed";
}

TEST(VectorOutput, AGeoPackageReadBackThroughOgr) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const std::vector<std::string> mga = {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};
  std::vector<std::string> gpkg = mga;
  gpkg.insert(gpkg.end(), {"--format", "GPKG"});
  const auto r = convert(dir, ridge(gpkg));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  std::vector<std::string> csv = mga;
  csv.insert(csv.end(), {"--format", "csv"});
  ASSERT_EQ(convert(dir, ridge(csv)).exitStatus, 0);
  const CsvTable table = readCsv(dir.file("OUT.csv"));
  ASSERT_EQ(table.rows.size(), 4000u);

  const auto dataset = openVector(dir.file("OUT.gpkg"));
  ASSERT_TRUE(dataset);
  ASSERT_EQ(dataset->GetLayerCount(), 3);
  OGRLayer* const points = dataset->GetLayerByName("points");
  OGRLayer* const lines = dataset->GetLayerByName("lines");
  ASSERT_TRUE(points != nullptr && lines != nullptr);
  EXPECT_EQ(wkbFlatten(points->GetGeomType()), wkbPoint);
  EXPECT_EQ(wkbFlatten(lines->GetGeomType()), wkbLineString);
  EXPECT_EQ(points->GetFeatureCount(), 4000);
  EXPECT_EQ(lines->GetFeatureCount(), 10);
  EXPECT_EQ(authorityCode(*points), "7855");
  EXPECT_EQ(authorityCode(*lines), "7855");

  const OGRFeatureDefn* const fields = points->GetLayerDefn();
  std::vector<std::string> names;
  for (int i = 0; i < fields->GetFieldCount(); ++i) names.emplace_back(fields->GetFieldDefn(i)->GetNameRef());
  // The file is named once, by the survey the points' survey_fid is.
  EXPECT_EQ(names, (std::vector<std::string>{"line", "reading", "local_x", "local_y", "value", "survey_fid"}));
  OGRLayer* const surveys = dataset->GetLayerByName("surveys");
  ASSERT_NE(surveys, nullptr);
  const Feature survey(surveys->GetFeature(1));
  ASSERT_TRUE(survey);
  EXPECT_STREQ(survey->GetFieldAsString("file"), "RIDGE.KUV");
  // Every point's attributes and position, beside the CSV's row for it.
  std::size_t i = 0;
  for (const auto& feature : *points) {
    ASSERT_LT(i, table.rows.size());
    const auto& row = table.rows[i++];
    EXPECT_EQ(feature->GetFieldAsInteger64("survey_fid"), 1);
    EXPECT_EQ(feature->GetFieldAsDouble("line"), std::stod(row[3]));
    EXPECT_EQ(feature->GetFieldAsInteger("reading"), std::stoi(row[4]));
    EXPECT_NEAR(feature->GetFieldAsDouble("local_x"), std::stod(row[5]), 0.0005);
    EXPECT_NEAR(feature->GetFieldAsDouble("local_y"), std::stod(row[6]), 0.0005);
    EXPECT_EQ(feature->GetFieldAsDouble("value"), std::stod(row[2]));
    const OGRPoint* const position = feature->GetGeometryRef()->toPoint();
    EXPECT_NEAR(position->getX(), std::stod(row[0]), 0.0005) << i;
    EXPECT_NEAR(position->getY(), std::stod(row[1]), 0.0005) << i;
  }
  EXPECT_EQ(i, table.rows.size());

  // One line string per survey line, from its first point to its last, its
  // other points within a millimetre of it.
  std::size_t first = 0;
  for (const auto& feature : *lines) {
    const OGRLineString* const line = feature->GetGeometryRef()->toLineString();
    ASSERT_GE(line->getNumPoints(), 2);
    ASSERT_LE(line->getNumPoints(), 400);
    EXPECT_EQ(feature->GetFieldAsDouble("line"), std::stod(table.rows[first][3]));
    EXPECT_NEAR(line->getX(0), std::stod(table.rows[first][0]), 0.0005);
    EXPECT_NEAR(line->getY(line->getNumPoints() - 1), std::stod(table.rows[first + 399][1]), 0.0005);
    first += 400;
  }
  EXPECT_EQ(checkTracks(*dataset, 0.001).size(), 10u);
}

// A line is straight on the survey's grid: on a map grid its track is two
// vertices; in longitude and latitude it bends, and keeps as many as
// hold every reading within a millimetre on the ground of it (in degrees,
// 1 mm is 9e-9 of one at most), judged in the CRS the driver writes, where
// that is its own (KML's longitude and latitude).
TEST(VectorOutput, ALinesTrackKeepsTheReadingsItsShapeNeeds) {
  struct Case {
    const char* label;
    std::vector<std::string> options;
    const char* output;
    double tolerance;
    bool straight;
  };
  const Case cases[] = {
      {"on MGA", {"--to", "EPSG:7855", "--format", "GPKG"}, "OUT.gpkg", 0.001, true},
      {"on AMG", {"--format", "GPKG"}, "OUT.gpkg", 0.001, true},
      {"in GDA2020 degrees", {"--to", "EPSG:7844", "--format", "GPKG"}, "OUT.gpkg", 9e-9, false},
      {"moved to degrees by the driver", {"--to", "EPSG:7855", "--format", "KML"}, "OUT.kml", 9e-9, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    ScratchDir dir;
    // Two lines of 10 km, a reading a metre.
    ASSERT_EQ(runProgram(builtProgram("make_survey"), {dir.file("LONG.KUV"), "2", "10000", "5"}, "", dir.path()).exitStatus,
              0);
    std::vector<std::string> args = {"--sheet", "0,2000,0,10000", "--datum", "AGD66", "--zone", "55", "--output", "OUT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("LONG.KUV");
    const auto r = convert(dir, args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const auto dataset = openVector(dir.file(c.output));
    ASSERT_TRUE(dataset);
    const std::vector<int> vertices = checkTracks(*dataset, c.tolerance);
    ASSERT_EQ(vertices.size(), 2u);
    for (const int n : vertices) {
      if (c.straight) {
        EXPECT_EQ(n, 2);
      } else {
        EXPECT_GT(n, 2);
        EXPECT_LT(n, 200);
      }
    }
  }
}

TEST(VectorOutput, TheCrsIsTheTargetsElseTheAmgZoneElseNone) {
  struct Case {
    std::vector<std::string> options;
    std::string code;
    bool noted;
  };
  const Case cases[] = {
      {{"--datum", "AGD66", "--zone", "55", "--to", "EPSG:28355"}, "28355", false},
      {{"--datum", "AGD66", "--zone", "55"}, "20255", false},
      {{"--datum", "AGD84", "--zone", "55"}, "20355", false},
      {{}, "none", true},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> options = c.options;
    options.insert(options.end(), {"--format", "FlatGeobuf"});
    const auto r = convert(dir, ridge(options));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err.find("OUT.fgb: no CRS: without --datum and --zone its coordinates are on an unnamed grid") !=
                  std::string::npos,
              c.noted)
        << r.err;
    const auto dataset = openVector(dir.file("OUT.fgb"));
    ASSERT_TRUE(dataset);
    // One layer: FlatGeobuf takes no more.
    ASSERT_EQ(dataset->GetLayerCount(), 1);
    EXPECT_EQ(dataset->GetLayer(0)->GetFeatureCount(), 4000);
    EXPECT_EQ(authorityCode(*dataset->GetLayer(0)), c.code);
  }
}

// MapInfo takes no 64-bit integers: the survey's id is a 32-bit one there.
TEST(VectorOutput, TheSurveyIdFitsTheDriversIntegers) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r = convert(dir, ridge({"--format", "MapInfo File"}));
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto dataset = openVector(dir.file("OUT.tab"));
  ASSERT_TRUE(dataset);
  OGRLayer* const points = dataset->GetLayer(0);
  const OGRFieldDefn* const id = points->GetLayerDefn()->GetFieldDefn(points->GetLayerDefn()->GetFieldIndex("survey_fid"));
  ASSERT_NE(id, nullptr);
  EXPECT_EQ(id->GetType(), OFTInteger);
  OGRFeature* const first = points->GetNextFeature();
  ASSERT_NE(first, nullptr);
  EXPECT_EQ(first->GetFieldAsInteger("survey_fid"), 1);
  OGRFeature::DestroyFeature(first);
}

// A spreadsheet driver makes tables without geometry: refused, not crashed on.
// A spreadsheet's layers are tables without positions: refused when named,
// before its file is claimed, and not among the formats listed.
TEST(VectorOutput, ADriverWhoseLayersHoldNoGeometryIsRefusedBeforeAnythingIsCreated) {
  for (const std::string format : {"ODS", "XLSX", "xlsx"}) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const auto r = convert(dir, ridge({"--format", format}));
    EXPECT_EQ(r.exitStatus, 2) << format << ": " << r.err;
    EXPECT_EQ(r.err, "karven-convert: --format " + std::string(format == "ODS" ? "ODS" : "XLSX") +
                         ": its sheets hold no geometry, so the points would have no position\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << format;
  }
  ScratchDir dir;
  const auto listed = convert(dir, ridge({"--format", "NOSUCH"}));
  EXPECT_EQ(listed.err.find("ODS"), std::string::npos) << listed.err;
  EXPECT_EQ(listed.err.find("XLSX"), std::string::npos) << listed.err;
}

// The driver's extension goes by the file's own name, not a folder's "." before it.
TEST(VectorOutput, AFoldersPointLeavesTheFileItsExtension) {
  ScratchDir dir;
  dir.write("OUT.D/KEEP", "");
  dir.write("IN.D/KEEP", "");
  copyDemo(dir, "RIDGE.KUV", "IN.D/RIDGE.KUV");
  const auto r = convert(dir, {"--sheet", "0,1000,0,2000", "--output", "OUT.D/BIG", "--format", "GPKG", "IN.D/RIDGE"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  const auto dataset = openVector(dir.file("OUT.D/BIG.gpkg"));
  ASSERT_TRUE(dataset);
  ASSERT_NE(dataset->GetLayerByName("points"), nullptr);
  EXPECT_GT(dataset->GetLayerByName("points")->GetFeatureCount(), 0);
}

// The CSV is cut back to its last whole row, as the listing is; a GIS file
// cut off is not a file GDAL can trust, and is removed (every format in
// failed_output_test.cpp).
// GDAL names a shapefile's files in lower case whatever the case asked for:
// the set is published as one, the name asked for kept, no empty claim beside it.
TEST(VectorOutput, AShapefileNamedInCapitalsIsOneSet) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r = convert(dir, {"--sheet", "0,1000,0,2000", "--datum", "AGD66", "--zone", "55", "--format",
                               "ESRI Shapefile", "--output", "O.SHP", "RIDGE"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
  EXPECT_EQ(test_support::entriesOf(dir.path()),
            (std::vector<std::string>{"O.SHP", "O.dbf", "O.prj", "O.shx", "RIDGE.KUV"}));
  const auto dataset = openVector(dir.file("O.SHP"));
  ASSERT_TRUE(dataset);
  EXPECT_EQ(dataset->GetLayer(0)->GetFeatureCount(), 4000);
  EXPECT_NE(dataset->GetLayer(0)->GetSpatialRef(), nullptr);
}

TEST(VectorOutput, AWriteThatFailsPartWayStopsAndKeepsOnlyWhatIsWhole) {
  // A file size limit stands in for a full disk: a write past it fails.
  for (const std::string format : {"GPKG", "csv"}) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const auto r = client(dir, {"sh", "-c",
                                "trap '' XFSZ; ulimit -f 200; exec \"$0\" --sheet 0,1000,0,2000 --output OUT "
                                "--datum AGD66 --zone 55 --to EPSG:7855 --format \"$1\" RIDGE",
                                test_support::builtProgram("karven-convert"), format});
    EXPECT_EQ(r.exitStatus, 2) << format << ": " << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_FALSE(lines.empty()) << format;
    const std::string named = format == "csv" ? "OUT.csv" : "OUT.gpkg";
    EXPECT_EQ(lines.back().rfind("karven-convert: ", 0), 0u) << format << ": " << r.err;
    EXPECT_NE(lines.back().find(named), std::string::npos) << format << ": " << r.err;
    EXPECT_EQ(r.err.find("Normal end"), std::string::npos) << format << ": " << r.err;
    if (format == "csv") {
      ASSERT_TRUE(dir.exists(named));
      EXPECT_GT(std::filesystem::file_size(dir.file(named)), 0u);
      EXPECT_TRUE(dir.read(named).ends_with("\r\n"));
    } else {
      EXPECT_TRUE(lines.back().ends_with("OUT.gpkg is not kept: what was written of it is removed")) << r.err;
      EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "only RIDGE.KUV";
    }
  }
}

}  // namespace
}  // namespace karven
