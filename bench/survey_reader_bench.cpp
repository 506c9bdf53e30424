// RDHEAD and RDDATA over a whole survey file of about 7 MB, beside a plain
// read(2) of the same file in the same run; the ratio of the two rates is
// printed at the end.
#include <benchmark/benchmark.h>

#include "bench/support/scratch_directory.h"
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "bench/support/survey_generator.h"
#include "records/record_file.h"
#include "survey/line_buffer.h"
#include "survey/rddata.h"
#include "survey/rdhead.h"

namespace {

constexpr std::int64_t kSurveyBytes = 7 * 1000 * 1000;
constexpr std::int32_t kReadingsPerLine = 1000;
constexpr const char* kSurveyName = "SURVEY.KUV";
constexpr const char* kReaderBenchmark = "RDHEAD+RDDATA";
constexpr const char* kPlainBenchmark = "plain read(2)";

class SilentMessages final : public karven::ReaderMessages {
 public:
  void readerMessage(std::string_view) override {}
};

struct Survey {
  std::filesystem::path path;
  std::int64_t bytes = 0;
  std::int32_t lines = 0;
};

void readSurvey(benchmark::State& state, const Survey& survey) {
  auto buffer = std::make_unique<karven::LineBuffer>();
  karven::SurveyHeader header;
  SilentMessages messages;
  std::int64_t lines = 0;
  for (auto _ : state) {
    karven::RecordFile file;
    if (!file.openExisting(kSurveyName)) {
      state.SkipWithError("cannot open the survey file");
      return;
    }
    bool errorFlag = false, endFlag = false;
    karven::RDHEAD(file, header, errorFlag, endFlag);
    if (errorFlag || endFlag) {
      state.SkipWithError("the survey header does not read");
      return;
    }
    do {
      karven::RDDATA(file, header, *buffer, messages, errorFlag, endFlag);
      ++lines;
    } while (!errorFlag && !endFlag);
    file.close();
    if (errorFlag) {
      state.SkipWithError("a survey line does not read");
      return;
    }
    benchmark::DoNotOptimize(buffer->readings[0]);
  }
  state.SetBytesProcessed(state.iterations() * survey.bytes);
  if (state.iterations() > 0 && lines / state.iterations() != survey.lines) {
    state.SkipWithError("not every line of the survey was read");
  }
}

void plainRead(benchmark::State& state, const Survey& survey) {
  std::vector<unsigned char> chunk(64 * 1024);
  for (auto _ : state) {
    const int fd = open(survey.path.c_str(), O_RDONLY);
    if (fd < 0) {
      state.SkipWithError("cannot open the survey file");
      return;
    }
    std::uint64_t sum = 0;
    ssize_t n;
    while ((n = read(fd, chunk.data(), chunk.size())) > 0) {
      for (ssize_t i = 0; i < n; ++i) sum += chunk[static_cast<std::size_t>(i)];
    }
    close(fd);
    benchmark::DoNotOptimize(sum);
  }
  state.SetBytesProcessed(state.iterations() * survey.bytes);
}

// The console report, keeping each benchmark's rate for the ratio.
class RateReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      const auto rate = run.counters.find("bytes_per_second");
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && rate != run.counters.end()) {
        rates[run.run_name.function_name] = rate->second.value;
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> rates;
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;

  // The file goes in a scratch directory, the run's working directory, so the
  // reader opens it by a plain relative name.
  const karven::bench::ScratchDirectory scratch("karven-survey-bench", true);
  if (!scratch.ok()) return 1;
  const std::filesystem::path& directory = scratch.path();

  const karven::bench::SurveyShape shape = karven::bench::shapeForSize(kSurveyBytes, kReadingsPerLine);
  Survey survey;
  survey.path = directory / kSurveyName;
  survey.bytes = karven::bench::writeSurvey(survey.path.string(), shape);
  survey.lines = shape.lines;
  std::printf("survey: %lld bytes, %d lines of %d readings\n", static_cast<long long>(survey.bytes), shape.lines,
              shape.readingsPerLine);

  benchmark::RegisterBenchmark(kReaderBenchmark, readSurvey, survey)->Unit(benchmark::kMillisecond);
  benchmark::RegisterBenchmark(kPlainBenchmark, plainRead, survey)->Unit(benchmark::kMillisecond);
  RateReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  benchmark::Shutdown();

  const auto reader = reporter.rates.find(kReaderBenchmark);
  const auto plain = reporter.rates.find(kPlainBenchmark);
  if (reader != reporter.rates.end() && plain != reporter.rates.end() && plain->second > 0) {
    std::printf("RDHEAD+RDDATA %.1f MB/s, plain read %.1f MB/s: the readers run at %.3f of the plain read\n",
                reader->second / 1e6, plain->second / 1e6, reader->second / plain->second);
  }

  return 0;
}
