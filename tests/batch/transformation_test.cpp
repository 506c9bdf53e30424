// --to: the operation PROJ chooses for the survey's area, checked against
// PROJ's own command-line tools running the same operation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::copyDemo;
using test_support::CsvTable;
using test_support::linesOf;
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

double number(const std::string& text) { return std::stod(text); }

// The survey's area in AGD66 longitudes and latitudes, from cs2cs, as
// projinfo's --bbox takes it.
std::string areaOf(const ScratchDir& dir, const CsvTable& amg) {
  double minE = 1e99, minN = 1e99, maxE = -1e99, maxN = -1e99;
  for (const auto& row : amg.rows) {
    minE = std::min(minE, number(row[5]));
    maxE = std::max(maxE, number(row[5]));
    minN = std::min(minN, number(row[6]));
    maxN = std::max(maxN, number(row[6]));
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
  const Case cases[] = {{"RIDGE.KUV", "0,1000,0,2000", 2000}, {"LONG.KUV", "0,2000,0,10000", 10000}};
  for (const Case& c : cases) {
    ScratchDir dir;
    if (c.what == std::string("RIDGE.KUV")) {
      copyDemo(dir, c.what);
    } else {
      ASSERT_EQ(runProgram(builtProgram("make_survey"), {dir.file(c.what), "2", "10000", "5"}, "", dir.path()).exitStatus, 0);
    }
    const std::vector<std::string> grid = {"--sheet", c.sheet, "--datum", "AGD66", "--zone", "55", "--format", "csv"};
    std::vector<std::string> toAmg = grid;
    toAmg.insert(toAmg.end(), {"--output", "AMG", c.what});
    std::vector<std::string> toMga = grid;
    toMga.insert(toMga.end(), {"--output", "MGA", "--to", "EPSG:7855", c.what});
    // The points on AMG, and the same points through --to.
    ASSERT_EQ(convert(dir, toAmg).exitStatus, 0) << c.what;
    const auto run = convert(dir, toMga);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const CsvTable amg = readCsv(dir.file("AMG.csv"));
    const CsvTable mga = readCsv(dir.file("MGA.csv"));
    ASSERT_EQ(amg.rows.size(), c.points) << c.what;
    ASSERT_EQ(mga.rows.size(), amg.rows.size()) << c.what;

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
    std::vector<std::string> cct = {"cct", "-d", "6"};
    for (std::string step; steps >> step;) cct.push_back(step);

    // Every 97th point, and the last.
    std::vector<std::size_t> picked;
    for (std::size_t i = 0; i < amg.rows.size(); i += 97) picked.push_back(i);
    picked.push_back(amg.rows.size() - 1);
    std::ostringstream input;
    input.precision(17);
    for (const std::size_t i : picked) input << number(amg.rows[i][5]) << ' ' << number(amg.rows[i][6]) << " 0 0\n";
    const auto moved = client(dir, cct, input.str());
    ASSERT_EQ(moved.exitStatus, 0) << moved.err;
    std::istringstream out(moved.out);
    for (const std::size_t i : picked) {
      double easting = 0, northing = 0, z = 0, t = 0;
      ASSERT_TRUE(out >> easting >> northing >> z >> t) << moved.out;
      // The AMG input has 3 decimals: half a millimetre of rounding in, half out.
      EXPECT_NEAR(number(mga.rows[i][5]), easting, 0.001) << c.what << " point " << i;
      EXPECT_NEAR(number(mga.rows[i][6]), northing, 0.001) << c.what << " point " << i;
    }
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
  EXPECT_EQ(readCsv(dir.file("NZ.csv")).rows.size(), 2000u);
}

}  // namespace
}  // namespace karven
