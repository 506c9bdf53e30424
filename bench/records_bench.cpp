// Reading (12I6) records and writing (F9.2,1X,F9.2,1X,F7.1) records through
// the record engine, each beside the C library doing the same work.
#include <benchmark/benchmark.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <string>
#include <vector>

#include "records/edit_output.h"
#include "records/format.h"
#include "records/record_file.h"

namespace {

constexpr int kRecords = 20000;

std::string readingRecords() {
  std::string text;
  std::uint32_t x = 12345;
  for (int r = 0; r < kRecords; ++r) {
    for (int k = 0; k < 12; ++k) {
      x = x * 1664525u + 1013904223u;
      char buf[8];
      std::snprintf(buf, sizeof buf, "%6d", 560000 + static_cast<int>(x % 20000));
      text += buf;
    }
    text += "\r\n";
  }
  return text;
}

void BM_ReadRecordsEngine(benchmark::State& state) {
  const std::string text = readingRecords();
  const karven::Format format("(12I6)");
  std::vector<float> values(12 * kRecords);
  for (auto _ : state) {
    karven::RecordFile f;
    f.openText(text);
    auto status = f.read(format, {karven::arrayItem(values.data(), static_cast<std::int32_t>(values.size()))});
    benchmark::DoNotOptimize(status);
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetLabel("records/s");
}

void BM_ReadRecordsStrtol(benchmark::State& state) {
  const std::string text = readingRecords();
  std::vector<float> values(12 * kRecords);
  for (auto _ : state) {
    const char* p = text.data();
    std::size_t v = 0;
    for (int r = 0; r < kRecords; ++r) {
      char field[7] = {};
      for (int k = 0; k < 12; ++k) {
        std::copy_n(p + k * 6, 6, field);
        values[v++] = static_cast<float>(std::strtol(field, nullptr, 10));
      }
      p += 74;
    }
    benchmark::DoNotOptimize(values.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetLabel("records/s");
}

struct Point {
  float easting, northing, value;
};

std::vector<Point> points() {
  std::vector<Point> p;
  for (int i = 0; i < kRecords; ++i) {
    p.push_back({412000.0f + static_cast<float>(i) * 0.37f, 6123000.0f + static_cast<float>(i) * 0.25f,
                 56000.0f + static_cast<float>(i % 997) * 0.1f});
  }
  return p;
}

void BM_WriteRecordsEngine(benchmark::State& state) {
  const auto pts = points();
  for (auto _ : state) {
    std::string out;
    out.reserve(static_cast<std::size_t>(kRecords) * 29);
    char line[27];
    for (const auto& p : pts) {
      karven::writeFixedField(line, 9, 2, p.easting);
      line[9] = ' ';
      karven::writeFixedField(line + 10, 9, 2, p.northing);
      line[19] = ' ';
      karven::writeFixedField(line + 20, 7, 1, p.value);
      out.append(line, 27);
      out.append("\r\n");
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetLabel("records/s");
}

void BM_WriteRecordsSnprintf(benchmark::State& state) {
  const auto pts = points();
  for (auto _ : state) {
    std::string out;
    out.reserve(static_cast<std::size_t>(kRecords) * 29);
    char line[64];
    for (const auto& p : pts) {
      const int n = std::snprintf(line, sizeof line, "%9.2f %9.2f %7.1f\r\n", static_cast<double>(p.easting),
                                  static_cast<double>(p.northing), static_cast<double>(p.value));
      out.append(line, static_cast<std::size_t>(n));
    }
    benchmark::DoNotOptimize(out.data());
  }
  state.SetItemsProcessed(state.iterations() * kRecords);
  state.SetLabel("records/s");
}

BENCHMARK(BM_ReadRecordsEngine);
BENCHMARK(BM_ReadRecordsStrtol);
BENCHMARK(BM_WriteRecordsEngine);
BENCHMARK(BM_WriteRecordsSnprintf);

// Prints each engine rate as a ratio of its C-library baseline.
class RatioReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    ConsoleReporter::ReportRuns(runs);
    for (const auto& run : runs) {
      const auto it = run.counters.find("items_per_second");
      if (it != run.counters.end()) rates_[run.benchmark_name()] = it->second.value;
    }
  }
  void Finalize() override {
    ConsoleReporter::Finalize();
    ratio("read (12I6)", "BM_ReadRecordsEngine", "BM_ReadRecordsStrtol");
    ratio("write (F9.2,1X,F9.2,1X,F7.1)", "BM_WriteRecordsEngine", "BM_WriteRecordsSnprintf");
  }

 private:
  void ratio(const char* what, const std::string& engine, const std::string& baseline) {
    if (!rates_.count(engine) || !rates_.count(baseline)) return;
    std::printf("%s: engine %.0f records/s, C library %.0f records/s, ratio %.2f\n", what, rates_[engine],
                rates_[baseline], rates_[engine] / rates_[baseline]);
  }
  std::map<std::string, double> rates_;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  RatioReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();
  return 0;
}
