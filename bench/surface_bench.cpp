// The surface fit beside GMT's surface in the same run, on the synthetic
// line survey of bench/support/line_field.h (51 lines 200 m apart, a reading
// every 5 m, 10 x 10 km, nodes every 20 m: 501 x 501) after block means:
// for tension 0 and 0.25, the RMS against the known field, the share of
// the nodes inside the survey's footprint that are filled, and the time,
// ours on one thread and on every core, GMT's with -x 1 and with its
// default; the ratios ours / GMT's. Then karven-convert gridding the 62 MB
// benchmark survey (1000 lines of 10 000 readings) at 10 m: time and peak
// resident memory, beside the same run without a grid and with the quick
// grid. Best of three runs each.
#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "bench/support/line_field.h"
#include "bench/support/scratch_directory.h"
#include "bench/support/survey_generator.h"
#include "gridding/surface_gridding.h"

extern char** environ;

namespace {

using karven::bench::LineField;
using Clock = std::chrono::steady_clock;

constexpr int kRuns = 3;

struct Spawned {
  bool ok = false;
  double seconds = 0.0;
  long peakKilobytes = 0;
};

// The command's wall time and peak memory; its output to outputPath when one is given.
Spawned spawn(const std::vector<std::string>& command, const char* outputPath = nullptr) {
  std::vector<char*> argv;
  for (const std::string& a : command) argv.push_back(const_cast<char*>(a.c_str()));
  argv.push_back(nullptr);
  posix_spawn_file_actions_t files;
  posix_spawn_file_actions_init(&files);
  posix_spawn_file_actions_addopen(&files, 1, outputPath != nullptr ? outputPath : "/dev/null",
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
  Spawned result;
  const auto start = Clock::now();
  pid_t pid = 0;
  const int failed = posix_spawnp(&pid, argv[0], &files, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&files);
  if (failed != 0) return result;
  int status = 0;
  rusage usage{};
  if (wait4(pid, &status, 0, &usage) != pid) return result;
  result.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
  result.peakKilobytes = usage.ru_maxrss;
  return result;
}

Spawned bestOf(const std::vector<std::string>& command, const char* outputPath = nullptr) {
  Spawned best;
  for (int run = 0; run < kRuns; ++run) {
    const Spawned one = spawn(command, outputPath);
    if (!one.ok) return one;
    if (run == 0 || one.seconds < best.seconds) best = one;
  }
  return best;
}

struct Figures {
  double seconds = 0.0;
  double rms = 0.0;
  double filled = 0.0;  // of the nodes inside the footprint
};

// Nodes at 0, 20, ... 10000: every one inside the lines' footprint.
Figures ofNodes(const std::function<bool(double x, double y, double& value)>& node, double extent, double cell) {
  Figures f;
  double squares = 0.0;
  std::int64_t filled = 0, inside = 0;
  for (double y = 0.0; y <= extent + 1e-6; y += cell) {
    for (double x = 0.0; x <= extent + 1e-6; x += cell) {
      ++inside;
      double value = 0.0;
      if (!node(x, y, value)) continue;
      ++filled;
      squares += (value - LineField::value(x, y)) * (value - LineField::value(x, y));
    }
  }
  f.rms = std::sqrt(squares / std::max<std::int64_t>(filled, 1));
  f.filled = static_cast<double>(filled) / static_cast<double>(inside);
  return f;
}

Figures ours(const karven::BlockMeans& blocks, const LineField& survey, double tension, int threads) {
  karven::SurfaceGrid grid;
  double best = 1e300;
  for (int run = 0; run < kRuns; ++run) {
    const auto start = Clock::now();
    grid = karven::gridSurface(blocks, {tension, std::nullopt, threads});
    best = std::min(best, std::chrono::duration<double>(Clock::now() - start).count());
  }
  Figures f = ofNodes(
      [&](double x, double y, double& value) {
        const auto column = static_cast<std::int32_t>(std::lround(x / survey.cell));
        const auto row = static_cast<std::int32_t>(std::lround((survey.extent() - y) / survey.cell));
        value = grid.at(column, row);
        return grid.filled(column, row);
      },
      survey.extent(), survey.cell);
  f.seconds = best;
  return f;
}

// GMT's surface on the means; threads: its -x, 0 for its default.
Figures gmt(const LineField& survey, double tension, int threads, bool& ran) {
  char tensionText[16];
  std::snprintf(tensionText, sizeof tensionText, "-T%g", tension);
  std::vector<std::string> command = {"gmt", "surface", "means.txt", "-R0/10000/0/10000", "-I20", tensionText,
                                      "-Ggmt.nc"};
  if (threads > 0) command.push_back("-x" + std::to_string(threads));
  const Spawned run = bestOf(command);
  ran = run.ok && spawn({"gmt", "grd2xyz", "gmt.nc"}, "gmt.xyz").ok;
  Figures f;
  if (!ran) return f;
  std::ifstream in("gmt.xyz");
  std::vector<std::vector<double>> nodes;
  double x, y, z;
  std::vector<double> at(static_cast<std::size_t>(survey.frame().columns) * survey.frame().rows, std::nan(""));
  while (in >> x >> y >> z) {
    const auto c = static_cast<std::size_t>(std::lround(x / survey.cell));
    const auto r = static_cast<std::size_t>(std::lround(y / survey.cell));
    at[r * static_cast<std::size_t>(survey.frame().columns) + c] = z;
  }
  f = ofNodes(
      [&](double px, double py, double& value) {
        value = at[static_cast<std::size_t>(std::lround(py / survey.cell)) * survey.frame().columns +
                   static_cast<std::size_t>(std::lround(px / survey.cell))];
        return !std::isnan(value);
      },
      survey.extent(), survey.cell);
  f.seconds = run.seconds;
  return f;
}

void row(const char* who, double tension, const char* threads, const Figures& f, const Figures* reference) {
  std::printf("%-22s T=%-5g %-9s %8.3f s  RMS %8.4f nT  filled %6.2f %%", who, tension, threads, f.seconds, f.rms,
              100.0 * f.filled);
  if (reference != nullptr) {
    std::printf("   time / GMT default %.3f   RMS / GMT %.3f", f.seconds / reference->seconds, f.rms / reference->rms);
  }
  std::printf("\n");
}

void synthetic() {
  const LineField survey;
  karven::BlockMeans blocks(survey.frame());
  survey.addReadings(blocks);
  {
    std::ofstream means("means.txt");
    means << karven::bench::blockMeansText(blocks);
  }
  const int cores = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  const std::string coresText = std::to_string(cores) + " thr";
  std::printf("synthetic: %d lines %g m apart, a reading every %g m, %d x %d nodes, %zu block means\n", survey.lines,
              survey.lineSpacing, survey.readingStep, survey.frame().columns, survey.frame().rows,
              blocks.cellsWithPoints());
  bool gmtRan = false;
  for (const double tension : {0.0, 0.25}) {
    const Figures gmtDefault = gmt(survey, tension, 0, gmtRan);
    if (!gmtRan) {
      std::printf("gmt surface did not run: ours alone\n");
    } else {
      row("gmt surface", tension, "default", gmtDefault, nullptr);
      bool one = false;
      const Figures gmtOne = gmt(survey, tension, 1, one);
      if (one) {
        row("gmt surface", tension, "-x 1", gmtOne, nullptr);
      } else {
        std::printf("%-22s T=%-5g -x 1: this GMT's surface takes no -x (it runs on one thread)\n", "gmt surface",
                    tension);
      }
    }
    const Figures single = ours(blocks, survey, tension, 1);
    const Figures all = ours(blocks, survey, tension, cores);
    row("karven surface", tension, "1 thr", single, gmtRan ? &gmtDefault : nullptr);
    row("karven surface", tension, coresText.c_str(), all, gmtRan ? &gmtDefault : nullptr);
  }
}

void bigSurvey(const std::string& converter) {
  karven::bench::SurveyShape shape;
  shape.lines = 1000;
  shape.readingsPerLine = 10000;
  const std::int64_t bytes = karven::bench::writeSurvey("S62.KUV", shape);
  // The sheet the survey fills: lines every 50 m from x = 1000, 10 km long.
  const std::string sheet = "0," + std::to_string(1000 + 50 * shape.lines + 1000) + ",0," +
                            std::to_string(shape.readingsPerLine);
  std::printf("\n62 MB survey: %lld bytes, %d lines of %d readings, sheet %s, 10 m cells\n",
              static_cast<long long>(bytes), shape.lines, shape.readingsPerLine, sheet.c_str());
  const std::vector<std::string> base = {converter, "--sheet", sheet, "--output", "OUT.XYZ", "S62.KUV"};
  struct Run {
    const char* label;
    std::vector<std::string> more;
  };
  const std::vector<Run> runs = {
      {"xyz alone", {}},
      {"xyz + quick grid", {"--grid", "Q.tif", "--cell", "10", "--grid-method", "mean"}},
      {"xyz + surface grid", {"--grid", "S.tif", "--cell", "10"}},
  };
  Spawned first;
  for (const Run& r : runs) {
    std::vector<std::string> command = base;
    command.insert(command.end() - 1, r.more.begin(), r.more.end());
    Spawned best;
    for (int run = 0; run < kRuns; ++run) {
      for (const char* made : {"OUT.XYZ", "Q.tif", "S.tif"}) std::filesystem::remove(made);
      const Spawned one = spawn(command);
      if (!one.ok) {
        std::printf("%-20s failed\n", r.label);
        return;
      }
      if (run == 0 || one.seconds < best.seconds) best = one;
    }
    if (&r == &runs.front()) first = best;
    std::printf("%-20s %8.3f s  peak RSS %8.1f MB   time / xyz alone %.2f   RSS / xyz alone %.2f\n", r.label,
                best.seconds, best.peakKilobytes / 1024.0, best.seconds / first.seconds,
                static_cast<double>(best.peakKilobytes) / static_cast<double>(first.peakKilobytes));
  }
}

}  // namespace

int main() {
  const std::string converter =
      (std::filesystem::read_symlink("/proc/self/exe").parent_path() / "karven-convert").string();
  const karven::bench::ScratchDirectory directory("karven-surface-bench", true);
  if (!directory.ok()) return 1;
  synthetic();
  if (std::filesystem::exists(converter)) {
    bigSurvey(converter);
  } else {
    std::printf("%s not found: build the karven-convert target for the 62 MB survey\n", converter.c_str());
  }
  return 0;
}
