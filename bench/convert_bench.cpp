// karven-convert end to end on generated surveys of about 7 MB and 70 MB,
// beside `cat FILE > /dev/null` of the same file in the same run: MB of
// survey input per second, points written per second, the converter's peak
// resident memory, and the ratio of its rate to cat's; each survey also
// with -j 1, beside the default (a thread per online core), and their ratio.
//
// Then the output formats on a 62 MB survey (1000 lines of 10 000 readings,
// 5 million points, on a real AMG grid reference): xyz, csv on AMG, csv and
// GPKG in MGA2020, xyz with a picture (PNG; also on a sheet the survey fills,
// where the picture costs most, there also the points' picture beside the
// surface's) and with a grid (GeoTIFF, 1 km cells) beside
// it, and beside them ogr2ogr turning the same MGA2020 points
// from that CSV into a GeoPackage; the ratios csv / xyz, picture / xyz,
// grid / xyz and GPKG / ogr2ogr, with every run's peak resident memory.
//
// The converter is the karven-convert built beside this program.
#include <benchmark/benchmark.h>

#include "bench/support/scratch_directory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/child_run.h"
#include "bench/support/survey_generator.h"

namespace {

using karven::bench::ChildRun;
using karven::bench::runChild;

constexpr std::int32_t kReadingsPerLine = 1000;
// The generator's local grid: x from 1000, a line every 50, y from 0 to the line length.
constexpr const char* kWholeSurveySheet = "0,1000000,0,1000000";

struct Survey {
  std::string label;
  std::string name;  // in the scratch directory, the working directory of the run
  std::int64_t bytes = 0;
  std::int64_t points = -1;  // counted from the first conversion
};

// One way of converting: its options after the sheet, the file it writes,
// and the sheet.
struct Conversion {
  std::string label;
  std::vector<std::string> options;
  std::string output;
  std::string sheet = kWholeSurveySheet;
};

const std::vector<std::string> kToMga2020 = {"--datum", "AGD66", "--zone", "55", "--to", "EPSG:7855"};

std::string converterPath() {
  return (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "karven-convert").string();
}

std::int64_t pointRecordsIn(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::int64_t points = 0;
  std::string line;
  while (std::getline(in, line)) {
    if (line.rfind("Line ", 0) != 0) ++points;
  }
  return points;
}

std::vector<std::string> commandOf(const std::string& converter, const Survey& survey, const Conversion& conversion) {
  std::vector<std::string> argv = {converter, "--sheet", conversion.sheet, "--output", conversion.output};
  argv.insert(argv.end(), conversion.options.begin(), conversion.options.end());
  argv.push_back(survey.name);
  return argv;
}

// The survey's points are counted in its XYZ listing, the first conversion of each.
void convert(benchmark::State& state, Survey* survey, const std::string* converter, const Conversion* conversion) {
  const std::string& output = conversion->output;
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(output);
    for (const char* besides : {"OUT.png", "OUT.pgw", "OUT.tif"}) std::filesystem::remove(besides);
    state.ResumeTiming();
    const ChildRun run = runChild(commandOf(*converter, *survey, *conversion), nullptr);
    if (!run.ok) {
      state.SkipWithError("karven-convert failed");
      return;
    }
    peak = std::max(peak, run.maxResidentKilobytes);
    if (survey->points < 0) {
      state.PauseTiming();
      survey->points = pointRecordsIn(output);
      state.ResumeTiming();
    }
  }
  state.SetBytesProcessed(state.iterations() * survey->bytes);
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(survey->points * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
  std::filesystem::remove(output);
}

// ogr2ogr from the CSV of the MGA2020 points to a GeoPackage of the same
// points and attributes, easting and northing taken for the geometry.
void ogr2ogr(benchmark::State& state, Survey* survey, const std::string* csv) {
  const std::string output = "OGR2OGR.gpkg";
  long peak = 0;
  for (auto _ : state) {
    state.PauseTiming();
    std::filesystem::remove(output);
    state.ResumeTiming();
    const ChildRun run = runChild({"ogr2ogr", "-f", "GPKG", output, *csv, "-oo", "X_POSSIBLE_NAMES=easting", "-oo",
                                   "Y_POSSIBLE_NAMES=northing", "-oo", "KEEP_GEOM_COLUMNS=NO", "-oo",
                                   "AUTODETECT_TYPE=YES", "-a_srs", "EPSG:7855", "-nln", "points"},
                                  nullptr);
    if (!run.ok) {
      state.SkipWithError("ogr2ogr failed");
      return;
    }
    peak = std::max(peak, run.maxResidentKilobytes);
  }
  state.SetBytesProcessed(state.iterations() * survey->bytes);
  state.counters["points_per_second"] =
      benchmark::Counter(static_cast<double>(survey->points * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
  std::filesystem::remove(output);
}

void cat(benchmark::State& state, Survey* survey) {
  long peak = 0;
  for (auto _ : state) {
    const ChildRun run = runChild({"cat", survey->name}, "/dev/null");
    if (!run.ok) {
      state.SkipWithError("cat failed");
      return;
    }
    peak = std::max(peak, run.maxResidentKilobytes);
  }
  state.SetBytesProcessed(state.iterations() * survey->bytes);
  state.counters["peak_rss_MB"] = static_cast<double>(peak) / 1024.0;
}

// The console report, keeping each benchmark's rates for the summary.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      for (const auto& [name, counter] : run.counters) counters[run.benchmark_name()][name] = counter.value;
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, std::map<std::string, double>> counters;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  const std::string converter = converterPath();
  if (!std::filesystem::exists(converter)) {
    std::fprintf(stderr, "%s not found: build the karven-convert target first\n", converter.c_str());
    return 1;
  }
  const karven::bench::ScratchDirectory directory("karven-convert-bench", true);
  if (!directory.ok()) return 1;

  std::vector<Survey> surveys = {{"7MB", "S7.KUV"}, {"70MB", "S70.KUV"}};
  const std::int64_t targets[] = {7'000'000, 70'000'000};
  for (std::size_t i = 0; i < surveys.size(); ++i) {
    const karven::bench::SurveyShape shape = karven::bench::shapeForSize(targets[i], kReadingsPerLine);
    surveys[i].bytes = karven::bench::writeSurvey(surveys[i].name, shape);
    std::printf("survey %s: %lld bytes, %d lines of %d readings\n", surveys[i].label.c_str(),
                static_cast<long long>(surveys[i].bytes), shape.lines, shape.readingsPerLine);
  }
  Survey big{"62MB", "S62.KUV"};
  karven::bench::SurveyShape bigShape;
  bigShape.lines = 1000;
  bigShape.readingsPerLine = 10000;
  big.bytes = karven::bench::writeSurvey(big.name, bigShape);
  std::printf("survey %s: %lld bytes, %d lines of %d readings\n", big.label.c_str(),
              static_cast<long long>(big.bytes), bigShape.lines, bigShape.readingsPerLine);
  const Conversion xyz{"xyz", {}, "OUT.XYZ"};
  const Conversion xyzOneThread{"xyz-j1", {"-j", "1"}, "ONE.XYZ"};
  const std::vector<Conversion> formats = {
      xyz,
      {"csv", {"--format", "csv"}, "OUT.csv"},
      {"csv-MGA2020", [] {
         std::vector<std::string> options = {"--format", "csv"};
         options.insert(options.end(), kToMga2020.begin(), kToMga2020.end());
         return options;
       }(), "MGA.csv"},
      {"GPKG-MGA2020", [] {
         std::vector<std::string> options = {"--format", "GPKG"};
         options.insert(options.end(), kToMga2020.begin(), kToMga2020.end());
         return options;
       }(), "OUT.gpkg"},
      {"xyz+picture", {"--picture", "OUT.png"}, "OUT.XYZ"},
      // The sheet the survey fills, as a user would give it: every point
      // lands in a pixel of its own part of the page.
      {"xyz+picture-filled", {"--picture", "OUT.png"}, "OUT.XYZ",
       "0," + std::to_string(1000 + 50 * bigShape.lines + 1000) + ",0," + std::to_string(bigShape.readingsPerLine)},
      {"xyz+picture-points-filled", {"--picture", "OUT.png", "--picture-style", "points"}, "OUT.XYZ",
       "0," + std::to_string(1000 + 50 * bigShape.lines + 1000) + ",0," + std::to_string(bigShape.readingsPerLine)},
      {"xyz+grid", {"--grid", "OUT.tif", "--cell", "1000"}, "OUT.XYZ"},
  };
  // ogr2ogr's input: the MGA2020 points as csv writes them.
  const std::string mgaCsv = "MGA2020.csv";
  {
    Conversion source = formats[2];
    source.output = mgaCsv;
    if (!runChild(commandOf(converter, big, source), nullptr).ok) {
      std::fprintf(stderr, "karven-convert could not write %s\n", mgaCsv.c_str());
      return 1;
    }
  }

  for (Survey& survey : surveys) {
    benchmark::RegisterBenchmark(("karven-convert/" + survey.label).c_str(), convert, &survey, &converter, &xyz)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("karven-convert-j1/" + survey.label).c_str(), convert, &survey, &converter,
                                 &xyzOneThread)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark(("cat/" + survey.label).c_str(), cat, &survey)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark(("karven-convert-j1/" + big.label).c_str(), convert, &big, &converter, &xyzOneThread)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  for (const Conversion& format : formats) {
    benchmark::RegisterBenchmark(("karven-convert/" + format.label + "/" + big.label).c_str(), convert, &big,
                                 &converter, &format)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
  }
  benchmark::RegisterBenchmark(("ogr2ogr/CSV-to-GPKG/" + big.label).c_str(), ogr2ogr, &big, &mgaCsv)
      ->Unit(benchmark::kMillisecond)
      ->UseRealTime();
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto seconds = [&reporter](const std::string& name) {
    const auto found = reporter.counters.find(name + "/real_time");
    if (found == reporter.counters.end() || found->second["bytes_per_second"] <= 0) return -1.0;
    return 1.0 / found->second["bytes_per_second"];
  };
  const auto peakOf = [&reporter](const std::string& name) {
    const auto found = reporter.counters.find(name + "/real_time");
    return found == reporter.counters.end() ? -1.0 : found->second["peak_rss_MB"];
  };
  // Per byte of survey: the same survey, so the ratios of the times.
  std::printf("%s:", big.label.c_str());
  for (const Conversion& format : formats) {
    const std::string name = "karven-convert/" + format.label + "/" + big.label;
    std::printf(" %s %.2f s (peak RSS %.1f MB);", format.label.c_str(), seconds(name) * static_cast<double>(big.bytes),
                peakOf(name));
  }
  const std::string ogr = "ogr2ogr/CSV-to-GPKG/" + big.label;
  std::printf(" ogr2ogr CSV to GPKG %.2f s (peak RSS %.1f MB)\n", seconds(ogr) * static_cast<double>(big.bytes),
              peakOf(ogr));
  const double xyzSeconds = seconds("karven-convert/xyz/" + big.label);
  // A benchmark left out by a filter has no time: its ratio is not made up.
  const auto ratio = [](double over, double under) {
    if (over <= 0 || under <= 0) return std::string("(not run)");
    char text[32];
    std::snprintf(text, sizeof text, "%.3f", over / under);
    return std::string(text);
  };
  std::printf("%s: csv / xyz %s, csv-MGA2020 / xyz %s, GPKG-MGA2020 / ogr2ogr %s\n", big.label.c_str(),
              ratio(seconds("karven-convert/csv/" + big.label), xyzSeconds).c_str(),
              ratio(seconds("karven-convert/csv-MGA2020/" + big.label), xyzSeconds).c_str(),
              ratio(seconds("karven-convert/GPKG-MGA2020/" + big.label), seconds(ogr)).c_str());
  std::printf("%s: xyz+picture / xyz %s (peak RSS %.1f MB against %.1f), on a sheet the survey fills %s (%.1f MB), "
              "xyz+grid / xyz %s (%.1f MB)\n",
              big.label.c_str(), ratio(seconds("karven-convert/xyz+picture/" + big.label), xyzSeconds).c_str(),
              peakOf("karven-convert/xyz+picture/" + big.label), peakOf("karven-convert/xyz/" + big.label),
              ratio(seconds("karven-convert/xyz+picture-filled/" + big.label), xyzSeconds).c_str(),
              peakOf("karven-convert/xyz+picture-filled/" + big.label),
              ratio(seconds("karven-convert/xyz+grid/" + big.label), xyzSeconds).c_str(),
              peakOf("karven-convert/xyz+grid/" + big.label));

  // The default -j beside -j 1, per survey.
  const unsigned cores = std::max(std::thread::hardware_concurrency(), 1u);
  const auto threads = [&](const Survey& survey, const std::string& defaultName) {
    const std::string oneName = "karven-convert-j1/" + survey.label;
    const double bytes = static_cast<double>(survey.bytes);
    const double one = seconds(oneName);
    const double all = seconds(defaultName);
    std::printf("%s: -j 1 %.3f s (peak RSS %.1f MB), default -j (%u cores) %.3f s (peak RSS %.1f MB); -j 1 / default %.2f\n",
                survey.label.c_str(), one * bytes, peakOf(oneName), cores, all * bytes, peakOf(defaultName),
                one / all);
  };
  for (const Survey& survey : surveys) threads(survey, "karven-convert/" + survey.label);
  threads(big, "karven-convert/xyz/" + big.label);
  for (const Survey& survey : surveys) {
    const auto converted = reporter.counters.find("karven-convert/" + survey.label + "/real_time");
    const auto copied = reporter.counters.find("cat/" + survey.label + "/real_time");
    if (converted == reporter.counters.end() || copied == reporter.counters.end()) continue;
    const double convertRate = converted->second["bytes_per_second"];
    const double catRate = copied->second["bytes_per_second"];
    std::printf("%s: karven-convert %.1f MB/s, %.2f M points/s, peak RSS %.1f MB; cat %.1f MB/s; ratio %.3f\n",
                survey.label.c_str(), convertRate / 1e6, converted->second["points_per_second"] / 1e6,
                converted->second["peak_rss_MB"], catRate / 1e6, catRate > 0 ? convertRate / catRate : 0.0);
  }

  return 0;
}
