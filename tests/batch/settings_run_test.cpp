// Whole runs with a table of per-file settings: each file placed on its own
// zone and with its own adds, as the same file alone with the same settings
// on the command line, and where cs2cs puts it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <map>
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
using test_support::readCsv;
using test_support::ScratchDir;

// RIDGE.KUV with another grid reference written in its header.
void ridgeAt(const ScratchDir& dir, const std::string& name, const std::string& gridReference) {
  copyDemo(dir, "RIDGE.KUV", name);
  std::string text = dir.read(name);
  const std::string line = "# GRID REF.  :   257200.0 5928290.0      15.0";
  text.replace(text.find(line), line.size(), "# GRID REF.  : " + gridReference);
  std::ofstream(dir.file(name), std::ios::binary | std::ios::trunc) << text;
}

// Each file's rows of the CSV: easting and northing.
std::map<std::string, std::vector<std::pair<double, double>>> positionsByFile(const std::string& path) {
  std::map<std::string, std::vector<std::pair<double, double>>> positions;
  for (const auto& row : readCsv(path).rows) positions[row[7]].emplace_back(std::stod(row[0]), std::stod(row[1]));
  return positions;
}

TEST(SettingsTable, EachFileOnItsOwnZoneAndAddsAsAloneOnTheCommandLine) {
  ScratchDir dir;
  ridgeAt(dir, "A.KUV", "  257200.0 5928290.0      15.0");  // zone 55, as written
  ridgeAt(dir, "B.KUV", "  700000.0 5928290.0      15.0");  // zone 54
  ridgeAt(dir, "C.KUV", "  257200.0  928290.0      15.0");  // zone 55, the millions left out
  // An exact row before a pattern that also takes B: the first wins.
  std::ofstream(dir.file("SET.CSV")) << "file,zone,northing_add\n"
                                        "B.KUV,54,\n"
                                        "B*.KUV,56,\n"
                                        "C.KUV,,5000000\n";
  const std::vector<std::string> common = {"--format", "csv", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};
  std::vector<std::string> all = common;
  all.insert(all.end(), {"--settings", "SET.CSV", "--output", "ALL", "A", "B", "C"});
  const auto run = convert(dir, all);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  auto table = positionsByFile(dir.file("ALL.csv"));
  ASSERT_EQ(table.size(), 3u);

  struct Alone {
    const char* file;
    const char* zone;
    const char* northingAdd;
  };
  const Alone alone[] = {{"A.KUV", "55", "0"}, {"B.KUV", "54", "0"}, {"C.KUV", "55", "5000000"}};
  for (const Alone& a : alone) {
    const std::string output = std::string("ONE_") + a.file[0];
    const auto one = convert(dir, {"--format", "csv", "--datum", "AGD66", "--zone", a.zone, "--to", "EPSG:7855",
                                   "--northing-add", a.northingAdd, "--output", output, a.file});
    ASSERT_EQ(one.exitStatus, 0) << a.file << ": " << one.err;
    EXPECT_EQ(positionsByFile(dir.file(output + ".csv")).at(a.file), table.at(a.file)) << a.file;
  }
  // The millions added back put C where A is.
  ASSERT_EQ(table.at("C.KUV").size(), table.at("A.KUV").size());
  for (std::size_t i = 0; i < table.at("A.KUV").size(); ++i) {
    EXPECT_NEAR(table.at("C.KUV")[i].first, table.at("A.KUV")[i].first, 0.001);
    EXPECT_NEAR(table.at("C.KUV")[i].second, table.at("A.KUV")[i].second, 0.001);
  }
  // B from zone 54 as cct runs the operation projinfo finds best for its
  // area (cs2cs alone would take a ballpark one where a grid is missing).
  const auto amg = convert(dir, {"--format", "csv", "--datum", "AGD66", "--zone", "54", "--output", "B_AMG", "B"});
  ASSERT_EQ(amg.exitStatus, 0) << amg.err;
  const auto onAmg = positionsByFile(dir.file("B_AMG.csv")).at("B.KUV");
  std::ostringstream corners;
  corners.precision(12);
  double minE = 1e99, minN = 1e99, maxE = -1e99, maxN = -1e99;
  for (const auto& [e, n] : onAmg) {
    minE = std::min(minE, e), maxE = std::max(maxE, e), minN = std::min(minN, n), maxN = std::max(maxN, n);
  }
  corners << minE << ' ' << minN << '\n' << maxE << ' ' << maxN << '\n';
  const auto degrees = client(dir, {"cs2cs", "-f", "%.6f", "EPSG:20254", "EPSG:4202"}, corners.str());
  std::istringstream read(degrees.out);
  double s = 0, w = 0, z = 0, n = 0, e = 0;
  ASSERT_TRUE(read >> s >> w >> z >> n >> e >> z) << degrees.out;
  std::ostringstream box;
  box.precision(10);
  box << w << ',' << s << ',' << e << ',' << n;
  const auto pipeline = client(dir, {"projinfo", "-s", "EPSG:20254", "-t", "EPSG:7855", "--bbox", box.str(),
                                     "--spatial-test", "intersects", "--grid-check", "discard_missing",
                                     "--pivot-crs", "always", "-o", "PROJ", "-q", "--single-line"});
  std::vector<std::string> cct = {"cct", "-d", "4"};
  std::istringstream steps(pipeline.out);
  for (std::string step; steps >> step;) cct.push_back(step);
  std::ostringstream input;
  input.precision(17);
  input << onAmg[0].first << ' ' << onAmg[0].second << " 0 0\n";
  std::istringstream moved(client(dir, cct, input.str()).out);
  double easting = 0, northing = 0;
  ASSERT_TRUE(moved >> easting >> northing) << pipeline.out;
  EXPECT_NEAR(table.at("B.KUV")[0].first, easting, 0.001);
  EXPECT_NEAR(table.at("B.KUV")[0].second, northing, 0.001);

  // The plan says which row each file took.
  std::vector<std::string> planned = all;
  planned.push_back("--plan");
  const auto plan = convert(dir, planned);
  ASSERT_EQ(plan.exitStatus, 0) << plan.err;
  const auto lines = linesOf(plan.out);
  ASSERT_GE(lines.size(), 4u);
  EXPECT_NE(lines[1].find("A.KUV: A.KUV; AGD66 AMG zone 55;"), std::string::npos) << lines[1];
  EXPECT_NE(lines[2].find("B.KUV: B.KUV; AGD66 AMG zone 54;"), std::string::npos) << lines[2];
  EXPECT_NE(lines[2].find("settings from line 2 of SET.CSV"), std::string::npos) << lines[2];
  EXPECT_NE(lines[3].find("northing add 5000000"), std::string::npos) << lines[3];
  EXPECT_NE(lines[3].find("settings from line 4 of SET.CSV"), std::string::npos) << lines[3];
}

}  // namespace
}  // namespace karven

namespace karven {
namespace {

// A legacy northing without its millions is refused for its file, saying
// where it lands and which millions would bring it into its zone; the
// millions given back convert it; going on, the other files are converted.
TEST(ZoneCheck, ANorthingWithoutItsMillionsIsRefusedWithTheMillionsThatPlaceIt) {
  ScratchDir dir;
  copyDemo(dir, "HILL1.KUV");
  copyDemo(dir, "RIDGE.KUV");
  const std::vector<std::string> common = {"--format", "csv", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};
  const auto with = [&](std::vector<std::string> more) {
    std::vector<std::string> args = common;
    args.insert(args.end(), more.begin(), more.end());
    return convert(dir, args);
  };
  const auto refused = with({"--output", "A", "HILL1"});
  EXPECT_EQ(refused.exitStatus, 1);
  const std::string said = linesOf(refused.err).at(0);
  EXPECT_EQ(said.rfind("karven-convert: HILL1.KUV: grid reference 412350 123400 on AGD66 / AMG zone 55 lands at "
                       "88.66 S 111.17 E, outside the zone; adding ",
                       0),
            0u)
      << said;
  for (const char* at : {"35.03 S 146.04 E", "26.01 S 146.12 E", "16.97 S 146.18 E", "give northing_add"}) {
    EXPECT_NE(said.find(at), std::string::npos) << at;
  }
  EXPECT_EQ(said.find("grid files"), std::string::npos);
  EXPECT_FALSE(std::filesystem::exists(dir.file("A.csv")));

  const auto placed = with({"--northing-add", "6000000", "--output", "B", "HILL1"});
  EXPECT_EQ(placed.exitStatus, 0) << placed.err;
  EXPECT_EQ(readCsv(dir.file("B.csv")).rows.size(), 960u);

  const auto goingOn = with({"--keep-going", "--output", "C", "HILL1", "RIDGE"});
  EXPECT_EQ(goingOn.exitStatus, 1) << goingOn.err;
  const auto rows = readCsv(dir.file("C.csv")).rows;
  ASSERT_EQ(rows.size(), 4000u);
  EXPECT_EQ(rows[0][7], "RIDGE.KUV");
  EXPECT_NE(goingOn.err.find("  skipped: HILL1.KUV: grid reference 412350 123400"), std::string::npos) << goingOn.err;
}

}  // namespace
}  // namespace karven
