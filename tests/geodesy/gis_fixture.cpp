// The module loaded as the program loads it, the demo survey placed, and PROJ's tools run.
#include "tests/geodesy/gis_fixture.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "convert/amg_double.h"
#include "convert/map_sheet.h"
#include "geodesy/sheet_outline.h"
#include "gis/gis_loader.h"
#include "records/record_file.h"
#include "survey/rdhead.h"
#include "tests/support/program_run.h"

namespace karven::test_support {

GisLibrary& gisLibrary() {
  static GisLoader loader;
  return loader.library();
}

std::unique_ptr<Crs> crsOf(std::string_view definition) {
  std::string reason;
  std::unique_ptr<Crs> crs = gisLibrary().crs(definition, reason);
  EXPECT_TRUE(crs) << definition << ": " << reason;
  return crs;
}

std::string client(const std::vector<std::string>& args, const std::string& input) {
  const ProgramResult run =
      runProgram("/usr/bin/env", args, input, std::filesystem::temp_directory_path().string(), 120);
  EXPECT_EQ(run.exitStatus, 0) << args[0] << ": " << run.err;
  return run.out;
}

std::vector<std::vector<double>> numbersOf(const std::string& text) {
  std::vector<std::vector<double>> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    std::vector<double> numbers;
    std::istringstream words(line);
    for (std::string word; words >> word;) {
      double value = 0.0;
      const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), value);
      if (error == std::errc() && end == word.data() + word.size()) numbers.push_back(value);
    }
    if (!numbers.empty()) lines.push_back(std::move(numbers));
  }
  return lines;
}

PlacedSurvey ridgeSurvey() {
  std::ifstream in(std::string(KARVEN_SOURCE_DIR) + "/demo/RIDGE.KUV", std::ios::binary);
  const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  RecordFile file;
  file.openText(text, "RIDGE.KUV");
  SurveyHeader header;
  bool error = false;
  bool end = false;
  RDHEAD(file, header, error, end);
  EXPECT_FALSE(error);
  const MapSheet sheet{0.0f, 1000.0f, 0.0f, 2000.0f};
  PlacedSurvey survey;
  addBounds(survey.bounds, {placeSheet(sheet, header)});
  const auto& origin = header.preciseGridReference;
  const GridPlacement grid(origin[0], origin[1], origin[2]);
  for (int x = 0; x <= 1000; x += 50) {
    for (int y = 0; y <= 2000; y += 50) {
      SurveyPoint point;
      point.localX = x;
      point.localY = y;
      grid.place(x, y, point.mapX, point.mapY);
      survey.points.push_back(point);
    }
  }
  return survey;
}

std::vector<SurveyPoint> moved(Transformation& operation, std::vector<SurveyPoint> points) {
  operation.transform(points, "RIDGE.KUV", 1.0f);
  return points;
}

bool sameBits(const std::vector<SurveyPoint>& a, const std::vector<SurveyPoint>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (std::bit_cast<std::uint64_t>(a[i].mapX) != std::bit_cast<std::uint64_t>(b[i].mapX) ||
        std::bit_cast<std::uint64_t>(a[i].mapY) != std::bit_cast<std::uint64_t>(b[i].mapY)) {
      return false;
    }
  }
  return true;
}

std::string positionsText(const std::vector<SurveyPoint>& points) {
  std::ostringstream text;
  text.precision(17);
  for (const SurveyPoint& point : points) text << point.mapX << ' ' << point.mapY << " 0 0\n";
  return text.str();
}

std::vector<ProjinfoCandidate> projinfoCandidates(const std::string& source, const std::string& target,
                                                  const std::string& bbox) {
  const std::string out = client({"projinfo", "-s", source, "-t", target, "--bbox", bbox, "--spatial-test",
                                  "intersects", "--grid-check", "discard_missing", "--pivot-crs", "always", "-o",
                                  "PROJ", "--single-line"});
  // "unknown id, NAME, ACCURACY, AREA" two lines after "Operation No. n:", the PROJ string after "PROJ string:".
  std::vector<ProjinfoCandidate> candidates;
  std::istringstream in(out);
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Operation No. ", 0) == 0) {
      std::getline(in, line);
      std::getline(in, line);
      const std::size_t start = line.find(", ") + 2;
      candidates.push_back({line.substr(start, line.find(", ", start) - start), ""});
    } else if (line == "PROJ string:" && !candidates.empty()) {
      std::getline(in, candidates.back().pipeline);
    }
  }
  return candidates;
}

std::string bboxText(double west, double south, double east, double north) {
  std::string text;
  for (const double value : {west, south, east, north}) {
    char digits[32];
    if (!text.empty()) text += ',';
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
  }
  return text;
}

}  // namespace karven::test_support
