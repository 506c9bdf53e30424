// The GeoPackage on the 62 MB survey (1000 lines of 10 000 readings, on a
// real AMG grid reference, moved to MGA2020), in one run, as ratios: this
// build's GPKG beside its CSV of the same points, beside ogr2ogr turning
// that CSV into a GeoPackage with its defaults, and beside a previous
// build's GPKG and CSV (KARVEN_BASELINE names its karven-convert; left out
// without it). The runs take turns, round after round, so that a busy
// machine slows each alike; the table gives each one's median time, its
// peak resident memory, and a GeoPackage's bytes a point.
//
//   geopackage_bench [ROUNDS]   (3 by default)
//
// The converter is the karven-convert built beside this program.
#include <algorithm>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/scratch_directory.h"
#include "bench/support/survey_generator.h"

namespace {

using karven::bench::runChild;

const std::vector<std::string> kToMga2020 = {"--sheet", "0,1000000,0,1000000", "--datum", "AGD66",
                                             "--zone",  "55",                  "--to",    "EPSG:7855"};

struct Run {
  Run(std::string label, std::vector<std::string> argv, std::vector<std::string> outputs, std::string sized,
      std::string pointsFrom)
      : label(std::move(label)),
        argv(std::move(argv)),
        outputs(std::move(outputs)),
        sized(std::move(sized)),
        pointsFrom(std::move(pointsFrom)) {}
  std::string label;
  std::vector<std::string> argv;
  std::vector<std::string> outputs;  // removed before each turn
  std::string sized;                 // the file whose bytes a point are given; none when empty
  std::string pointsFrom;            // the CSV whose rows count the points
  std::vector<double> seconds;
  long peakKilobytes = 0;
  std::int64_t bytes = 0;
};

std::vector<std::string> conversion(const std::string& converter, const std::string& format, const std::string& output,
                                    const std::string& survey) {
  std::vector<std::string> argv = {converter, "--format", format, "--output", output};
  argv.insert(argv.end(), kToMga2020.begin(), kToMga2020.end());
  argv.push_back(survey);
  return argv;
}

std::vector<std::string> csvFiles(const std::string& name) {
  return {name + ".csv", name + ".csvt", name + ".prj", name + ".surveys.csv"};
}

std::int64_t rowsIn(const std::string& csv) {
  std::ifstream in(csv, std::ios::binary);
  std::int64_t rows = -1;  // the header
  std::string line;
  while (std::getline(in, line)) ++rows;
  return rows;
}

double median(std::vector<double> values) {
  if (values.empty()) return -1;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

bool turn(Run& run) {
  for (const std::string& output : run.outputs) std::filesystem::remove(output);
  const auto start = std::chrono::steady_clock::now();
  const karven::bench::ChildRun child = runChild(run.argv, nullptr);
  const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  if (!child.ok) {
    std::fprintf(stderr, "%s failed\n", run.label.c_str());
    return false;
  }
  run.seconds.push_back(seconds);
  run.peakKilobytes = std::max(run.peakKilobytes, child.maxResidentKilobytes);
  if (!run.sized.empty()) run.bytes = static_cast<std::int64_t>(std::filesystem::file_size(run.sized));
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const std::string converter =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "karven-convert").string();
  if (!std::filesystem::exists(converter)) {
    std::fprintf(stderr, "%s not found: build the karven-convert target first\n", converter.c_str());
    return 1;
  }
  const char* const baseline = std::getenv("KARVEN_BASELINE");
  const karven::bench::ScratchDirectory directory("karven-geopackage-bench", true);
  if (!directory.ok()) return 1;
  karven::bench::SurveyShape shape;
  shape.lines = 1000;
  shape.readingsPerLine = 10000;
  const std::int64_t surveyBytes = karven::bench::writeSurvey("S62.KUV", shape);
  std::printf("survey: %lld bytes, %d lines of %d readings; %d rounds\n", static_cast<long long>(surveyBytes),
              shape.lines, shape.readingsPerLine, rounds);

  std::vector<Run> runs;
  runs.push_back(Run("csv", conversion(converter, "csv", "NEW.csv", "S62.KUV"), csvFiles("NEW"), "", "NEW.csv"));
  runs.push_back(Run("GPKG", conversion(converter, "GPKG", "NEW.gpkg", "S62.KUV"), {"NEW.gpkg"}, "NEW.gpkg", "NEW.csv"));
  // ogr2ogr from this build's CSV of the same points, easting and northing
  // taken for the geometry, every other column a field as it detects it.
  runs.push_back(Run("ogr2ogr CSV to GPKG",
                     {"ogr2ogr", "-f", "GPKG", "OGR.gpkg", "NEW.csv", "-oo", "X_POSSIBLE_NAMES=easting", "-oo",
                      "Y_POSSIBLE_NAMES=northing", "-oo", "KEEP_GEOM_COLUMNS=NO", "-oo", "AUTODETECT_TYPE=YES",
                      "-a_srs", "EPSG:7855", "-nln", "points"},
                     {"OGR.gpkg"}, "OGR.gpkg", "NEW.csv"));
  if (baseline != nullptr) {
    runs.push_back(
        Run("baseline csv", conversion(baseline, "csv", "OLD.csv", "S62.KUV"), csvFiles("OLD"), "", "OLD.csv"));
    runs.push_back(
        Run("baseline GPKG", conversion(baseline, "GPKG", "OLD.gpkg", "S62.KUV"), {"OLD.gpkg"}, "OLD.gpkg", "OLD.csv"));
  }
  // Each round starts one further along, so that no run always follows
  // the same one; the first begins with the CSV ogr2ogr reads.
  for (int round = 0; round < rounds; ++round) {
    for (std::size_t i = 0; i < runs.size(); ++i) {
      if (!turn(runs[(i + static_cast<std::size_t>(round)) % runs.size()])) return 1;
    }
  }

  std::map<std::string, double> seconds;
  std::printf("\n| run | median s | runs | peak RSS MB | points | bytes a point |\n|---|---|---|---|---|---|\n");
  for (const Run& run : runs) {
    seconds[run.label] = median(run.seconds);
    const std::int64_t points = rowsIn(run.pointsFrom);
    std::printf("| %s | %.2f | %zu | %.1f | %lld | ", run.label.c_str(), seconds[run.label], run.seconds.size(),
                static_cast<double>(run.peakKilobytes) / 1024.0, static_cast<long long>(points));
    if (!run.sized.empty() && points > 0) {
      std::printf("%.1f |\n", static_cast<double>(run.bytes) / static_cast<double>(points));
    } else {
      std::printf("|\n");
    }
  }
  const auto ratio = [&](const char* over, const char* under) {
    const auto a = seconds.find(over);
    const auto b = seconds.find(under);
    if (a == seconds.end() || b == seconds.end() || a->second <= 0 || b->second <= 0) return;
    std::printf("%s / %s: %.3f\n", over, under, a->second / b->second);
  };
  std::printf("\n");
  ratio("GPKG", "ogr2ogr CSV to GPKG");
  ratio("GPKG", "csv");
  ratio("GPKG", "baseline GPKG");
  ratio("csv", "baseline csv");
  ratio("baseline GPKG", "ogr2ogr CSV to GPKG");
  return 0;
}
