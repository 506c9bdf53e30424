// An output whose writing fails part-way (a file size limit everywhere; a
// full tmpfs where the test may mount one) is never published under the name
// asked for: what its writer wrote is removed with its claims, the run says
// so after the failure, with status 2. Outputs finished before the failure
// (the listing, a picture drawn before the grid failed) are kept. Ended by a
// signal, a GIS format keeps every line converted, as the listing does, but
// the picture and the grid, drawn only at the end, are not published.
#include <gdal_priv.h>
#include <signal.h>
#include <sys/mount.h>
#include <sys/wait.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"
#include "tests/support/part_way_run.h"

namespace karven {
namespace {

using test_support::entriesOf;
using test_support::ScratchDir;

struct FailedCase {
  const char* what;
  std::vector<std::string> outputs;  // the options naming the outputs, names relative to where they go
  std::string failing;               // the output that does not fit
  std::vector<std::string> kept;     // the outputs finished before it
};

// RIDGE's points (58 KB of listing) in outputs of 128 KB to 1.2 MB; a
// 400x300 picture is 25 KB.
const std::vector<FailedCase> kCases = {
    {"GeoPackage", {"--format", "GPKG", "--output", "O"}, "O.gpkg", {}},
    {"FlatGeobuf", {"--format", "FlatGeobuf", "--output", "O"}, "O.fgb", {}},
    {"shapefile", {"--format", "ESRI Shapefile", "--output", "O"}, "O.shp", {}},
    {"PNG picture", {"--output", "O", "--picture", "P.png"}, "P.png", {"O.XYZ"}},
    {"SVG picture", {"--output", "O", "--picture", "P.svg"}, "P.svg", {"O.XYZ"}},
    {"PDF picture", {"--output", "O", "--picture", "P.pdf"}, "P.pdf", {"O.XYZ"}},
    {"GeoTIFF grid", {"--output", "O", "--grid", "G.tif", "--cell", "0.5"}, "G.tif", {"O.XYZ"}},
    // The grid is finished first: the picture is drawn from its surface.
    {"picture after its grid",
     {"--output", "O", "--grid", "G.tif", "--cell", "25", "--picture", "P.png"},
     "P.png",
     {"G.tif", "O.XYZ"}},
};

// Each output option's name placed in folder.
std::vector<std::string> argsFor(const FailedCase& c, const std::string& folder) {
  std::vector<std::string> args = {"--sheet", "0,1000,0,2000", "--datum", "AGD66", "--zone", "55"};
  for (std::size_t i = 0; i < c.outputs.size(); ++i) {
    const bool named = i > 0 && (c.outputs[i - 1] == "--output" || c.outputs[i - 1] == "--picture" ||
                                 c.outputs[i - 1] == "--grid");
    args.push_back(named ? folder + c.outputs[i] : c.outputs[i]);
  }
  args.push_back("RIDGE");
  return args;
}

void expectOnlyTheFinishedKept(const FailedCase& c, const test_support::ProgramResult& r, const std::string& folder,
                               const std::string& where, const std::vector<std::string>& besides) {
  SCOPED_TRACE(c.what);
  EXPECT_EQ(r.exitStatus, 2) << r.err;
  EXPECT_EQ(r.err.find("Normal end"), std::string::npos) << r.err;
  const std::vector<std::string> lines = test_support::programLines(r.err);
  ASSERT_FALSE(lines.empty()) << r.err;
  const std::string& last = lines.back();
  EXPECT_EQ(last.rfind("karven-convert: ", 0), 0u) << last;
  EXPECT_NE(last.find(folder + c.failing), std::string::npos) << last;
  EXPECT_TRUE(last.ends_with(folder + c.failing + " is not kept: what was written of it is removed")) << last;
  std::vector<std::string> expected = c.kept;
  expected.insert(expected.end(), besides.begin(), besides.end());
  std::sort(expected.begin(), expected.end());
  // No staging folder, no claim, nothing of the failed output under any name.
  EXPECT_EQ(entriesOf(where), expected);
  for (const std::string& kept : c.kept) {
    if (!kept.ends_with(".png") && !kept.ends_with(".tif")) continue;
    GDALAllRegister();
    // A kept raster is whole: GDAL opens it and reads every pixel.
    GDALDataset* const picture = GDALDataset::Open((where + "/" + kept).c_str(), GDAL_OF_RASTER | GDAL_OF_READONLY);
    ASSERT_NE(picture, nullptr) << kept;
    double minMax[2];
    EXPECT_EQ(picture->GetRasterBand(1)->ComputeRasterMinMax(FALSE, minMax), CE_None) << kept;
    GDALClose(GDALDataset::ToHandle(picture));
  }
}

TEST(FailedOutput, UnderAFileSizeLimitNothingCutOffIsPublished) {
  for (const FailedCase& c : kCases) {
    ScratchDir dir;
    test_support::copyDemo(dir, "RIDGE.KUV");
    test_support::ChildSetup limited;
    limited.fileSizeLimit = 100'000;
    const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"), argsFor(c, ""), "",
                                            dir.path(), 120, nullptr, limited);
    expectOnlyTheFinishedKept(c, r, "", dir.path(), {"RIDGE.KUV"});
  }
}

// So little room that GDAL cannot make the file at all: the failure is said
// as such (once it was taken for a lack of memory), and nothing is left.
TEST(FailedOutput, WhenTheFileCannotEvenBeMadeNothingIsLeft) {
  const FailedCase c = kCases.front();  // the GeoPackage, made by GDAL before a point is written
  for (const long limit : {8'000L, 40'000L}) {
    SCOPED_TRACE(limit);
    ScratchDir dir;
    test_support::copyDemo(dir, "RIDGE.KUV");
    test_support::ChildSetup limited;
    limited.fileSizeLimit = limit;
    const auto r = test_support::runProgram(test_support::builtProgram("karven-convert"), argsFor(c, ""), "",
                                            dir.path(), 120, nullptr, limited);
    EXPECT_NE(r.err.find("O.gpkg: GDAL cannot make"), std::string::npos) << r.err;
    expectOnlyTheFinishedKept(c, r, "", dir.path(), {"RIDGE.KUV"});
  }
}

TEST(FailedOutput, OnAFullDiskNothingCutOffIsPublished) {
  for (const FailedCase& c : kCases) {
    ScratchDir dir;
    test_support::copyDemo(dir, "RIDGE.KUV");
    const std::string disk = dir.file("DISK");
    std::filesystem::create_directory(disk);
    if (mount("tmpfs", disk.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, "size=128k") != 0) {
      GTEST_SKIP() << "no tmpfs can be mounted here (" << std::strerror(errno) << ")";
    }
    const auto r = test_support::convert(dir, argsFor(c, "DISK/"));
    expectOnlyTheFinishedKept(c, r, "DISK/", disk, {});
    umount2(disk.c_str(), MNT_DETACH);
  }
}

TEST(FailedOutput, ASignalPartWayKeepsTheFeaturesConvertedButNoUnfinishedPicture) {
  constexpr int kSurveys = 12;
  ScratchDir dir;
  std::vector<std::string> args =
      test_support::toMga({"--output", "O", "--picture", "P.svg", "--grid", "G.tif", "--cell", "50"});
  for (int i = 0; i < kSurveys; ++i) {
    const std::string name = "S" + std::to_string(10 + i) + ".KUV";
    test_support::makeSurvey(dir, name, 50, 200, 10 + i);
    args.push_back(name);
  }
  const std::vector<std::string> surveys = entriesOf(dir.path());
  const test_support::PartWayEnd end =
      test_support::runPartWay(dir.path(), args, [](pid_t pid) { kill(pid, SIGTERM); });
  ASSERT_TRUE(end.acted) << "the run ended before two files were told done";
  EXPECT_TRUE(WIFSIGNALED(end.status) && WTERMSIG(end.status) == SIGTERM) << end.status;
  ASSERT_FALSE(end.lines.empty());
  EXPECT_EQ(end.lines.back(),
            "karven-convert: ended by SIGTERM: the output holds the records of every line converted before it; "
            "P.svg is not kept: what was written of it is removed");
  std::vector<std::string> expected = surveys;
  expected.push_back("O.gpkg");
  std::sort(expected.begin(), expected.end());
  EXPECT_EQ(entriesOf(dir.path()), expected);
  const auto kept = test_support::openVector(dir.file("O.gpkg"));
  ASSERT_TRUE(kept);
  const auto converted = kept->GetLayerByName("surveys")->GetFeatureCount();
  EXPECT_GE(converted, 2);
  EXPECT_LT(converted, kSurveys);
  // Whole surveys of 50 lines by 200 readings, the one the signal came in up to its line.
  const auto points = kept->GetLayerByName("points")->GetFeatureCount();
  EXPECT_GE(points, (converted - 1) * 10'000);
  EXPECT_EQ(points % 200, 0);
}

}  // namespace
}  // namespace karven
