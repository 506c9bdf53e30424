// --to: the operation PROJ chooses for the survey's area, checked against
// PROJ's own command-line tools running the same operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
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
using test_support::openVector;
using test_support::readCsv;
using test_support::builtProgram;
using test_support::runProgram;
using test_support::ScratchDir;

const std::vector<std::string> kRidge = {"--sheet", "0,1000,0,2000", "--datum", "AGD66", "--zone", "55"};

std::vector<std::string> ridgeWith(std::vector<std::string> more) {
  std::vector<std::string> args = kRidge;
  args.insert(args.end(), more.begin(), more.end());
  args.push_back("RIDGE");
  return args;
}

struct Position {
  double x, y;
};

// The positions of a point layer, in full double precision.
std::vector<Position> positionsIn(const std::string& path) {
  std::vector<Position> positions;
  const auto dataset = openVector(path);
  if (!dataset) return positions;
  for (const auto& feature : *dataset->GetLayerByName("points")) {
    const OGRPoint* const point = feature->GetGeometryRef()->toPoint();
    positions.push_back({point->getX(), point->getY()});
  }
  return positions;
}

// The survey's area in AGD66 longitudes and latitudes, from cs2cs, as
// projinfo's --bbox takes it.
std::string areaOf(const ScratchDir& dir, const std::vector<Position>& amg) {
  double minE = 1e99, minN = 1e99, maxE = -1e99, maxN = -1e99;
  for (const Position& p : amg) {
    minE = std::min(minE, p.x);
    maxE = std::max(maxE, p.x);
    minN = std::min(minN, p.y);
    maxN = std::max(maxN, p.y);
  }
  std::ostringstream corners;
  corners.precision(12);
  corners << minE << ' ' << minN << '\n' << maxE << ' ' << maxN << '\n';
  const auto r = client(dir, {"cs2cs", "-f", "%.6f", "EPSG:20255", "EPSG:4202"}, corners.str());
  std::istringstream out(r.out);
  double lat0 = 0, lon0 = 0, z = 0, lat1 = 0, lon1 = 0;
  out >> lat0 >> lon0 >> z >> lat1 >> lon1;
  std::ostringstream bbox;
  bbox.precision(10);
  bbox << lon0 << ',' << lat0 << ',' << lon1 << ',' << lat1;
  return bbox.str();
}

TEST(Transformation, CctRunningTheOperationProjinfoNamesAgreesWithinAMillimetre) {
  struct Case {
    const char* what;
    std::string sheet;
    std::size_t points;
  };
  // The demo survey, and a generated one whose lines are long enough to be
  // transformed by several threads.
  const Case cases[] = {{"RIDGE.KUV", "0,1000,0,2000", 4000}, {"LONG.KUV", "0,2000,0,10000", 20000}};
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.what == std::string("RIDGE.KUV")) {
      copyDemo(dir, c.what);
    } else {
      ASSERT_EQ(runProgram(builtProgram("make_survey"), {dir.file(c.what), "2", "10000", "5"}, "", dir.path()).exitStatus,
                0);
    }
    // The points on AMG, and the same points through --to, both as doubles.
    const std::vector<std::string> grid = {"--sheet", c.sheet, "--datum", "AGD66", "--zone", "55", "--format", "GPKG"};
    std::vector<std::string> toAmg = grid;
    toAmg.insert(toAmg.end(), {"--output", "AMG", c.what});
    std::vector<std::string> toMga = grid;
    toMga.insert(toMga.end(), {"--output", "MGA", "--to", "EPSG:7855", c.what});
    ASSERT_EQ(convert(dir, toAmg).exitStatus, 0) << c.what;
    const auto run = convert(dir, toMga);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::vector<Position> amg = positionsIn(dir.file("AMG.gpkg"));
    const std::vector<Position> mga = positionsIn(dir.file("MGA.gpkg"));
    ASSERT_EQ(amg.size(), c.points) << c.what;
    ASSERT_EQ(mga.size(), amg.size()) << c.what;

    // PROJ's best candidate for the area, as projinfo lists it: its name is
    // the one reported, its pipeline what cct runs.
    const std::vector<std::string> search = {"projinfo", "-s", "EPSG:20255", "-t", "EPSG:7855", "--bbox",
                                             areaOf(dir, amg), "--spatial-test", "intersects", "--grid-check",
                                             "discard_missing", "--pivot-crs", "always"};
    std::vector<std::string> summary = search;
    summary.push_back("--summary");
    const std::vector<std::string> candidates = linesOf(client(dir, summary).out);
    ASSERT_GE(candidates.size(), 2u) << c.what;
    const std::string first = candidates[1];  // "unknown id, NAME, ACCURACY, AREA"
    const std::size_t nameStart = first.find(", ") + 2;
    const std::string name = first.substr(nameStart, first.find(", ", nameStart) - nameStart);
    EXPECT_EQ(linesOf(run.err)[0].rfind(
                  "Transformation from AGD66 / AMG zone 55 to GDA2020 / MGA zone 55: " + name + ", accuracy ", 0),
              0u)
        << run.err << "\nprojinfo: " << first;
    std::vector<std::string> pipeline = search;
    pipeline.insert(pipeline.end(), {"-o", "PROJ", "-q", "--single-line"});
    std::istringstream steps(client(dir, pipeline).out);
    std::vector<std::string> cct = {"cct", "-d", "9"};
    for (std::string step; steps >> step;) cct.push_back(step);

    std::ostringstream input;
    input.precision(17);
    for (const Position& p : amg) input << p.x << ' ' << p.y << " 0 0\n";
    const auto moved = client(dir, cct, input.str());
    ASSERT_EQ(moved.exitStatus, 0) << moved.err;
    std::istringstream out(moved.out);
    for (std::size_t i = 0; i < mga.size(); ++i) {
      double easting = 0, northing = 0, z = 0, t = 0;
      ASSERT_TRUE(out >> easting >> northing >> z >> t) << moved.out;
      EXPECT_NEAR(mga[i].x, easting, 0.001) << c.what << " point " << i;
      EXPECT_NEAR(mga[i].y, northing, 0.001) << c.what << " point " << i;
    }
  }
}

// --plan chooses and reports the operation as the run does, names it on
// the survey file's line, and creates nothing: not the outputs, not their
// staging folders.
TEST(Transformation, ThePlanNamesTheOperationTheRunUsesAndCreatesNothing) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const std::vector<std::string> options = {"--format", "GPKG", "--output", "R", "--to", "EPSG:7855",
                                            "--grid",   "G",    "--cell",   "20", "--picture", "P"};
  std::vector<std::string> planned = options;
  planned.push_back("--plan");
  const auto plan = convert(dir, ridgeWith(planned));
  ASSERT_EQ(plan.exitStatus, 0) << plan.err;
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
    names.push_back(entry.path().filename().string());
  }
  EXPECT_EQ(names, std::vector<std::string>{"RIDGE.KUV"});
  const std::vector<std::string> lines = linesOf(plan.out);
  ASSERT_EQ(lines.size(), 11u) << plan.out;
  const std::string report = linesOf(plan.err).at(0);
  const std::string operation = report.substr(report.find(": ") + 2);
  const std::string name = operation.substr(0, operation.find(", accuracy"));
  EXPECT_EQ(lines[1], "  RIDGE.KUV: RIDGE.KUV; AGD66 AMG zone 55; bearing correction 0 deg; to GDA2020 / MGA zone 55 by "
                      "operation 1, " + name);
  EXPECT_EQ(lines[2].rfind("operation 1: " + operation + ", area of use ", 0), 0u) << lines[2];
  EXPECT_EQ(lines[4], "output R.gpkg (GPKG), CRS GDA2020 / MGA zone 55");
  EXPECT_EQ(lines[6], "grid G.tif (GeoTIFF), cells of 20, 75 by 111 cells, a surface of tension 0, no data beyond a "
                      "little over half the lines' spacing");
  EXPECT_EQ(lines[10], "memory: about 157 MB at most: the picture 29 MB, the grid 1 MB, the rest 128 MB");

  const auto run = convert(dir, ridgeWith(options));
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(linesOf(run.err).at(0), report);
}

// --operation with the text --plan printed fixes the operation: a survey
// comes out the same to the bit in a run of two files and in a run of
// twenty spread over a larger area, whose own choices could differ.
TEST(Transformation, AnOperationGivenBackMovesASurveyTheSameInEveryRun) {
  ScratchDir dir;
  std::vector<std::string> files;
  for (int i = 0; i < 20; ++i) {
    const std::string name = "S" + std::to_string(i) + ".KUV";
    copyDemo(dir, "RIDGE.KUV", name);
    // Spread 20 km apart from the demo's own place, east and north.
    std::string text = dir.read(name);
    const std::string line = "257200.0 5928290.0";
    char moved[64];
    std::snprintf(moved, sizeof moved, "%.1f %.1f", 257200.0 + 20000.0 * (i % 5), 5928290.0 + 20000.0 * (i / 5));
    text.replace(text.find(line), line.size(), moved);
    std::ofstream(dir.file(name), std::ios::binary | std::ios::trunc) << text;
    files.push_back(name);
  }
  const std::vector<std::string> common = {"--format", "GPKG", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};
  std::vector<std::string> plan = common;
  plan.insert(plan.end(), {"--plan", "--output", "P", files[0], files[1]});
  const auto planned = convert(dir, plan);
  ASSERT_EQ(planned.exitStatus, 0) << planned.err;
  std::string operation;
  for (const std::string& line : linesOf(planned.out)) {
    const std::string mark = "  --operation '";
    if (line.rfind(mark, 0) == 0) operation = line.substr(mark.size(), line.size() - mark.size() - 1);
  }
  ASSERT_FALSE(operation.empty()) << planned.out;
  std::vector<std::string> two = common;
  two.insert(two.end(), {"--operation", operation, "--output", "TWO", files[0], files[1]});
  std::vector<std::string> twenty = common;
  twenty.insert(twenty.end(), {"--operation", operation, "--output", "TWENTY"});
  twenty.insert(twenty.end(), files.begin(), files.end());
  const auto a = convert(dir, two);
  ASSERT_EQ(a.exitStatus, 0) << a.err;
  const auto b = convert(dir, twenty);
  ASSERT_EQ(b.exitStatus, 0) << b.err;
  const std::vector<Position> inTwo = positionsIn(dir.file("TWO.gpkg"));
  const std::vector<Position> inTwenty = positionsIn(dir.file("TWENTY.gpkg"));
  ASSERT_EQ(inTwo.size(), 8000u);
  ASSERT_EQ(inTwenty.size(), 80000u);
  for (std::size_t i = 0; i < inTwo.size(); ++i) {
    ASSERT_EQ(inTwo[i].x, inTwenty[i].x) << i;
    ASSERT_EQ(inTwo[i].y, inTwenty[i].y) << i;
  }
}

TEST(Transformation, ABallparkOneIsRefusedUnlessAllowed) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  // New Zealand's grid: PROJ has no datum shift from AGD66 there.
  const auto refused = convert(dir, ridgeWith({"--format", "csv", "--output", "NZ", "--to", "EPSG:2193"}));
  EXPECT_EQ(refused.exitStatus, 2);
  const std::vector<std::string> lines = linesOf(refused.err);
  ASSERT_EQ(lines.size(), 1u) << refused.err;
  EXPECT_EQ(lines[0].rfind("karven-convert: the only transformation from AGD66 / AMG zone 55 to NZGD2000 / New "
                           "Zealand Transverse Mercator 2000 for this survey's area is a ballpark one",
                           0),
            0u)
      << lines[0];
  EXPECT_NE(lines[0].find("projsync"), std::string::npos);
  EXPECT_NE(lines[0].find("--allow-ballpark"), std::string::npos);
  EXPECT_FALSE(dir.exists("NZ.csv"));

  const auto allowed =
      convert(dir, ridgeWith({"--format", "csv", "--output", "NZ", "--to", "EPSG:2193", "--allow-ballpark"}));
  EXPECT_EQ(allowed.exitStatus, 0) << allowed.err;
  EXPECT_NE(linesOf(allowed.err)[0].find("Ballpark"), std::string::npos) << allowed.err;
  EXPECT_EQ(readCsv(dir.file("NZ.csv")).rows.size(), 4000u);
}

}  // namespace
}  // namespace karven
