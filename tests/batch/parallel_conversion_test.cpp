// karven-convert -j N: the same bytes, messages and exit status for every
// N, on generated surveys, including a reader error half-way and a cut-off
// last line, and the same picture and grid beside the output; a write
// failure part-way stops the run with no thread left.
#include <signal.h>
#include <sys/resource.h>

#include <gtest/gtest.h>

#include <gdal_priv.h>

#include <filesystem>
#include <ostream>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "batch/batch_run.h"
#include "gis/gis_loader.h"
#include "platform/stop.h"
#include "tests/batch/gis_run.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::builtProgram;
using test_support::runProgram;
using test_support::ScratchDir;

class StringStream final : public BatchStream {
 public:
  void write(std::string_view more) override { text.append(more); }
  bool isTerminal() const override { return false; }
  std::string text;
};

struct BatchRun {
  int status = -1;
  std::string xyz;
  std::string err;
  std::string picture;  // with besides
  std::string grid;
};

// Generator's grid: a line every 50 from x = 1000.
constexpr std::string_view kWholeSheet = "0,1000000,0,1000000";
constexpr std::string_view kSomeLines = "1120,1480,0,1000000";
// Three lines' first 60 m, a reading every 2 m some 7 pixels apart on a
// 400-pixel picture: the tracks show between the points.
constexpr std::string_view kCloseUp = "990,1110,-5,65";
constexpr std::string_view kLineStart = "# LINE START";

// A grid as GDAL reads it: its transform, its metadata but the run's
// provenance (its command line names the threads, its time the run), and
// its cells' bytes.
std::string gridContents(const std::string& path) {
  GDALAllRegister();
  const test_support::Dataset grid(GDALDataset::Open(path.c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY));
  if (!grid) return {};
  std::string contents;
  double transform[6] = {};
  grid->GetGeoTransform(transform);
  for (const double value : transform) contents += std::to_string(value) + " ";
  for (char** item = grid->GetMetadata(); item != nullptr && *item != nullptr; ++item) {
    if (std::string_view(*item).rfind("KARVEN_", 0) != 0) contents += std::string(*item) + "\n";
  }
  const int columns = grid->GetRasterXSize();
  const int rows = grid->GetRasterYSize();
  std::string cells(static_cast<std::size_t>(columns) * rows * sizeof(float), '\0');
  if (grid->GetRasterBand(1)->RasterIO(GF_Read, 0, 0, columns, rows, cells.data(), columns, rows, GDT_Float32, 0, 0) !=
      CE_None) {
    return {};
  }
  return contents + cells;
}

// With besides, a picture and a grid are drawn beside the output.
BatchRun convertWith(const ScratchDir& dir, const std::string& survey, std::string_view sheet, int threads,
                     bool besides = false) {
  const std::string tag = std::to_string(threads) + (besides ? "B" : "");
  const std::string name = "OUT" + tag + ".XYZ";
  const std::string pictureName = "PIC" + tag + ".png";
  const std::string gridName = "GRID" + tag + ".tif";
  for (const std::string& file : {name, pictureName, gridName, "PIC" + tag + ".pgw"}) {
    std::filesystem::remove(dir.file(file));
  }
  const std::string output = dir.file(name);
  const std::string picture = dir.file(pictureName);
  const std::string grid = dir.file(gridName);
  const std::string jobs = std::to_string(threads);
  const std::string input = dir.file(survey);
  std::vector<std::string_view> args = {"--sheet", sheet, "--output", output, "-j", jobs, input};
  if (besides) {
    // At least 2 cells a side over the close-up too.
    const std::string_view cell = sheet == kCloseUp ? "10" : "2500";
    args.insert(args.end(), {"--picture", picture, "--picture-size", "400x300", "--grid", grid, "--cell", cell});
    // The lines inside fall in one cell: too few for a surface.
    if (sheet == kSomeLines) args.insert(args.end(), {"--grid-method", "mean"});
  }
  StringStream out;
  StringStream err;
  BatchProgress progress(err);
  BatchRun run;
  run.status = runBatchConvert(args, out, progress);
  if (dir.exists(name)) run.xyz = dir.read(name);
  if (dir.exists(pictureName)) run.picture = dir.read(pictureName);
  if (dir.exists(gridName)) run.grid = gridContents(grid);
  run.err = err.text;
  return run;
}

std::string generated(const ScratchDir& dir, int lines, int readings) {
  const std::string name = "S" + std::to_string(lines) + "X" + std::to_string(readings) + ".KUV";
  const auto made = runProgram(builtProgram("make_survey"),
                               {dir.file(name), std::to_string(lines), std::to_string(readings), "7"}, "", dir.path());
  EXPECT_EQ(made.exitStatus, 0);
  return dir.read(name);
}

// Where line `line` (from 1) of the survey text begins.
std::size_t lineStart(const std::string& survey, int line) {
  std::size_t at = 0;
  for (int i = 0; i < line; ++i) at = survey.find(kLineStart, at + (i > 0 ? 1 : 0));
  return at;
}

enum class Damage { none, badReading, badReadingLate, cutOffLast, lfEndings, crEndings };

struct Case {
  const char* label;
  int lines;
  int readings;  // over 4096 on a line: its line record is repeated
  std::string_view sheet;
  Damage damage;
};

// Every CR LF ending made another.
std::string withEndings(const std::string& survey, std::string_view ending) {
  std::string out;
  for (std::size_t at = 0; at < survey.size();) {
    const std::size_t end = survey.find("\r\n", at);
    if (end == std::string::npos) return out + survey.substr(at);
    out.append(survey, at, end - at).append(ending);
    at = end + 2;
  }
  return out;
}

// The survey text with its damage: a reading of line 6, or of the
// next-to-last line, that is no number; the last line ended half-way through
// its readings; other record endings.
std::string damaged(std::string survey, Damage damage) {
  if (damage == Damage::badReading || damage == Damage::badReadingLate) {
    const std::size_t line = damage == Damage::badReading ? lineStart(survey, 6) : survey.rfind(kLineStart) - 1;
    const std::size_t readings = survey.find("# READINGS", damage == Damage::badReading ? line : survey.rfind(kLineStart, line));
    survey[survey.find('\n', readings) + 1] = 'X';
  } else if (damage == Damage::lfEndings) {
    survey = withEndings(survey, "\n");
  } else if (damage == Damage::crEndings) {
    survey = withEndings(survey, "\r");
  } else if (damage == Damage::cutOffLast) {
    const std::size_t last = survey.rfind(kLineStart);
    survey.resize(survey.find("# READINGS", last) + (survey.size() - last) / 2);
  }
  return survey;
}

void PrintTo(const Case& c, std::ostream* os) { *os << c.label; }

class ParallelConversion : public ::testing::TestWithParam<Case> {};

TEST_P(ParallelConversion, GivesTheBytesOfOneThreadForEveryNumberOfThreads) {
  const Case& c = GetParam();
  ScratchDir dir;
  dir.write("IN.KUV", damaged(generated(dir, c.lines, c.readings), c.damage));
  const BatchRun one = convertWith(dir, "IN.KUV", c.sheet, 1);
  ASSERT_FALSE(one.xyz.empty());
  // 40: more threads asked for than batches are in flight.
  for (const int threads : {2, 8, 40}) {
    SCOPED_TRACE(threads);
    const BatchRun many = convertWith(dir, "IN.KUV", c.sheet, threads);
    EXPECT_EQ(many.status, one.status);
    EXPECT_EQ(many.err, one.err);
    EXPECT_TRUE(many.xyz == one.xyz) << "the XYZ bytes differ";
  }
}

// The picture and the grid are gathered on a thread of their own beside the
// output: the same files, and the output unchanged by them.
TEST_P(ParallelConversion, DrawsThePictureAndGridOfOneThreadForEveryNumberOfThreads) {
  const Case& c = GetParam();
  ScratchDir dir;
  dir.write("IN.KUV", damaged(generated(dir, c.lines, c.readings), c.damage));
  const BatchRun plain = convertWith(dir, "IN.KUV", c.sheet, 1);
  const BatchRun one = convertWith(dir, "IN.KUV", c.sheet, 1, true);
  ASSERT_FALSE(one.picture.empty());
  ASSERT_FALSE(one.grid.empty());
  EXPECT_TRUE(one.xyz == plain.xyz) << "the XYZ bytes differ with a picture and a grid beside";
  EXPECT_EQ(one.status, plain.status);
  for (const int threads : {2, 8, 40}) {
    SCOPED_TRACE(threads);
    const BatchRun many = convertWith(dir, "IN.KUV", c.sheet, threads, true);
    EXPECT_EQ(many.status, one.status);
    EXPECT_TRUE(many.xyz == one.xyz) << "the XYZ bytes differ";
    EXPECT_TRUE(many.picture == one.picture) << "the pictures differ";
    EXPECT_TRUE(many.grid == one.grid) << "the grids differ";
  }
}

INSTANTIATE_TEST_SUITE_P(Surveys, ParallelConversion,
                         ::testing::Values(Case{"many_short_lines", 400, 100, kWholeSheet, Damage::none},
                                           Case{"line_records_repeated", 12, 9000, kWholeSheet, Damage::none},
                                           Case{"lines_outside_the_sheet", 60, 500, kSomeLines, Damage::none},
                                           Case{"reader_error_half_way", 12, 5000, kWholeSheet, Damage::badReading},
                                           Case{"reader_error_in_a_late_line", 300, 700, kWholeSheet,
                                                Damage::badReadingLate},
                                           Case{"last_line_cut_off", 30, 3000, kWholeSheet, Damage::cutOffLast},
                                           Case{"lf_endings", 150, 900, kWholeSheet, Damage::lfEndings},
                                           Case{"bare_cr_endings", 150, 900, kWholeSheet, Damage::crEndings},
                                           Case{"tracks_between_points", 12, 60, kCloseUp, Damage::none}),
                         [](const auto& info) { return std::string(info.param.label); });

TEST(ParallelConversionErrors, AReaderErrorKeepsExactlyTheLinesBeforeIt) {
  ScratchDir dir;
  const std::string survey = generated(dir, 12, 5000);
  dir.write("BAD.KUV", damaged(survey, Damage::badReading));
  dir.write("FIRST5.KUV", survey.substr(0, lineStart(survey, 6)));
  const BatchRun before = convertWith(dir, "FIRST5.KUV", kWholeSheet, 1);
  const BatchRun broken = convertWith(dir, "BAD.KUV", kWholeSheet, 8);
  EXPECT_EQ(broken.status, kExitAbnormal);
  ASSERT_FALSE(before.xyz.empty());
  EXPECT_TRUE(broken.xyz == before.xyz) << "not the records of lines 1 to 5 alone";
}

std::size_t threadsRunning() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& task : std::filesystem::directory_iterator("/proc/self/task")) ++count;
  return count;
}

// Files grow no larger than this while it lives; a write past it fails.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = signal(SIGXFSZ, SIG_IGN);
    const rlimit limit{bytes, saved_.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
  }
  ~FileSizeLimit() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    signal(SIGXFSZ, previous_);
  }

 private:
  rlimit saved_{};
  sighandler_t previous_;
};

TEST(ParallelConversionErrors, AWriteFailurePartWayStopsWithNoThreadLeft) {
  ScratchDir dir;
  generated(dir, 200, 2000);
  // A whole run first, so that threads a sanitizer starts with the first ones are counted too.
  ASSERT_EQ(convertWith(dir, "S200X2000.KUV", kWholeSheet, 8).status, kExitNormal);
  const std::size_t before = threadsRunning();
  {
    const FileSizeLimit limit(1 << 20);
    EXPECT_THROW(convertWith(dir, "S200X2000.KUV", kWholeSheet, 8), Stop);
  }
  EXPECT_EQ(threadsRunning(), before);

  // The program itself: the diagnostic and status 2, in good time.
  const std::string script = "ulimit -f 1024; trap '' XFSZ; exec \"$0\" -j 8 --sheet " + std::string(kWholeSheet) +
                             " --output OUT S200X2000";
  const auto run = runProgram("/bin/sh", {"-c", script, builtProgram("karven-convert")}, "", dir.path(), 60);
  EXPECT_EQ(run.exitStatus, kExitStopped);
  EXPECT_NE(run.err.find("karven-convert: cannot write file OUT.XYZ"), std::string::npos) << run.err;
}

// -j bounds PROJ's threads too: -j 1 transforms on the calling thread alone.
TEST(ParallelConversionErrors, PointsMovedIntoAnotherCrsOnNoMoreThreadsThanAsked) {
  GisLoader gis;
  std::string reason;
  const std::unique_ptr<Crs> amg = gis.library().amgCrs(AmgGrid{AmgDatum::agd66, 55}, reason);
  const std::unique_ptr<Crs> mga = gis.library().crs("EPSG:7855", reason);
  ASSERT_TRUE(amg && mga) << reason;
  MapBounds area;
  area.add(300000.0, 6000000.0);
  // A thread started and joined first, so that a sanitizer's own helper
  // thread, begun with the first, is not counted as PROJ's.
  std::thread([] {}).join();
  for (const std::int32_t threads : {1, 3}) {
    SCOPED_TRACE(threads);
    const std::unique_ptr<Transformation> transformation = gis.library().transformation(*amg, *mga, area, reason);
    ASSERT_TRUE(transformation) << reason;
    transformation->useThreads(threads);
    std::vector<SurveyPoint> points(20000, SurveyPoint{1, 50000.0f, 0.0, 0.0, 300000.0, 6000000.0});
    const std::size_t before = threadsRunning();
    transformation->transform(points, "T.KUV", 1000.0f);
    // Its helpers live as long as the transformation.
    EXPECT_EQ(threadsRunning() - before, static_cast<std::size_t>(threads - 1));
    EXPECT_NE(points.back().mapX, 300000.0) << "not transformed";
  }
}

}  // namespace
}  // namespace karven
