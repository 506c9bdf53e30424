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

// A name whose extension is another format's would put one format's file
// under another's name; an extension that names none is the user's choice.
TEST(BadOptions, AnOutputNamedWithAnotherFormatsExtensionIsRefused) {
  struct Case {
    std::vector<std::string> options;
    std::string line;  // empty: accepted
  };
  const Case cases[] = {
      {{"--output", "O.csv"},
       "karven-convert: --output O.csv: .csv is the extension of the csv format, not of the XYZ listing (.XYZ)"},
      {{"--output", "O.GPKG"},
       "karven-convert: --output O.GPKG: .GPKG is the extension of the GPKG format, not of the XYZ listing (.XYZ)"},
      {{"--format", "csv", "--output", "O.xyz"},
       "karven-convert: --output O.xyz: .xyz is the extension of the XYZ listing, not of the csv format (.csv)"},
      {{"--format", "GPKG", "--output", "O.shp.zip"},
       "karven-convert: --output O.shp.zip: .shp.zip is the extension of the ESRI Shapefile format, not of the GPKG "
       "format (.gpkg)"},
      {{"--format", "FlatGeobuf", "--output", "O.png"},
       "karven-convert: --output O.png: .png is the extension of a png picture, not of the FlatGeobuf format (.fgb)"},
      {{"--output", "O", "--grid", "G.gpkg", "--cell", "50"},
       "karven-convert: --grid G.gpkg: .gpkg is the extension of the GPKG format, not of the GeoTIFF grid (.tif)"},
      // Each of a format's own extensions, in any letter case.
      {{"--format", "GeoJSON", "--output", "O.geojson"}, ""},
      {{"--format", "MapInfo File", "--output", "O.MIF"}, ""},
      {{"--format", "csv", "--output", "O.CSV", "--grid", "G.tiff", "--cell", "50"}, ""},
      // Extensions that name no format, and a folder's point.
      {{"--output", "O.DAT"}, ""},
      {{"--format", "GPKG", "--output", "O.survey", "--grid", "G.raster", "--cell", "50"}, ""},
      {{"--output", "maps.csv/O", "--grid", "grids.png/G", "--cell", "50"}, ""},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--plan", "--sheet", "0,1000,0,2000"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("RIDGE");
    const auto r = convert(dir, args);
    if (c.line.empty()) {
      EXPECT_EQ(r.exitStatus, 0) << c.options[1] << ": " << r.err;
      continue;
    }
    EXPECT_EQ(r.exitStatus, 2) << c.line;
    EXPECT_EQ(linesOf(r.err), std::vector<std::string>{c.line});
    EXPECT_EQ(r.out, "") << c.line;
  }
  // Refused before anything is created, as every bad option is.
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  const auto r =
      convert(dir, {"--sheet", "0,1000,0,2000", "--output", "O", "--grid", "G.png", "--cell", "50", "RIDGE"});
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << r.err;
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
