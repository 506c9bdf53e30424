// Choosing the operation for each of 240 small survey files, 120 in each of
// AGD66 AMG zones 54 and 55 to GDA2020 MGA: PROJ asked afresh for every
// file's area, beside the run's chooser, which asks PROJ only where its
// answer may differ, and beside --operation's chooser, which makes the one
// operation once per zone and checks each file's area against it. Per file:
// the time, how often PROJ searched, how many operations the files share;
// and the ratio of afresh to the chooser.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "geodesy/proj/proj_context.h"
#include "geodesy/proj/proj_crs.h"
#include "geodesy/proj/proj_operation_chooser.h"
#include "geodesy/proj/proj_transformation.h"

namespace {

using karven::MapBounds;
using karven::gis::ProjContext;
using karven::gis::ProjCrs;

constexpr int kFilesPerZone = 120;
constexpr const char* kFixed =
    "urn:ogc:def:coordinateOperation,coordinateOperation:EPSG::1460,coordinateOperation:EPSG::8048";

struct SurveyFile {
  int zone;  // 54 or 55
  MapBounds bounds;
};

// Sheets of 1 by 2 km from Bass Strait to north Queensland, in the same
// places every run.
std::vector<SurveyFile> surveyFiles() {
  std::vector<SurveyFile> files;
  std::uint32_t x = 20250911u;
  const auto next = [&x](double low, double high) {
    x = x * 1664525u + 1013904223u;
    return low + (high - low) * (static_cast<double>(x >> 8) / 16777216.0);
  };
  for (const int zone : {54, 55}) {
    for (int i = 0; i < kFilesPerZone; ++i) {
      SurveyFile file{zone, {}};
      const double easting = next(250000.0, 750000.0);
      const double northing = next(5750000.0, 8100000.0);
      file.bounds.add(easting, northing);
      file.bounds.add(easting + 1000.0, northing + 2000.0);
      files.push_back(file);
    }
  }
  return files;
}

// The four CRSs, made once, as the run makes them.
struct Crss {
  explicit Crss(ProjContext& context) {
    std::string reason;
    for (const int zone : {54, 55}) {
      amg[zone] = ProjCrs::create(context, "EPSG:202" + std::to_string(zone), reason);
      mga[zone] = ProjCrs::create(context, "EPSG:78" + std::to_string(zone), reason);
    }
  }
  std::map<int, std::unique_ptr<ProjCrs>> amg;
  std::map<int, std::unique_ptr<ProjCrs>> mga;
};

void afresh(benchmark::State& state) {
  ProjContext context;
  const Crss crss(context);
  const std::vector<SurveyFile> files = surveyFiles();
  for (auto _ : state) {
    for (const SurveyFile& file : files) {
      std::string reason;
      auto chosen = karven::gis::ProjTransformation::choose(context, *crss.amg.at(file.zone), *crss.mga.at(file.zone),
                                                            file.bounds, reason);
      if (!chosen) state.SkipWithError(reason.c_str());
      benchmark::DoNotOptimize(chosen);
    }
  }
  state.counters["files_per_second"] =
      benchmark::Counter(static_cast<double>(files.size() * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["searches_per_file"] = 1.0;
}

void chooser(benchmark::State& state, const char* operation) {
  ProjContext context;
  const Crss crss(context);
  const std::vector<SurveyFile> files = surveyFiles();
  int searches = 0;
  std::set<const karven::Transformation*> shared;
  for (auto _ : state) {
    karven::gis::ProjOperationChooser chooser(context, operation);
    shared.clear();
    for (const SurveyFile& file : files) {
      std::string reason;
      // A file the fixed operation's area does not hold is refused, as the run would.
      const auto chosen = chooser.choose(*crss.amg.at(file.zone), *crss.mga.at(file.zone), file.bounds, reason);
      if (chosen) shared.insert(chosen.get());
    }
    searches = chooser.searches();
  }
  state.counters["files_per_second"] =
      benchmark::Counter(static_cast<double>(files.size() * state.iterations()), benchmark::Counter::kIsRate);
  state.counters["searches_per_file"] = static_cast<double>(searches) / static_cast<double>(files.size());
  state.counters["operations"] = static_cast<double>(shared.size());
}

// The console report, with each run's rate kept for the ratio.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const Run& run : runs) {
      if (run.run_type != Run::RT_Iteration || run.error_occurred) continue;
      const auto rate = run.counters.find("files_per_second");
      if (rate != run.counters.end()) rates_[run.benchmark_name()] = rate->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    const double fresh = rate("choose-afresh/240-files");
    for (const char* name : {"chooser/240-files", "chooser-fixed/240-files"}) {
      const double shared = rate(name);
      if (fresh <= 0.0 || shared <= 0.0) continue;
      std::printf("%s: %.3f ms a file, afresh %.3f ms a file; afresh / chooser %.1f\n", name, 1e3 / shared,
                  1e3 / fresh, shared / fresh);
    }
  }

 private:
  double rate(const std::string& name) const {
    const auto found = rates_.find(name);
    return found == rates_.end() ? 0.0 : found->second;
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::RegisterBenchmark("choose-afresh/240-files", afresh)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("chooser/240-files", chooser, "")->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark("chooser-fixed/240-files", chooser, kFixed)->Unit(benchmark::kMillisecond);
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
