// --format csv, and the XYZ listing, as a reader of the files sees them.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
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
using test_support::ScratchDir;

std::size_t decimalsOf(const std::string& number) {
  const std::size_t point = number.find('.');
  return point == std::string::npos ? 0 : number.size() - point - 1;
}

TEST(CsvOutput, ParsedBackAsCsvWithItsColumnsNamedAfterTheCrsAxes) {
  struct Case {
    std::vector<std::string> options;
    std::string first, second;
    std::size_t decimals;
  };
  const Case cases[] = {
      {{}, "easting", "northing", 3},
      {{"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"}, "easting", "northing", 3},
      {{"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7844"}, "longitude", "latitude", 9},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    // A name with a comma is quoted, its comma kept.
    copyDemo(dir, "RIDGE.KUV", "RIDGE,88.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "csv"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    args.push_back("RIDGE,88.KUV");
    const auto r = convert(dir, args);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const CsvTable table = readCsv(dir.file("OUT.csv"));
    EXPECT_EQ(table.columns, (std::vector<std::string>{c.first, c.second, "value", "line", "reading", "local_x",
                                                       "local_y", "file"}));
    ASSERT_EQ(table.rows.size(), 4000u) << c.first;
    std::set<std::string> lines;
    for (const auto& row : table.rows) {
      ASSERT_EQ(row.size(), 8u);
      EXPECT_EQ(row[7], "RIDGE,88.KUV");
      lines.insert(row[3]);
      EXPECT_EQ(decimalsOf(row[5]), 3u);
      EXPECT_EQ(decimalsOf(row[0]), c.decimals);
      EXPECT_EQ(decimalsOf(row[1]), c.decimals);
      EXPECT_EQ(decimalsOf(row[2]), 1u);
    }
    EXPECT_EQ(lines.size(), 10u);
    // The first reading of the first line, at the grid's origin.
    EXPECT_EQ(table.rows[0][3], "0.000");
    EXPECT_EQ(table.rows[0][4], "1");
    EXPECT_EQ(table.rows[0][5], "0.000");
    EXPECT_EQ(table.rows[0][6], "0.000");
    EXPECT_EQ(table.rows[0][2], "57440.9");
    if (c.options.empty()) {
      // On AMG the origin is the header's grid reference, to the millimetre.
      EXPECT_EQ(table.rows[0][0], "257200.000");
      EXPECT_EQ(table.rows[0][1], "5928290.000");
    }
  }
}

// GMT takes the CSV as it is: every row, the numbers in their columns, the
// value the one blockmean averages.
TEST(CsvOutput, GmtReadsItAsWritten) {
  ScratchDir dir;
  if (client(dir, {"gmt", "--version"}).exitStatus != 0) GTEST_SKIP() << "GMT is not installed";
  copyDemo(dir, "RIDGE.KUV");
  ASSERT_EQ(convert(dir, {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "csv", "--datum", "AGD66",
                          "--zone", "55", "--to", "EPSG:7855", "RIDGE"})
                .exitStatus,
            0);
  const CsvTable table = readCsv(dir.file("OUT.csv"));
  ASSERT_EQ(table.rows.size(), 4000u);
  // Each numeric column's least and greatest, as GMT finds them and as written.
  const auto extremes = client(dir, {"gmt", "info", "-h1", "-C", "OUT.csv"});
  ASSERT_EQ(extremes.exitStatus, 0) << extremes.err;
  std::istringstream read(extremes.out);
  std::vector<double> found{std::istream_iterator<double>(read), std::istream_iterator<double>()};
  ASSERT_EQ(found.size(), 14u) << extremes.out;
  for (std::size_t column = 0; column < 7; ++column) {
    double least = 1e300, greatest = -1e300;
    for (const auto& row : table.rows) {
      least = std::min(least, std::stod(row[column]));
      greatest = std::max(greatest, std::stod(row[column]));
    }
    EXPECT_DOUBLE_EQ(found[2 * column], least) << table.columns[column];
    EXPECT_DOUBLE_EQ(found[2 * column + 1], greatest) << table.columns[column];
  }
  const auto region = client(dir, {"gmt", "info", "-h1", "-I100", "OUT.csv"});
  ASSERT_EQ(region.exitStatus, 0) << region.err;
  const std::string r = linesOf(region.out).at(0);
  ASSERT_EQ(r.rfind("-R", 0), 0u) << region.out;
  // Every point in one block, counted; the means within the values' range.
  const auto counts = client(dir, {"gmt", "blockmean", "-h1", r, "-I100", "-Sn", "OUT.csv"});
  ASSERT_EQ(counts.exitStatus, 0) << counts.err;
  double points = 0;
  for (const std::string& line : linesOf(counts.out)) {
    std::istringstream fields(line);
    double x = 0, y = 0, n = 0;
    ASSERT_TRUE(fields >> x >> y >> n) << line;
    points += n;
  }
  EXPECT_EQ(points, 4000.0);
  const auto means = client(dir, {"gmt", "blockmean", "-h1", r, "-I100", "OUT.csv"});
  ASSERT_EQ(means.exitStatus, 0) << means.err;
  const std::vector<std::string> blocks = linesOf(means.out);
  EXPECT_GT(blocks.size(), 100u);
  for (const std::string& line : blocks) {
    std::istringstream fields(line);
    double x = 0, y = 0, value = 0;
    ASSERT_TRUE(fields >> x >> y >> value) << line;
    EXPECT_TRUE(value >= found[4] && value <= found[5]) << line;
  }
}

// GMT reads the XYZ listing with its "Line" records as segment headers: every
// reading a record, every line a segment, the columns' ranges as written.
TEST(CsvOutput, GmtReadsTheXyzListingWithItsLinesAsSegments) {
  ScratchDir dir;
  if (client(dir, {"gmt", "--version"}).exitStatus != 0) GTEST_SKIP() << "GMT is not installed";
  copyDemo(dir, "HILL1.KUV");
  ASSERT_EQ(convert(dir, {"--sheet", "0,1000,0,600", "--output", "OUT", "HILL1"}).exitStatus, 0);
  std::size_t segments = 0;
  std::vector<std::vector<double>> records;
  for (const std::string& record : linesOf(dir.read("OUT.XYZ"))) {
    if (record.rfind("Line ", 0) == 0) {
      ++segments;
      continue;
    }
    std::istringstream fields(record);
    std::vector<double> row{std::istream_iterator<double>(fields), std::istream_iterator<double>()};
    ASSERT_EQ(row.size(), 3u) << record;
    records.push_back(row);
  }
  ASSERT_GT(segments, 1u);
  ASSERT_FALSE(records.empty());
  const auto summary = client(dir, {"gmt", "info", "--IO_SEGMENT_MARKER=L", "OUT.XYZ"});
  ASSERT_EQ(summary.exitStatus, 0) << summary.err;
  EXPECT_NE(summary.out.find("N = " + std::to_string(records.size()) + "\t"), std::string::npos) << summary.out;
  const auto extremes = client(dir, {"gmt", "info", "--IO_SEGMENT_MARKER=L", "-C", "OUT.XYZ"});
  ASSERT_EQ(extremes.exitStatus, 0) << extremes.err;
  std::istringstream read(extremes.out);
  std::vector<double> found{std::istream_iterator<double>(read), std::istream_iterator<double>()};
  ASSERT_EQ(found.size(), 6u) << extremes.out;
  for (std::size_t column = 0; column < 3; ++column) {
    double least = 1e300, greatest = -1e300;
    for (const auto& row : records) {
      least = std::min(least, row[column]);
      greatest = std::max(greatest, row[column]);
    }
    EXPECT_DOUBLE_EQ(found[2 * column], least) << column;
    EXPECT_DOUBLE_EQ(found[2 * column + 1], greatest) << column;
  }
  // One range per segment: as many as the listing has lines.
  const auto perSegment = client(dir, {"gmt", "info", "--IO_SEGMENT_MARKER=L", "-As", "-C", "OUT.XYZ"});
  ASSERT_EQ(perSegment.exitStatus, 0) << perSegment.err;
  EXPECT_EQ(linesOf(perSegment.out).size(), segments) << perSegment.out;
}

// GDAL opens the CSV as points in the run's CRS, from the .prj and the .csvt
// beside it.
TEST(CsvOutput, GdalReadsItsPointsInTheRunsCrs) {
  for (const int code : {7855, 7844, 20255}) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "csv",
                                     "--datum", "AGD66", "--zone", "55"};
    // AGD66 / AMG zone 55 itself, without --to.
    if (code != 20255) args.insert(args.end(), {"--to", "EPSG:" + std::to_string(code)});
    args.push_back("RIDGE");
    const auto run = convert(dir, args);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const CsvTable table = readCsv(dir.file("OUT.csv"));
    const auto csv = test_support::openVector(dir.file("OUT.csv"));
    ASSERT_TRUE(csv) << code;
    OGRLayer* const layer = csv->GetLayer(0);
    ASSERT_NE(layer, nullptr);
    EXPECT_EQ(layer->GetFeatureCount(), 4000) << code;
    const OGRSpatialReference* crs = layer->GetSpatialRef();
    ASSERT_NE(crs, nullptr) << code;
    OGRSpatialReference expected;
    ASSERT_EQ(expected.importFromEPSG(code), OGRERR_NONE);
    const char* const criteria[] = {"CRITERION=EQUIVALENT_EXCEPT_AXIS_ORDER_GEOGCRS", nullptr};
    EXPECT_TRUE(crs->IsSame(&expected, criteria)) << code;
    // The geometry is the first two columns, east first.
    std::size_t i = 0;
    for (const auto& feature : *layer) {
      const OGRPoint* const point = feature->GetGeometryRef()->toPoint();
      EXPECT_EQ(point->getX(), std::stod(table.rows[i][0])) << code << " " << i;
      EXPECT_EQ(point->getY(), std::stod(table.rows[i][1])) << code << " " << i;
      EXPECT_STREQ(feature->GetFieldAsString("file"), "RIDGE.KUV");
      ++i;
    }
    EXPECT_EQ(i, 4000u);
  }
}

// The .prj holds the run's CRS in ESRI WKT on one line, as GDAL writes it
// for the same CRS: for an EPSG code, each AMG datum's zone itself, a WKT
// and a PROJ string (a bound CRS, with its +towgs84).
TEST(CsvOutput, ThePrjIsTheEsriWktGdalWritesForTheCrs) {
  struct Case {
    std::string datum;
    std::string to;    // none: the AMG zone itself
    std::string crs;   // as gdalsrsinfo takes it
  };
  const std::string mga55 =
      "PROJCS[\"GDA2020 / MGA zone 55\",GEOGCS[\"GDA2020\",DATUM[\"Geocentric_Datum_of_Australia_2020\","
      "SPHEROID[\"GRS 1980\",6378137,298.257222101]],PRIMEM[\"Greenwich\",0],UNIT[\"degree\",0.0174532925199433]],"
      "PROJECTION[\"Transverse_Mercator\"],PARAMETER[\"latitude_of_origin\",0],PARAMETER[\"central_meridian\",147],"
      "PARAMETER[\"scale_factor\",0.9996],PARAMETER[\"false_easting\",500000],"
      "PARAMETER[\"false_northing\",10000000],UNIT[\"metre\",1],AXIS[\"Easting\",EAST],AXIS[\"Northing\",NORTH]]";
  const std::string bound =
      "+proj=utm +zone=55 +south +ellps=aust_SA "
      "+towgs84=-117.808,-51.536,137.784,0.303,0.446,0.234,-0.29 +units=m +type=crs";
  const std::vector<Case> cases = {
      {"AGD66", "EPSG:7855", "EPSG:7855"},
      {"AGD66", "EPSG:7844", "EPSG:7844"},
      {"AGD66", "", "EPSG:20255"},
      {"AGD84", "", "EPSG:20355"},
      {"AGD66", mga55, mga55},
      {"AGD66", bound, bound},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "csv",
                                     "--datum", c.datum, "--zone", "55"};
    if (!c.to.empty()) args.insert(args.end(), {"--to", c.to});
    args.push_back("RIDGE");
    const auto run = convert(dir, args);
    ASSERT_EQ(run.exitStatus, 0) << c.crs << ": " << run.err;
    const auto gdal = client(dir, {"gdalsrsinfo", "--single-line", "-o", "wkt_esri", c.crs});
    ASSERT_EQ(gdal.exitStatus, 0) << c.crs << ": " << gdal.err;
    std::ifstream prj(dir.file("OUT.prj"), std::ios::binary);
    const std::string written((std::istreambuf_iterator<char>(prj)), std::istreambuf_iterator<char>());
    // One record, in the CSV's line ends.
    ASSERT_EQ(linesOf(gdal.out).size(), 1u) << gdal.out;
    EXPECT_EQ(written, linesOf(gdal.out)[0] + "\r\n") << c.crs;
  }
}

// Every second reading, asked for, is what the listing holds.
TEST(CsvOutput, TheSamePointsAsTheXyzListing) {
  ScratchDir dir;
  for (const char* survey : {"HILL1.KUV", "HILL2.KUV", "CREEK.KUV", "HILLS.LST"}) copyDemo(dir, survey);
  // No file twice: the modern formats convert a file reached twice once.
  const std::vector<std::string> inputs = {"CREEK", "HILLS.LST"};
  std::vector<std::string> xyz = {"--sheet", "0,1000,0,600", "--output", "OUT"};
  std::vector<std::string> csv = {"--sheet", "0,1000,0,600", "--output", "OUT", "--format", "csv", "--readings",
                                  "every-second"};
  xyz.insert(xyz.end(), inputs.begin(), inputs.end());
  csv.insert(csv.end(), inputs.begin(), inputs.end());
  ASSERT_EQ(convert(dir, xyz).exitStatus, 0);
  ASSERT_EQ(convert(dir, csv).exitStatus, 0);
  std::vector<std::string> points;
  for (const std::string& record : linesOf(dir.read("OUT.XYZ"))) {
    if (record.rfind("Line ", 0) != 0) points.push_back(record);
  }
  const CsvTable table = readCsv(dir.file("OUT.csv"));
  ASSERT_EQ(table.rows.size(), points.size());
  for (std::size_t i = 0; i < points.size(); ++i) {
    // F9.2, F9.2, F7.1: the same value to the tenth; the position within a
    // tenth of a metre, the listing's centimetres, its single precision and
    // its short degree factor (the placement test holds it to the exact bound).
    EXPECT_EQ(std::stod(points[i].substr(20, 7)), std::stod(table.rows[i][2])) << i;
    EXPECT_NEAR(std::stod(points[i].substr(0, 9)), std::stod(table.rows[i][0]), 0.1) << i;
    EXPECT_NEAR(std::stod(points[i].substr(10, 9)), std::stod(table.rows[i][1]), 0.1) << i;
  }
}

TEST(CsvOutput, TheBearingCorrectionIsAddedToTheHeadersBearing) {
  ScratchDir dir;
  copyDemo(dir, "RIDGE.KUV");
  // The same survey with its header's bearing, 15.0, turned by 2.5.
  std::string turned = dir.read("RIDGE.KUV");
  const std::string reference = "   257200.0 5928290.0      15.0";
  ASSERT_NE(turned.find(reference), std::string::npos);
  turned.replace(turned.find(reference), reference.size(), "   257200.0 5928290.0      17.5");
  dir.write("TURNED.KUV", turned);
  ASSERT_EQ(convert(dir, {"--sheet", "0,1000,0,2000", "--output", "A", "--format", "csv", "--bearing-correction",
                          "2.5", "RIDGE"})
                .exitStatus,
            0);
  ASSERT_EQ(convert(dir, {"--sheet", "0,1000,0,2000", "--output", "B", "--format", "csv", "TURNED"}).exitStatus, 0);
  const CsvTable corrected = readCsv(dir.file("A.csv"));
  const CsvTable turnedTable = readCsv(dir.file("B.csv"));
  ASSERT_EQ(corrected.rows.size(), turnedTable.rows.size());
  for (std::size_t i = 0; i < corrected.rows.size(); ++i) {
    EXPECT_EQ(std::vector<std::string>(corrected.rows[i].begin(), corrected.rows[i].end() - 1),
              std::vector<std::string>(turnedTable.rows[i].begin(), turnedTable.rows[i].end() - 1))
        << i;
  }
}

// The listing says how many values it wrote as asterisks exactly when there
// were some, --format named or not, and its bytes stay the same either way.
TEST(CsvOutput, TheXyzListingSaysHowManyValuesWereWrittenAsAsterisks) {
  struct Case {
    std::string survey;
    std::vector<std::string> sheet;
    std::string err;
  };
  const Case cases[] = {
      // Every northing has seven digits.
      {"RIDGE", {"--sheet", "0,1000,0,2000"},
       "RIDGE.KUV: 10 lines, 2000 points\n"
       "karven-convert: 2000 values did not fit the XYZ columns and were written as asterisks; --format csv "
       "keeps them\n"
       "Program Terminated - Normal end to DORVALE\n"},
      // Northings without their millions, as the legacy surveys give them.
      {"HILL1", {"--sheet", "0,1000,0,600"}, ""},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, c.survey + ".KUV");
    std::vector<std::string> named = c.sheet, plain = c.sheet;
    named.insert(named.end(), {"--output", "A", "--format", "xyz", c.survey});
    plain.insert(plain.end(), {"--output", "B", c.survey});
    const auto withFormat = convert(dir, named);
    const auto without = convert(dir, plain);
    EXPECT_EQ(withFormat.exitStatus, 0) << c.survey;
    EXPECT_EQ(without.exitStatus, 0) << c.survey;
    const std::string xyz = dir.read("A.XYZ");
    EXPECT_EQ(xyz.find('*') != std::string::npos, !c.err.empty()) << c.survey;
    EXPECT_NE(xyz.find("Line "), std::string::npos) << c.survey;
    EXPECT_EQ(xyz, dir.read("B.XYZ")) << c.survey;
    if (c.err.empty()) {
      EXPECT_EQ(withFormat.err.find("asterisks"), std::string::npos) << withFormat.err;
    } else {
      EXPECT_EQ(withFormat.err, c.err);
    }
    EXPECT_EQ(without.err, withFormat.err) << c.survey;
  }
}

// Any one of the files beside the CSV taken refuses the run before it writes
// (and --plan says it would): none of them is left, the one that was there as
// it was.
TEST(CsvOutput, AFileBesideItThatExistsRefusesTheRun) {
  const std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--output", "OUT", "--format", "csv",
                                         "--datum", "AGD66", "--zone", "55", "RIDGE"};
  for (const std::string taken : {"OUT.csv", "OUT.surveys.csv", "OUT.csvt", "OUT.prj"}) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    dir.write(taken, "the user's");
    std::vector<std::string> planned = args;
    planned.insert(planned.begin(), "--plan");
    const auto plan = convert(dir, planned);
    EXPECT_EQ(plan.exitStatus, 0) << plan.err;
    // The output's line, a part per file: the taken one's, and only it, says so.
    std::string line;
    for (const std::string& said : linesOf(plan.out)) {
      if (said.rfind("output ", 0) == 0) line = said;
    }
    std::size_t parts = 0;
    for (std::size_t start = 0; start <= line.size(); ++parts) {
      const std::size_t end = std::min(line.find("; ", start), line.size());
      const std::string part = line.substr(start, end - start);
      const std::size_t at = part.find(" " + taken);
      const std::size_t after = at + 1 + taken.size();
      const bool named = at != std::string::npos && (after == part.size() || part[after] == ' ' || part[after] == ',');
      EXPECT_EQ(part.find(", exists already: the run would refuse it") != std::string::npos, named) << line;
      start = end + 2;
    }
    EXPECT_EQ(parts, 4u) << line;
    const auto r = convert(dir, args);
    EXPECT_EQ(r.exitStatus, 1) << taken << ": " << r.err;
    EXPECT_NE(r.err.find(taken + ": File cannot be created"), std::string::npos) << r.err;
    EXPECT_EQ(dir.read(taken), "the user's");
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files.insert(entry.path().filename().string());
    }
    EXPECT_EQ(files, (std::set<std::string>{"RIDGE.KUV", taken})) << taken;
  }
}

TEST(CsvOutput, AnOutputNameWithoutExtensionTakesTheFormats) {
  struct Case {
    std::string output;
    std::string format;
    std::set<std::string> files;
  };
  const Case cases[] = {
      {"OUT", "xyz", {"OUT.XYZ"}},
      // Its CRS and its columns' types beside it, under the names GDAL looks for.
      {"OUT", "csv", {"OUT.csv", "OUT.surveys.csv", "OUT.prj", "OUT.csvt"}},
      {"OUT.TXT", "csv", {"OUT.TXT", "OUT.TXT.surveys.csv", "OUT.prj", "OUT.csvt"}},
      {"OUT", "GPKG", {"OUT.gpkg"}},
      {"OUT", "FlatGeobuf", {"OUT.fgb"}},
      {"OUT", "ESRI Shapefile", {"OUT.shp", "OUT.shx", "OUT.dbf", "OUT.prj"}},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    copyDemo(dir, "RIDGE.KUV");
    const auto r = convert(dir, {"--sheet", "0,1000,0,2000", "--output", c.output, "--format", c.format, "--datum",
                                 "AGD66", "--zone", "55", "RIDGE"});
    EXPECT_EQ(r.exitStatus, 0) << c.format << ": " << r.err;
    std::set<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
      files.insert(entry.path().filename().string());
    }
    std::set<std::string> expected = c.files;
    expected.insert("RIDGE.KUV");
    EXPECT_EQ(files, expected) << c.format;
  }
}

}  // namespace
}  // namespace karven
