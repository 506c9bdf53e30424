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

std::vector<std::string> namesOf(const BatchArguments& arguments) {
  std::vector<std::string> names;
  for (const FileName& name : arguments.inputNames) names.emplace_back(name.trimmed());
  return names;
}

TEST(BatchArguments, SheetOutputAndInputsWithDefaultExtensions) {
  const Parsed p = parse({"--sheet", "0,500.5,-20,300", "--output", "RESULT", "A", "B.DAT", "dir.d/C", "--", "-D"});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.sheet.westBoundary, 0.0f);
  EXPECT_EQ(p.arguments.sheet.eastBoundary, 500.5f);
  EXPECT_EQ(p.arguments.sheet.southBoundary, -20.0f);
  EXPECT_EQ(p.arguments.sheet.northBoundary, 300.0f);
  EXPECT_EQ(p.arguments.outputName.trimmed(), "RESULT.XYZ");
  // An extension only for a name with no "." anywhere.
  EXPECT_EQ(namesOf(p.arguments), (std::vector<std::string>{"A.KUV", "B.DAT", "dir.d/C", "-D.KUV"}));
}

TEST(BatchArguments, OptionsWithEqualsInAnyOrderAndNumbersAsThePromptReadsThem) {
  const Parsed p = parse({"IN.KUV", "--output=OUT.XYZ", "--sheet= 1.5+3 , 2E3,1D1,  12 "});
  ASSERT_EQ(p.request, BatchRequest::convert) << p.message;
  EXPECT_EQ(p.arguments.sheet.westBoundary, 1500.0f);
  EXPECT_EQ(p.arguments.sheet.eastBoundary, 2000.0f);
  EXPECT_EQ(p.arguments.sheet.southBoundary, 10.0f);
  EXPECT_EQ(p.arguments.sheet.northBoundary, 12.0f);
  EXPECT_EQ(p.arguments.outputName.trimmed(), "OUT.XYZ");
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

TEST(BatchArguments, Help) {
  EXPECT_EQ(parse({"--help"}).request, BatchRequest::help);
  EXPECT_EQ(parse({"--sheet", "1,2,3,4", "-h"}).request, BatchRequest::help);
}

TEST(BatchArguments, UsageErrors) {
  const std::string fiftyOne(47, 'N');  // with ".KUV" one past a file name's 50 characters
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
      {"--sheet", "0,1,0,1", "--output", "O", fiftyOne},
      {"--sheet", "0,1,0,1", "--output", fiftyOne, "A"},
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
