// Options karven-convert refuses before it creates anything: each gets one
// line of its own and exit status 2.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::convert;
using test_support::copyDemo;
using test_support::linesOf;
using test_support::ScratchDir;

TEST(BadOptions, EachHasItsOwnLineAndNothingIsCreated) {
  struct Case {
    std::vector<std::string> options;
    std::string line;  // the whole line, or its start where PROJ or GDAL words the rest
  };
  const std::vector<std::string> grid = {"--datum", "AGD66", "--zone", "55"};
  const auto with = [&grid](std::vector<std::string> more) {
    more.insert(more.begin(), grid.begin(), grid.end());
    return more;
  };
  const Case cases[] = {
      {with({"--to", "EPSG:99999"}), "karven-convert: --to EPSG:99999: not a CRS PROJ knows ("},
      // PROJ finds a name it half matches; the tool takes only the whole name.
      {with({"--to", "foo"}), "karven-convert: --to foo: not a CRS PROJ knows by that name (the nearest is "},
      {with({"--to", "+proj=utm +zone=55"}),
       "karven-convert: --to +proj=utm +zone=55: PROJ reads it as an operation, not a CRS (a PROJ string needs "
       "+type=crs)"},
      {with({"--to", "EPSG:7842"}), "karven-convert: --to EPSG:7842: not a 2D projected or geographic CRS"},
      {{"--datum", "AGD66", "--zone", "57", "--to", "EPSG:7855"},
       "karven-convert: zone \"57\" is not an AMG zone: --zone takes 49 to 56"},
      {{"--datum", "AGD66", "--zone", "55.5"}, "karven-convert: zone \"55.5\" is not an AMG zone: --zone takes 49 to 56"},
      {{"--datum", "GDA94", "--zone", "55"}, "karven-convert: unknown datum \"GDA94\": --datum takes AGD66 or AGD84"},
      {{"--to", "EPSG:7855"},
       "karven-convert: --to needs --datum and --zone: the datum and AMG zone the headers' grid references are on"},
      {{"--zone", "55", "--format", "GPKG"},
       "karven-convert: --zone needs --datum: the datum the headers' grid references are on"},
      {{"--bearing-correction", "east"},
       "karven-convert: --bearing-correction takes a number of degrees, not \"east\""},
      {{"--format", "Shapes"}, "karven-convert: unknown format \"Shapes\"; the formats are xyz, csv, "},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("RIDGE");
    const auto r = convert(dir, args);
    EXPECT_EQ(r.exitStatus, 2) << c.line;
    const std::vector<std::string> lines = linesOf(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_EQ(lines[0].substr(0, c.line.size()), c.line);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << c.line;
  }
}

TEST(BadOptions, AnUnknownFormatGetsTheFormatsThisGdalWrites) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r = convert(dir, {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "Shapes", "RIDGE"});
  EXPECT_EQ(r.exitStatus, 2);
  for (const char* format : {", GPKG,", ", FlatGeobuf,", ", GeoJSON,", ", ESRI Shapefile,"}) {
    EXPECT_NE(r.err.find(format), std::string::npos) << format << " in " << r.err;
  }
  // GDAL's own CSV goes by the name the tool's CSV has.
  EXPECT_EQ(r.err.find(", CSV,"), std::string::npos) << r.err;
}

}  // namespace
}  // namespace karven
