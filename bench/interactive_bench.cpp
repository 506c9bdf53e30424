// The interactive program end to end beside the batch command, on the same
// generated survey in the same run: karven driven through a pipe (the prompt
// answers and the form keys as one byte stream, its screen output read and
// dropped), karven-convert on the same file and sheet. The interactive time
// leaves out the one-second " End of File " pause of the one converted file,
// so the ratio shows what the screen updates of each line cost on top of the
// conversion. The pause is a wait on a clock of hundredths, so a run may be
// timed up to 10 ms short. Both programs are found beside this one in the
// build directory. karven-convert runs twice: with its default threads, and
// with -j 1, single-threaded as the interactive run is.
#include <benchmark/benchmark.h>

#include "bench/support/scratch_directory.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/support/survey_generator.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSurveyBytes = 6 * 1000 * 1000;
constexpr const char* kSheet = "0,1000000,-10,1000000";
constexpr double kPausePerFileSeconds = 1.0;
constexpr const char* kInteractive = "karven";
constexpr const char* kBatch = "karven-convert";

struct Programs {
  fs::path karven;
  fs::path convert;
  fs::path screenDefinition;  // KUV/KARVEN.SCN of the source tree
};

struct Outcome {
  int exitStatus = -1;
  double seconds = 0.0;
  std::size_t outputBytes = 0;  // what the program wrote to its standard output and error
};

// Runs the program in `directory` with `input` on a pipe to its standard
// input and both its output streams on a pipe that is read and dropped.
Outcome runThroughPipe(const fs::path& program, const std::vector<std::string>& args, const std::string& input,
                       const fs::path& directory) {
  Outcome outcome;
  int in[2], out[2];
  if (pipe(in) != 0) return outcome;
  if (pipe(out) != 0) {
    close(in[0]);
    close(in[1]);
    return outcome;
  }
  std::vector<std::string> words{program.string()};
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const std::string where = directory.string();

  const auto start = Clock::now();
  const pid_t pid = fork();
  if (pid == 0) {
    dup2(in[0], 0);
    dup2(out[1], 1);
    dup2(out[1], 2);
    for (int fd : {in[0], in[1], out[0], out[1]}) close(fd);
    if (chdir(where.c_str()) != 0) _exit(126);
    execv(argv[0], argv.data());
    _exit(127);
  }
  close(in[0]);
  close(out[1]);
  if (pid < 0) {
    close(in[1]);
    close(out[0]);
    return outcome;
  }
  fcntl(in[1], F_SETFL, O_NONBLOCK);
  std::size_t sent = 0;
  bool inOpen = true;
  if (input.empty()) {
    close(in[1]);
    inOpen = false;
  }
  char buffer[65536];
  for (;;) {
    pollfd fds[2] = {{out[0], POLLIN, 0}, {in[1], POLLOUT, 0}};
    if (poll(fds, inOpen ? 2 : 1, -1) < 0) {
      if (errno == EINTR) continue;
      break;
    }
    if (inOpen && fds[1].revents != 0) {
      const ssize_t n = write(in[1], input.data() + sent, input.size() - sent);
      if (n > 0) sent += static_cast<std::size_t>(n);
      if ((n < 0 && errno != EAGAIN) || sent == input.size()) {
        close(in[1]);
        inOpen = false;
      }
    }
    if (fds[0].revents != 0) {
      const ssize_t n = read(out[0], buffer, sizeof buffer);
      if (n <= 0) break;
      outcome.outputBytes += static_cast<std::size_t>(n);
    }
  }
  if (inOpen) close(in[1]);
  close(out[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  outcome.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  outcome.exitStatus = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return outcome;
}

// One scratch directory per survey shape: the survey, the parameter screen
// and a monitor definition file naming a VT100.
struct Survey {
  fs::path directory;
  std::int64_t bytes = 0;
  karven::bench::SurveyShape shape;
};

// The keys: sheet, confirmation, input name in field 3, on over fields 4 to
// 8, output name in field 9, finish.
std::string interactiveInput() { return std::string(kSheet) + "\nY\nSURVEY\r\r\r\r\r\rOUT\r\x06"; }

std::vector<std::string> batchArguments() { return {"--sheet", kSheet, "--output", "REF", "SURVEY"}; }

void interactiveRun(benchmark::State& state, const Programs& programs, const Survey& survey) {
  const std::string input = interactiveInput();
  Outcome last;
  for (auto _ : state) {
    fs::remove(survey.directory / "OUT.XYZ");
    last = runThroughPipe(programs.karven, {}, input, survey.directory);
    if (last.exitStatus != 0) {
      state.SkipWithError("karven did not end normally");
      return;
    }
    state.SetIterationTime(last.seconds - kPausePerFileSeconds);
  }
  state.SetBytesProcessed(state.iterations() * survey.bytes);
  state.counters["screen_bytes_per_line"] =
      static_cast<double>(last.outputBytes) / static_cast<double>(survey.shape.lines);
}

void batchRun(benchmark::State& state, const Programs& programs, const Survey& survey,
              const std::vector<std::string>& options) {
  std::vector<std::string> args = options;
  const std::vector<std::string> common = batchArguments();
  args.insert(args.end(), common.begin(), common.end());
  Outcome last;
  for (auto _ : state) {
    fs::remove(survey.directory / "REF.XYZ");
    last = runThroughPipe(programs.convert, args, "", survey.directory);
    if (last.exitStatus != 0) {
      state.SkipWithError("karven-convert did not end normally");
      return;
    }
    state.SetIterationTime(last.seconds);
  }
  state.SetBytesProcessed(state.iterations() * survey.bytes);
}

// The console report, keeping each benchmark's mean time for the ratio.
class TimeReporter : public benchmark::ConsoleReporter {
 public:
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& run : runs) {
      if (run.run_type == Run::RT_Iteration && !run.error_occurred && run.iterations > 0) {
        seconds[run.run_name.function_name] = run.real_accumulated_time / static_cast<double>(run.iterations);
      }
    }
    ConsoleReporter::ReportRuns(runs);
  }
  std::map<std::string, double> seconds;
};

std::string readFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The source tree, as the build directory's cache names it.
fs::path sourceDirectory(const fs::path& buildDirectory) {
  std::ifstream cache(buildDirectory / "CMakeCache.txt");
  const std::string key = "CMAKE_HOME_DIRECTORY:INTERNAL=";
  for (std::string line; std::getline(cache, line);) {
    if (line.rfind(key, 0) == 0) return line.substr(key.size());
  }
  return {};
}

bool findPrograms(Programs& programs) {
  const fs::path build = fs::read_symlink("/proc/self/exe").parent_path();
  programs.karven = build / kInteractive;
  programs.convert = build / kBatch;
  programs.screenDefinition = sourceDirectory(build) / "KUV" / "KARVEN.SCN";
  for (const fs::path& p : {programs.karven, programs.convert, programs.screenDefinition}) {
    if (!fs::exists(p)) {
      std::fprintf(stderr, "interactive_bench: %s is missing (build the karven and karven-convert targets)\n",
                   p.c_str());
      return false;
    }
  }
  return true;
}

bool prepare(const fs::path& root, const Programs& programs, std::int32_t readingsPerLine, Survey& survey) {
  survey.directory = root / ("lines-of-" + std::to_string(readingsPerLine));
  fs::create_directories(survey.directory / "KUV");
  fs::copy_file(programs.screenDefinition, survey.directory / "KUV" / "KARVEN.SCN");
  std::ofstream(survey.directory / "KUV" / "MONDEF.SYS", std::ios::binary) << "VT100\r\nEGA\r\n";
  survey.shape = karven::bench::shapeForSize(kSurveyBytes, readingsPerLine);
  survey.bytes = karven::bench::writeSurvey((survey.directory / "SURVEY.KUV").string(), survey.shape);
  std::printf("survey %s: %lld bytes, %d lines of %d readings\n", survey.directory.filename().c_str(),
              static_cast<long long>(survey.bytes), survey.shape.lines, survey.shape.readingsPerLine);

  // Only a run that converts the same bytes is worth timing.
  const Outcome interactive = runThroughPipe(programs.karven, {}, interactiveInput(), survey.directory);
  const Outcome batch = runThroughPipe(programs.convert, batchArguments(), "", survey.directory);
  const std::string xyz = readFile(survey.directory / "OUT.XYZ");
  if (interactive.exitStatus != 0 || batch.exitStatus != 0 || xyz.empty() ||
      xyz != readFile(survey.directory / "REF.XYZ")) {
    std::fprintf(stderr, "interactive_bench: karven (exit %d) and karven-convert (exit %d) do not write the same XYZ\n",
                 interactive.exitStatus, batch.exitStatus);
    return false;
  }
  return true;
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  signal(SIGPIPE, SIG_IGN);
  Programs programs;
  if (!findPrograms(programs)) return 1;

  const karven::bench::ScratchDirectory scratch("karven-interactive-bench", false);
  if (!scratch.ok()) return 1;
  const fs::path& root = scratch.path();
  // Lines of a kilometre at a reading a metre, and short lines, where the
  // per-line screen updates weigh most.
  const std::int32_t lineLengths[] = {1000, 100};
  std::vector<Survey> surveys(std::size(lineLengths));
  bool ready = true;
  for (std::size_t i = 0; i < surveys.size() && ready; ++i) ready = prepare(root, programs, lineLengths[i], surveys[i]);

  if (ready) {
    for (const Survey& survey : surveys) {
      const std::string suffix = "/" + std::to_string(survey.shape.readingsPerLine);
      // Each interactive run takes a second more than it is timed for.
      benchmark::RegisterBenchmark((kInteractive + suffix).c_str(), interactiveRun, programs, survey)
          ->UseManualTime()
          ->Iterations(3)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((kBatch + suffix).c_str(), batchRun, programs, survey, std::vector<std::string>{})
          ->UseManualTime()
          ->Iterations(10)
          ->Unit(benchmark::kMillisecond);
      benchmark::RegisterBenchmark((kBatch + std::string("-j1") + suffix).c_str(), batchRun, programs, survey,
                                   std::vector<std::string>{"-j", "1"})
          ->UseManualTime()
          ->Iterations(10)
          ->Unit(benchmark::kMillisecond);
    }
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    for (const Survey& survey : surveys) {
      const std::string suffix = "/" + std::to_string(survey.shape.readingsPerLine);
      const auto interactive = reporter.seconds.find(kInteractive + suffix);
      const auto batch = reporter.seconds.find(kBatch + suffix);
      const auto single = reporter.seconds.find(kBatch + std::string("-j1") + suffix);
      if (interactive == reporter.seconds.end() || batch == reporter.seconds.end() || batch->second <= 0 ||
          single == reporter.seconds.end() || single->second <= 0) {
        continue;
      }
      std::printf("lines of %d readings: karven %.1f ms (pause left out), karven-convert %.1f ms, with -j 1 %.1f ms: "
                  "the interactive run takes %.2f times as long (%.2f times -j 1), %.1f us more per line than -j 1\n",
                  survey.shape.readingsPerLine, interactive->second * 1e3, batch->second * 1e3, single->second * 1e3,
                  interactive->second / batch->second, interactive->second / single->second,
                  (interactive->second - single->second) * 1e6 / survey.shape.lines);
    }
  }
  benchmark::Shutdown();
  return ready ? 0 : 1;
}
