// The batch tool's arguments: the spellings, the checks and the order they are made in.
#include "batch/arguments.h"

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

namespace karven {
namespace {

struct Parsed {
  BatchRequest request;
  BatchArguments arguments;
  std::string message;
};

Parsed parse(std::vector<std::string_view> args) {
  Parsed p;
  p.request = parseBatchArguments(args, p.arguments, p.message);
  return p;
}

std::vector<std::string> namesOf(const BatchArguments& arguments) { return arguments.inputNames; }

TEST(BatchArguments, SheetOutputAndInputsWithDefaultExtensions) {
  const Parsed p = parse({"--sheet", "0,500.5,-20,300", "--output", "RESULT", "A", "B.DAT", "dir.d/C", "--", "-D"});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.sheet.westBoundary, 0.0f);
  EXPECT_EQ(p.arguments.sheet.eastBoundary, 500.5f);
  EXPECT_EQ(p.arguments.sheet.southBoundary, -20.0f);
  EXPECT_EQ(p.arguments.sheet.northBoundary, 300.0f);
  EXPECT_EQ(p.arguments.output, "RESULT.XYZ");
  EXPECT_EQ(namesOf(p.arguments), (std::vector<std::string>{"A.KUV", "B.DAT", "dir.d/C.KUV", "-D.KUV"}));
}

// The extension goes by the file's own name, after its last "/" or "\": a
// folder's "." is none of the file's.
TEST(BatchArguments, DefaultExtensionOnlyWhenTheFilesOwnNameHasNoPoint) {
  const struct {
    std::string_view given;
    std::string_view named;
  } cases[] = {
      {"HILL1", "HILL1.KUV"},
      {"HILL1.DAT", "HILL1.DAT"},
      {"../surveys/GF01", "../surveys/GF01.KUV"},
      {"DIR.D/HILL1", "DIR.D/HILL1.KUV"},
      {"C:\\DATA.D\\HILL1", "C:\\DATA.D\\HILL1.KUV"},
      {"a.b\\c", "a.b\\c.KUV"},
      {"DIR\\A.B", "DIR\\A.B"},
      {"dir/.hidden", "dir/.hidden"},
      {"C:HILL1", "C:HILL1.KUV"},
  };
  for (const auto& c : cases) EXPECT_EQ(withDefaultExtension(c.given, ".KUV"), c.named) << c.given;

  // Every name that takes a default extension goes by the same rule.
  const Parsed xyz = parse({"--sheet", "0,1,0,1", "--output", "../out.d/BIG", "--picture", "maps.d/MAP", "--grid",
                            "C:\\GRIDS.D\\G", "--cell", "5", "in.d/A"});
  ASSERT_EQ(xyz.request, BatchRequest::convert) << xyz.message;
  EXPECT_EQ(xyz.arguments.output, "../out.d/BIG.XYZ");
  EXPECT_EQ(xyz.arguments.pictureFile, "maps.d/MAP.png");
  EXPECT_EQ(xyz.arguments.gridFile, "C:\\GRIDS.D\\G.tif");
  EXPECT_EQ(namesOf(xyz.arguments), (std::vector<std::string>{"in.d/A.KUV"}));
  const Parsed csv = parse({"--sheet", "0,1,0,1", "--format", "csv", "--output", "../out.d/BIG", "A"});
  EXPECT_EQ(csv.arguments.output, "../out.d/BIG.csv");
}

// --picture-style: page or map, surface or points, in any order and letter
// case, at most one of each.
TEST(BatchArguments, PictureStyleWords) {
  struct Case {
    std::string_view style;
    bool taken;
    bool mapOnly = false;
    bool points = false;
  };
  const Case cases[] = {
      {"page", true},          {"map", true, true},          {"surface", true},
      {"points", true, false, true}, {"map,points", true, true, true}, {"Points,MAP", true, true, true},
      {"page,surface", true},  {"map,page", false},          {"points,surface", false},
      {"map,", false},         {",map", false},              {"", false},
      {"map points", false},   {"map,points,page", false},   {"shaded", false},
  };
  for (const Case& c : cases) {
    const Parsed p = parse({"--sheet", "0,1,0,1", "--output", "O", "--picture", "P", "--picture-style", c.style, "A"});
    ASSERT_EQ(p.request == BatchRequest::convert, c.taken) << c.style << ": " << p.message;
    if (!c.taken) {
      EXPECT_NE(p.message.find("--picture-style takes page or map, and surface or points"), std::string::npos)
          << c.style << ": " << p.message;
      continue;
    }
    EXPECT_EQ(p.arguments.pictureMapOnly, c.mapOnly) << c.style;
    EXPECT_EQ(p.arguments.picturePoints, c.points) << c.style;
  }
  const Parsed shaded = parse({"--sheet", "0,1,0,1", "--output", "O", "--picture", "P", "--shade", "A"});
  ASSERT_EQ(shaded.request, BatchRequest::convert) << shaded.message;
  EXPECT_TRUE(shaded.arguments.pictureShade);
}

TEST(BatchArguments, OptionsWithEqualsInAnyOrderAndNumbersAsThePromptReadsThem) {
  const Parsed p = parse({"IN.KUV", "--output=OUT.XYZ", "--sheet= 1.5+3 , 2E3,1D1,  12 "});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.sheet.westBoundary, 1500.0f);
  EXPECT_EQ(p.arguments.sheet.eastBoundary, 2000.0f);
  EXPECT_EQ(p.arguments.sheet.southBoundary, 10.0f);
  EXPECT_EQ(p.arguments.sheet.northBoundary, 12.0f);
  EXPECT_EQ(p.arguments.output, "OUT.XYZ");
}

// The prompt's separators: blanks, or a comma with blanks around it or not.
TEST(BatchArguments, SheetValuesSeparatedByBlanksOrCommasAsAtThePrompt) {
  for (const char* sheet : {"0 500 -20 300", "  0\t500  -20 300 ", "0 ,500, -20 , 300", "0,500 -20,300"}) {
    const Parsed p = parse({"--sheet", sheet, "--output", "O", "A"});
    ASSERT_EQ(p.request, BatchRequest::convert) << sheet << ": " << p.message;
    EXPECT_EQ(p.arguments.sheet.westBoundary, 0.0f) << sheet;
    EXPECT_EQ(p.arguments.sheet.eastBoundary, 500.0f) << sheet;
    EXPECT_EQ(p.arguments.sheet.southBoundary, -20.0f) << sheet;
    EXPECT_EQ(p.arguments.sheet.northBoundary, 300.0f) << sheet;
  }
  // A null value (two commas, or a comma at either end) has no value before it to keep.
  for (const char* sheet : {"0, ,500 -20 300", ",0 500 -20 300", "0 500 -20 300,", "0 500 -20"}) {
    EXPECT_EQ(parse({"--sheet", sheet, "--output", "O", "A"}).request, BatchRequest::usageError) << sheet;
  }
}

TEST(BatchArguments, FormatsAndCoordinates) {
  const Parsed p = parse({"--sheet", "0,1,0,1", "--output", "OUT", "--format", "GPKG", "--datum", "agd84", "--zone=54",
                          "--to=EPSG:7854", "--allow-ballpark", "--bearing-correction", "+11.25", "A"});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.format, "GPKG");
  EXPECT_TRUE(p.arguments.formatGiven);
  // The GIS format's extension is its driver's, added once GDAL is asked.
  EXPECT_EQ(p.arguments.output, "OUT");
  ASSERT_TRUE(p.arguments.grid.has_value());
  EXPECT_EQ(p.arguments.grid->datum, AmgDatum::agd84);
  EXPECT_EQ(p.arguments.grid->zone, 54);
  EXPECT_EQ(p.arguments.targetCrs, "EPSG:7854");
  EXPECT_TRUE(p.arguments.allowBallpark);
  EXPECT_EQ(p.arguments.bearingCorrection, 11.25);

  const Parsed csv = parse({"--sheet", "0,1,0,1", "--output", "OUT", "--format", "CSV", "A"});
  ASSERT_EQ(csv.request, BatchRequest::convert) << csv.message;
  EXPECT_TRUE(csv.arguments.isCsv());
  EXPECT_EQ(csv.arguments.output, "OUT.csv");
  const Parsed xyz = parse({"--sheet", "0,1,0,1", "--output", "OUT", "A"});
  EXPECT_TRUE(xyz.arguments.isXyz());
  EXPECT_FALSE(xyz.arguments.formatGiven);
  EXPECT_FALSE(xyz.arguments.grid.has_value());
  EXPECT_EQ(xyz.arguments.bearingCorrection, 0.0);
}

// A zone, as every number an option takes, is read by one rule: a "+" may
// lead it and blanks may stand around it, as in a settings table's cell;
// nothing else may stand in it.
TEST(BatchArguments, OneRuleForTheSpellingOfANumber) {
  for (const std::string_view zone : {"55", "+55", " 55", "55 ", "\t+55\t"}) {
    const Parsed p = parse({"--sheet", "0,1,0,1", "--output", "O", "--datum", "AGD66", "--zone", zone, "A"});
    ASSERT_EQ(p.request, BatchRequest::convert) << "\"" << zone << "\": " << p.message;
    ASSERT_TRUE(p.arguments.grid.has_value()) << zone;
    EXPECT_EQ(p.arguments.grid->zone, 55) << zone;
  }
  for (const std::string_view zone : {"+ 55", "+-55", "5 5", "55.0", " ", "++55"}) {
    const Parsed p = parse({"--sheet", "0,1,0,1", "--output", "O", "--datum", "AGD66", "--zone", zone, "A"});
    EXPECT_EQ(p.request, BatchRequest::badOption) << "\"" << zone << "\"";
    EXPECT_EQ(p.message, "zone \"" + std::string(zone) + "\" is not an AMG zone: --zone takes 49 to 56") << zone;
  }
  const Parsed jobs = parse({"--sheet", "0,1,0,1", "--output", "O", "-j", " 3 ", "--bearing-correction", " +1.5", "A"});
  ASSERT_EQ(jobs.request, BatchRequest::convert) << jobs.message;
  EXPECT_EQ(jobs.arguments.threads, 3);
  EXPECT_EQ(jobs.arguments.bearingCorrection, 1.5);
  EXPECT_EQ(parse({"--sheet", "0,1,0,1", "--output", "O", "--bearing-correction", "+-1.5", "A"}).request,
            BatchRequest::badOption);
}

TEST(BatchArguments, Help) {
  EXPECT_EQ(parse({"--help"}).request, BatchRequest::help);
  EXPECT_EQ(parse({"--sheet", "1,2,3,4", "-h"}).request, BatchRequest::help);
}

TEST(BatchArguments, EverySpellingOfAValue) {
  const std::vector<std::vector<std::string_view>> spellings = {
      {"-j", "4"}, {"-j4"}, {"-j=4"}, {"--jobs", "4"}, {"--jobs=4"}};
  for (const auto& jobs : spellings) {
    std::vector<std::string_view> args = {"--sheet", "0,1,0,1", "--output", "O", "A"};
    args.insert(args.begin() + 2, jobs.begin(), jobs.end());
    const Parsed p = parse(args);
    ASSERT_EQ(p.request, BatchRequest::convert) << jobs.front() << ": " << p.message;
    EXPECT_EQ(p.arguments.threads, 4) << jobs.front();
    EXPECT_EQ(namesOf(p.arguments), (std::vector<std::string>{"A.KUV"})) << jobs.front();
  }
  // A separate value is taken whatever it looks like.
  const Parsed p = parse({"--sheet", "0,1,0,1", "--bearing-correction", "-2.5", "--output", "-O", "-", "--", "--x"});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.bearingCorrection, -2.5);
  EXPECT_EQ(p.arguments.output, "-O.XYZ");
  EXPECT_EQ(namesOf(p.arguments), (std::vector<std::string>{"-.KUV", "--x.KUV"}));
}

// The first problem in the order given is the one told, in this program's
// words; --help and --version win when met before any.
TEST(BatchArguments, TheFirstProblemIsToldInItsOwnWords) {
  struct Case {
    std::vector<std::string_view> args;
    BatchRequest request;
    std::string message;
  };
  const BatchRequest usage = BatchRequest::usageError;
  const BatchRequest bad = BatchRequest::badOption;
  const Case cases[] = {
      {{"--sheet", "0,1,0,1", "--sheet=0,1,0,1"}, usage, "--sheet given twice"},
      {{"-j2", "--jobs", "3"}, usage, "-j given twice"},
      {{"--output", "O", "--bogus", "A"}, usage, "unknown option --bogus"},
      {{"--bogus=1", "--zone", "99"}, usage, "unknown option --bogus=1"},
      {{"--zone", "99", "--bogus"}, bad, "zone \"99\" is not an AMG zone: --zone takes 49 to 56"},
      {{"-5", "--sheet", "x"}, usage, "unknown option -5"},
      {{"-hx"}, usage, "unknown option -hx"},
      {{"--help=yes"}, usage, "unknown option --help=yes"},
      {{"--allow-ballpark=1"}, usage, "unknown option --allow-ballpark=1"},
      {{"--bogus", "--help"}, usage, "unknown option --bogus"},
      {{"--help", "--bogus"}, BatchRequest::help, ""},
      {{"--sheet", "x", "--version"}, usage, "--sheet needs four numbers W,E,S,N, not \"x\""},
      {{"--version", "--sheet", "x"}, BatchRequest::version, ""},
      // A missing value: only the last argument can lack one.
      {{"--sheet", "0,1,0,1", "--output", "O", "A", "-j"}, usage, "-j needs a number of threads"},
      {{"--bogus", "-j"}, usage, "unknown option --bogus"},
      {{"--sheet", "0,1,0,1", "--sheet"}, usage, "--sheet needs W,E,S,N"},
      // "--name=" gives an empty value, not the argument after it.
      {{"--output=", "A"}, usage, "--output needs a file name"},
      {{"--sheet="}, usage, "--sheet needs four numbers W,E,S,N, not \"\""},
      {{"--format=", "csv"}, usage, "--format needs a format name"},
      {{"-j="}, bad, "-j takes a number of threads from 1 to 256, not \"\""},
      {{"-j", "--help"}, bad, "-j takes a number of threads from 1 to 256, not \"--help\""},
      // Then the checks of all the arguments together.
      {{"--to", "EPSG:7855", "--zone", "55", "A"}, usage, "--sheet is required"},
      {{"--sheet", "0,1,0,1", "--output", "O", "--zone", "55", "--to", "EPSG:7855", "A"}, bad,
       "--to needs --datum and --zone: the datum and AMG zone the headers' grid references are on"},
      {{"--sheet", "0,1,0,1", "--output", "O", "--cell", "5", "--picture-size", "400x300", "A"}, bad,
       "--picture-size needs --picture"},
      {{"--sheet", "0,1,0,1", "--output", "O", "--grid", "G", "A"}, bad, "--grid needs --cell: the cell size"},
  };
  for (const Case& c : cases) {
    std::string shown;
    for (const auto a : c.args) shown.append(a).append(" ");
    const Parsed p = parse(c.args);
    EXPECT_EQ(p.request, c.request) << shown;
    EXPECT_EQ(p.message, c.message) << shown;
  }
}

TEST(BatchArguments, PlanIsADryRunCheckedAsAConversion) {
  const Parsed plan = parse({"--sheet", "0,1,0,1", "--plan", "--output", "O", "A"});
  ASSERT_EQ(plan.request, BatchRequest::convert) << plan.message;
  EXPECT_TRUE(plan.arguments.planOnly);
  EXPECT_EQ(plan.arguments.output, "O.XYZ");
  EXPECT_FALSE(parse({"--sheet", "0,1,0,1", "--output", "O", "A"}).arguments.planOnly);
  EXPECT_EQ(parse({"--plan", "--output", "O", "A"}).message, "--sheet is required");
  EXPECT_EQ(parse({"--plan", "--sheet", "1,0,0,1", "--output", "O", "A"}).request, BatchRequest::invalidBoundaries);
}

// Names are of any length, the inputs' and the outputs'.
TEST(BatchArguments, InputNamesOfAnyLength) {
  const std::string fiftyOne(47, 'N');  // with an extension one past 50 characters
  const std::string longPath = std::string(300, 'D') + "/" + fiftyOne;
  const Parsed p = parse({"--sheet", "0,1,0,1", "--output", "O", fiftyOne, longPath});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(namesOf(p.arguments), (std::vector<std::string>{fiftyOne + ".KUV", longPath + ".KUV"}));
  const Parsed csv = parse({"--sheet", "0,1,0,1", "--format", "csv", "--output", longPath, "A"});
  EXPECT_EQ(csv.arguments.output, longPath + ".csv");
  const Parsed xyz = parse({"--sheet", "0,1,0,1", "--output", longPath, "A"});
  EXPECT_EQ(xyz.request, BatchRequest::convert) << xyz.message;
  EXPECT_EQ(xyz.arguments.output, longPath + ".XYZ");
}

TEST(BatchArguments, UsageErrors) {
  const std::vector<std::vector<std::string_view>> cases = {
      {},
      {"--sheet", "0,1,0,1", "--output", "O"},
      {"--sheet", "0,1,0,1", "A"},
      {"--output", "O", "A"},
      {"--sheet", "0,1,0,1", "--output", "O", "A", "--sheet", "0,1,0,1"},
      {"--sheet", "0,1,0,1", "--output", "O", "--output", "P", "A"},
      {"--sheet", "0,1,0", "--output", "O", "A"},
      {"--sheet", "0,1,0,1,5", "--output", "O", "A"},
      {"--sheet", "0,,0,1", "--output", "O", "A"},
      {"--sheet", "0,1,0,abc", "--output", "O", "A"},
      {"--sheet", "0,1 2,0,1", "--output", "O", "A"},
      {"--sheet", "0,2*1,1", "--output", "O", "A"},
      {"--sheet", "0,1E99,0,1", "--output", "O", "A"},
      {"--sheet", "0,1,0,1", "--output"},
      {"--sheet"},
      {"--sheet", "0,1,0,1", "--output", "O", "--verbose", "A"},
  };
  for (const auto& args : cases) {
    const Parsed p = parse(args);
    std::string shown;
    for (const auto a : args) shown.append(a).append(" ");
    EXPECT_EQ(p.request, BatchRequest::usageError) << shown;
    EXPECT_FALSE(p.message.empty()) << shown;
  }
}

TEST(BatchArguments, BoundariesMustRiseStrictlyEastAndNorth) {
  const std::vector<std::pair<std::string_view, BatchRequest>> cases = {
      {"0,500,0,300", BatchRequest::convert},        {"100,100,0,300", BatchRequest::invalidBoundaries},
      {"0,500,300,300", BatchRequest::invalidBoundaries}, {"500,0,0,300", BatchRequest::invalidBoundaries},
      {"0,500,300,0", BatchRequest::invalidBoundaries},   {"-0.1,0,-0.1,0", BatchRequest::convert},
  };
  for (const auto& [sheet, request] : cases) {
    EXPECT_EQ(parse({"--sheet", sheet, "--output", "O", "A"}).request, request) << sheet;
  }
}

}  // namespace
}  // namespace karven
