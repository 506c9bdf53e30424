// The interactive program end to end beside the batch command, on the same
// generated survey in the same run: karven driven through a pipe (the prompt
// answers and the form keys as one byte stream, its screen output read and
// dropped), karven-convert on the same file and sheet. The interactive time
// leaves out the one-second " End of File " pause of the one converted file,
// so the ratio shows what the screen updates of each line cost on top of the
// conversion. The pause is left out as long as the same wait takes here,
// timed before the runs: a wait ends some way past its second, by how much
// the machine's timers decide. Both programs are found beside this one in the
// build directory. karven-convert runs twice: with its default threads, and
// with -j 1, single-threaded as the interactive run is. The three run in
// turn, round after round, and the ratios are of their medians.
#include <benchmark/benchmark.h>

#include "bench/support/scratch_directory.h"
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "bench/support/survey_generator.h"
#include "platform/clock.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

constexpr std::int64_t kSurveyBytes = 6 * 1000 * 1000;
constexpr const char* kSheet = "0,1000000,-10,1000000";
constexpr std::int32_t kPauseHundredths = 100;  // after each file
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

// How long the interactive run's pause takes on this machine: the same
// wait, timed three times, the middle one kept.
double pauseSeconds() {
  std::vector<double> taken;
  for (int i = 0; i < 3; ++i) {
    const auto start = Clock::now();
    karven::SLEEP(kPauseHundredths);
    taken.push_back(std::chrono::duration<double>(Clock::now() - start).count());
  }
  std::sort(taken.begin(), taken.end());
  return taken[1];
}

// Each program's times, a run of each in turn per round: on a machine whose
// speed wanders, runs taken in turn see the same machine, and their medians
// give the ratio.
struct RoundTimes {
  std::vector<double> interactive, batch, single;
};

double median(std::vector<double> values) {
  if (values.empty()) return 0.0;
  std::sort(values.begin(), values.end());
  const std::size_t middle = values.size() / 2;
  return values.size() % 2 == 1 ? values[middle] : (values[middle - 1] + values[middle]) / 2;
}

void roundsInTurn(benchmark::State& state, const Programs& programs, const Survey& survey, double pause,
                  RoundTimes& times) {
  const std::string input = interactiveInput();
  std::vector<std::string> batchArgs = batchArguments();
  std::vector<std::string> singleArgs{"-j", "1"};
  singleArgs.insert(singleArgs.end(), batchArgs.begin(), batchArgs.end());
  Outcome last;
  times = {};
  for (auto _ : state) {
    fs::remove(survey.directory / "OUT.XYZ");
    last = runThroughPipe(programs.karven, {}, input, survey.directory);
    if (last.exitStatus != 0) {
      state.SkipWithError("karven did not end normally");
      return;
    }
    times.interactive.push_back(last.seconds - pause);
    for (auto [args, into] : {std::pair{&batchArgs, &times.batch}, std::pair{&singleArgs, &times.single}}) {
      fs::remove(survey.directory / "REF.XYZ");
      const Outcome batch = runThroughPipe(programs.convert, *args, "", survey.directory);
      if (batch.exitStatus != 0) {
        state.SkipWithError("karven-convert did not end normally");
        return;
      }
      into->push_back(batch.seconds);
    }
    state.SetIterationTime(times.interactive.back());
  }
  state.SetBytesProcessed(state.iterations() * survey.bytes);
  state.counters["screen_bytes_per_line"] =
      static_cast<double>(last.outputBytes) / static_cast<double>(survey.shape.lines);
  state.counters["karven_ms"] = median(times.interactive) * 1e3;
  state.counters["convert_ms"] = median(times.batch) * 1e3;
  state.counters["convert_j1_ms"] = median(times.single) * 1e3;
}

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
    const double pause = pauseSeconds();
    std::printf("the one-second pause takes %.4f s here, and is left out as that\n", pause);
    std::vector<RoundTimes> times(surveys.size());
    for (std::size_t i = 0; i < surveys.size(); ++i) {
      // Each round takes a second more than it is timed for.
      benchmark::RegisterBenchmark(("karven-in-turn/" + std::to_string(surveys[i].shape.readingsPerLine)).c_str(),
                                   roundsInTurn, programs, surveys[i], pause, std::ref(times[i]))
          ->UseManualTime()
          ->Iterations(9)
          ->Unit(benchmark::kMillisecond);
    }
    benchmark::RunSpecifiedBenchmarks();
    for (std::size_t i = 0; i < surveys.size(); ++i) {
      const double interactive = median(times[i].interactive);
      const double batch = median(times[i].batch);
      const double single = median(times[i].single);
      if (interactive <= 0 || batch <= 0 || single <= 0) continue;
      std::printf("lines of %d readings, medians of %zu rounds in turn: karven %.1f ms (pause left out), "
                  "karven-convert %.1f ms, with -j 1 %.1f ms: the interactive run takes %.2f times as long "
                  "(%.2f times -j 1), %.1f us more per line than -j 1\n",
                  surveys[i].shape.readingsPerLine, times[i].interactive.size(), interactive * 1e3, batch * 1e3,
                  single * 1e3, interactive / batch, interactive / single,
                  (interactive - single) * 1e6 / surveys[i].shape.lines);
    }
  }
  benchmark::Shutdown();
  return ready ? 0 : 1;
}
