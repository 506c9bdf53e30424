// The README's "Using the outputs" recipes, taken from the README and run
// as written on the demo output.
#include <gtest/gtest.h>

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
using test_support::ScratchDir;

// The README's section "Using the outputs", the fenced block after the line
// that starts with label, its lines; empty when there is none.
std::string readmeRecipe(const std::string& label) {
  std::ifstream readme(std::string(KARVEN_SOURCE_DIR) + "/README.md");
  std::string line;
  bool inSection = false;
  bool labelled = false;
  bool inBlock = false;
  std::string block;
  while (std::getline(readme, line)) {
    if (!inBlock && line.starts_with("#")) {
      if (inSection) break;
      inSection = line == "### Using the outputs";
      continue;
    }
    if (!inSection) continue;
    if (!labelled) {
      labelled = line.starts_with(label);
      continue;
    }
    if (line.starts_with("```")) {
      if (inBlock) return block;
      inBlock = true;
      continue;
    }
    if (inBlock) block += line + "\n";
  }
  return "";
}

// The directory of the built karven-convert, for the recipes' PATH.
std::string programDirectory() {
  return std::filesystem::path(test_support::builtProgram("karven-convert")).parent_path().string();
}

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

  const std::string recipe = readmeRecipe("GMT 6:");
  ASSERT_NE(recipe.find("gmt info -h1 RIDGE.csv"), std::string::npos) << recipe;
  const auto run = client(dir, {"sh", "-ec", "PATH=\"$0:$PATH\"\n" + recipe, programDirectory()});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  // The CSV's points, read as numbers first and the file's name last.
  EXPECT_NE(run.out.find("RIDGE.csv: N = 4000\t"), std::string::npos) << run.out;
  const auto grid = client(dir, {"gmt", "grdinfo", "-C", "RIDGE.nc"});
  ASSERT_EQ(grid.exitStatus, 0) << grid.err;
  EXPECT_NE(grid.out.find("RIDGE.nc"), std::string::npos) << grid.out;
  // The listing's readings, a segment a line.
  std::size_t readings = 0;
  for (const std::string& record : linesOf(dir.read("HILL1.XYZ"))) readings += record.rfind("Line ", 0) != 0;
  EXPECT_NE(run.out.find("HILL1.XYZ: N = " + std::to_string(readings) + "\t"), std::string::npos) << run.out;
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
  const std::string script = readmeRecipe("Python with GDAL");
  ASSERT_NE(script.find("RIDGE.gpkg"), std::string::npos) << script;
  const auto run = client(dir, {python, "-"}, script);
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(run.out, "4000 7855\nRIDGE.KUV 4000\n");
}

}  // namespace
}  // namespace karven
