// karven-convert --append: a run appended to a GeoPackage leaves in it what
// one run over both runs' surveys would write, read back through OGR; what it
// refuses leaves the file as it was and creates nothing; --plan and
// --keep-going with it.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/batch/appending_runs.h"
#include "tests/batch/gis_run.h"

namespace karven {
namespace {

using test_support::client;
using test_support::convert;
using test_support::entriesOf;
using test_support::linesOf;
using test_support::openVector;
using test_support::ScratchDir;
using test_support::toMga;

// Three surveys of different shapes, as make_survey writes them.
void makeSurveys(const ScratchDir& dir) {
  test_support::makeSurvey(dir, "A.KUV", 3, 200, 1);
  test_support::makeSurvey(dir, "B.KUV", 4, 150, 2);
  test_support::makeSurvey(dir, "C.KUV", 2, 300, 3);
}

std::vector<std::string> with(std::vector<std::string> args, const std::vector<std::string>& more) {
  args.insert(args.end(), more.begin(), more.end());
  return args;
}

std::string exactly(double value) {
  char text[32];
  return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

// A layer read through OGR: its fields' names and types, its extent, then
// each feature in id order as its id, every field (a real to the last bit)
// and its geometry's WKB.
std::vector<std::string> layerRead(GDALDataset& dataset, const char* name) {
  std::vector<std::string> rows;
  OGRLayer* const layer = dataset.GetLayerByName(name);
  if (layer == nullptr) return rows;
  const OGRFeatureDefn* const definition = layer->GetLayerDefn();
  std::string fields;
  for (int i = 0; i < definition->GetFieldCount(); ++i) {
    const OGRFieldDefn* const field = definition->GetFieldDefn(i);
    fields += std::string(field->GetNameRef()) + " " + OGRFieldDefn::GetFieldTypeName(field->GetType()) + ", ";
  }
  rows.push_back(fields);
  OGREnvelope extent;
  if (layer->GetExtent(&extent) == OGRERR_NONE) {
    rows.push_back("extent " + exactly(extent.MinX) + " " + exactly(extent.MinY) + " " + exactly(extent.MaxX) + " " +
                   exactly(extent.MaxY));
  }
  layer->ResetReading();
  for (const auto& feature : *layer) {
    std::string row = "fid " + std::to_string(feature->GetFID());
    for (int i = 0; i < definition->GetFieldCount(); ++i) {
      row += " | " + std::string(definition->GetFieldDefn(i)->GetNameRef()) + "=";
      if (!feature->IsFieldSetAndNotNull(i)) {
        row += "null";
      } else if (definition->GetFieldDefn(i)->GetType() == OFTReal) {
        row += exactly(feature->GetFieldAsDouble(i));
      } else {
        row += feature->GetFieldAsString(i);
      }
    }
    if (const OGRGeometry* const geometry = feature->GetGeometryRef()) {
      std::string wkb(static_cast<std::size_t>(geometry->WkbSize()), '\0');
      geometry->exportToWkb(wkbNDR, reinterpret_cast<unsigned char*>(wkb.data()));
      row += " | geometry ";
      for (const unsigned char byte : wkb) {
        row += "0123456789abcdef"[byte >> 4];
        row += "0123456789abcdef"[byte & 15];
      }
    }
    rows.push_back(row);
  }
  return rows;
}

void expectSameLayers(const std::string& got, const std::string& want) {
  const auto gotDataset = openVector(got);
  const auto wantDataset = openVector(want);
  ASSERT_TRUE(gotDataset && wantDataset);
  for (const char* layer : {"points", "lines", "surveys"}) {
    SCOPED_TRACE(layer);
    const std::vector<std::string> gotRows = layerRead(*gotDataset, layer);
    const std::vector<std::string> wantRows = layerRead(*wantDataset, layer);
    ASSERT_GT(wantRows.size(), 2u) << "no features";
    ASSERT_EQ(gotRows.size(), wantRows.size());
    for (std::size_t i = 0; i < gotRows.size(); ++i) ASSERT_EQ(gotRows[i], wantRows[i]) << "row " << i;
  }
}

// Every feature of the three layers, with every attribute and geometry, is
// as one run writes it: their ids, the survey ids the points and lines
// carry, and the surveys' records (names, SHA-256, counts, footprints) too.
// Nothing a feature holds may rightly differ; only what is not in a feature
// does (the time of the last change in gpkg_contents, and the file's pages).
TEST(AppendRun, TwoRunsHoldWhatOneRunOverBothWrites) {
  struct Case {
    const char* what;
    std::vector<std::string> options;
    std::vector<std::string> first;
    std::vector<std::string> then;
  };
  const Case cases[] = {
      {"one, then two, moved to MGA2020", test_support::kToMga, {"A.KUV"}, {"B.KUV", "C.KUV"}},
      {"two, then one, on AMG", {"--format", "GPKG", "--datum", "AGD66", "--zone", "55"}, {"A.KUV", "B.KUV"},
       {"C.KUV"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    makeSurveys(dir);
    auto r = convert(dir, with(with(c.options, {"--output", "TWO"}), c.first));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    r = convert(dir, with(with(c.options, {"--append", "--output", "TWO"}), c.then));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    r = convert(dir, with(with(with(c.options, {"--output", "ONE"}), c.first), c.then));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    expectSameLayers(dir.file("TWO.gpkg"), dir.file("ONE.gpkg"));
    EXPECT_EQ(entriesOf(dir.path()), (std::vector<std::string>{"A.KUV", "B.KUV", "C.KUV", "ONE.gpkg", "TWO.gpkg"}));
  }
}

// OTHER.gpkg: points from a CSV, written by ogr2ogr in the run's CRS.
void writeOthers(const ScratchDir& dir) {
  dir.write("points.csv", "x,y,value\n412900.5,6349500.5,57000.5\n");
  const auto r = client(dir, {"ogr2ogr", "-f", "GPKG", "OTHER.gpkg", "points.csv", "-oo", "X_POSSIBLE_NAMES=x", "-oo",
                              "Y_POSSIBLE_NAMES=y", "-a_srs", "EPSG:7855", "-nln", "points"});
  ASSERT_EQ(r.exitStatus, 0) << r.err;
}

TEST(AppendRun, ARefusalLeavesTheFileAsItWasAndCreatesNothing) {
  const std::string duplicate =
      ": already in ARCHIVE.gpkg as survey 1 (A.KUV), the same content; --allow-duplicates adds it again";
  const std::string notAppended =
      "karven-convert: --append takes a GIS format that can be added to in place (GPKG): the XYZ listing and the CSV "
      "are never appended to";
  struct Case {
    const char* what;
    std::vector<std::string> args;
    int status;
    std::string said;  // a line of standard error
  };
  const Case cases[] = {
      {"a survey in it already", toMga({"--append", "--output", "ARCHIVE", "A.KUV"}), 1,
       "karven-convert: A.KUV" + duplicate},
      {"its content under another name", toMga({"--append", "--output", "ARCHIVE", "COPY.KUV"}), 1,
       "karven-convert: COPY.KUV" + duplicate},
      {"one among new ones", toMga({"--append", "--output", "ARCHIVE", "B.KUV", "COPY.KUV"}), 1,
       "karven-convert: COPY.KUV" + duplicate},
      {"planned", toMga({"--plan", "--append", "--output", "ARCHIVE", "COPY.KUV"}), 1,
       "karven-convert: COPY.KUV" + duplicate},
      {"not written by this program", toMga({"--append", "--output", "OTHER", "B.KUV"}), 2,
       "karven-convert: OTHER.gpkg: not written by karven-convert: it has no layer points marked as its own"},
      {"another CRS",
       {"--format", "GPKG", "--datum", "AGD66", "--zone", "55", "--to", "EPSG:28355", "--append", "--output", "ARCHIVE",
        "B.KUV"},
       2, "karven-convert: ARCHIVE.gpkg: its CRS (GDA2020 / MGA zone 55) is not the run's (GDA94 / MGA zone 55)"},
      {"no CRS", {"--format", "GPKG", "--append", "--output", "ARCHIVE", "B.KUV"}, 2,
       "karven-convert: ARCHIVE.gpkg: its CRS (GDA2020 / MGA zone 55) is not the run's (none)"},
      {"a missing file", toMga({"--append", "--output", "MISSING", "B.KUV"}), 2,
       "karven-convert: MISSING.gpkg: No such file or directory"},
      {"the CSV", {"--format", "CSV", "--append", "--output", "ARCHIVE", "B.KUV"}, 2, notAppended},
      {"the XYZ listing named", {"--format", "xyz", "--sheet", "0,1000,0,1000", "--append", "--output", "ARCHIVE", "B.KUV"},
       2, notAppended},
      {"the XYZ listing by default", {"--sheet", "0,1000,0,1000", "--append", "--output", "ARCHIVE", "B.KUV"}, 2,
       notAppended},
      {"another vector format",
       {"--format", "FlatGeobuf", "--datum", "AGD66", "--zone", "55", "--append", "--output", "ARCHIVE", "B.KUV"}, 2,
       "karven-convert: --append adds to a GeoPackage (--format GPKG), not to FlatGeobuf"},
      {"duplicates allowed without --append", toMga({"--allow-duplicates", "--output", "ARCHIVE", "B.KUV"}), 2,
       "karven-convert: --allow-duplicates needs --append"},
  };
  ScratchDir dir;
  makeSurveys(dir);
  std::filesystem::copy_file(dir.file("A.KUV"), dir.file("COPY.KUV"));
  writeOthers(dir);
  const auto made = convert(dir, toMga({"--output", "ARCHIVE", "A.KUV"}));
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  const std::string archive = dir.read("ARCHIVE.gpkg");
  const std::string others = dir.read("OTHER.gpkg");
  const std::vector<std::string> entries = entriesOf(dir.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto r = convert(dir, c.args);
    EXPECT_EQ(r.exitStatus, c.status) << r.err;
    const std::vector<std::string> lines = linesOf(r.err);
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.said), lines.end()) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(dir.read("ARCHIVE.gpkg"), archive);
    EXPECT_EQ(dir.read("OTHER.gpkg"), others);
    EXPECT_EQ(entriesOf(dir.path()), entries);
  }
}

// The same content is appended again when asked, under the name it has now,
// with the SHA-256 sha256sum gives the file.
TEST(AppendRun, ADuplicateAllowedIsAppendedAgain) {
  for (const std::string name : {"A.KUV", "COPY.KUV"}) {
    SCOPED_TRACE(name);
    ScratchDir dir;
    makeSurveys(dir);
    std::filesystem::copy_file(dir.file("A.KUV"), dir.file("COPY.KUV"));
    ASSERT_EQ(convert(dir, toMga({"--output", "ARCHIVE", "A.KUV"})).exitStatus, 0);
    const std::vector<std::string> entries = entriesOf(dir.path());
    const auto r = convert(dir, toMga({"--append", "--allow-duplicates", "--output", "ARCHIVE", name}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(entriesOf(dir.path()), entries);
    const std::string sum = client(dir, {"sha256sum", "A.KUV"}).out.substr(0, 64);
    const auto dataset = openVector(dir.file("ARCHIVE.gpkg"));
    ASSERT_TRUE(dataset);
    OGRLayer* const surveys = dataset->GetLayerByName("surveys");
    ASSERT_EQ(surveys->GetFeatureCount(), 2);
    std::vector<std::string> files;
    for (const auto& survey : *surveys) {
      files.emplace_back(survey->GetFieldAsString("file"));
      EXPECT_EQ(survey->GetFieldAsString("sha256"), sum);
      EXPECT_STREQ(survey->GetFieldAsString("status"), "converted");
    }
    EXPECT_EQ(files, (std::vector<std::string>{"A.KUV", name}));
    EXPECT_EQ(dataset->GetLayerByName("points")->GetFeatureCount(), 2 * 600);
  }
}

TEST(AppendRun, ThePlanSaysItAppendsAndToHowManySurveys) {
  struct Case {
    std::vector<std::string> there;
    std::string said;
  };
  const Case cases[] = {
      {{"A.KUV"}, "output ARCHIVE.gpkg (GPKG), appended to: 1 survey in it, CRS GDA2020 / MGA zone 55"},
      {{"A.KUV", "B.KUV"}, "output ARCHIVE.gpkg (GPKG), appended to: 2 surveys in it, CRS GDA2020 / MGA zone 55"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.said);
    ScratchDir dir;
    makeSurveys(dir);
    ASSERT_EQ(convert(dir, with(toMga({"--output", "ARCHIVE"}), c.there)).exitStatus, 0);
    const std::string archive = dir.read("ARCHIVE.gpkg");
    const std::vector<std::string> entries = entriesOf(dir.path());
    const auto r = convert(dir, toMga({"--plan", "--append", "--output", "ARCHIVE", "C.KUV"}));
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    const std::vector<std::string> lines = linesOf(r.out);
    ASSERT_GE(lines.size(), 3u) << r.out;
    EXPECT_EQ(lines[0], "survey files: 1");
    EXPECT_NE(std::find(lines.begin(), lines.end(), c.said), lines.end()) << r.out;
    EXPECT_EQ(dir.read("ARCHIVE.gpkg"), archive);
    EXPECT_EQ(entriesOf(dir.path()), entries);
  }
}

// The duplicate is skipped with its reason, the others appended after it,
// and the run ends with status 1, its summary naming the duplicate.
TEST(AppendRun, KeepingGoingADuplicateIsSkippedAndTheOthersAppended) {
  ScratchDir dir;
  makeSurveys(dir);
  std::filesystem::copy_file(dir.file("A.KUV"), dir.file("COPY.KUV"));
  ASSERT_EQ(convert(dir, toMga({"--output", "ARCHIVE", "A.KUV"})).exitStatus, 0);
  const std::vector<std::string> entries = entriesOf(dir.path());
  const auto r = convert(dir, toMga({"--keep-going", "--append", "--output", "ARCHIVE", "B.KUV", "COPY.KUV", "C.KUV"}));
  EXPECT_EQ(r.exitStatus, 1) << r.err;
  const std::string refusal =
      "COPY.KUV: already in ARCHIVE.gpkg as survey 1 (A.KUV), the same content; --allow-duplicates adds it again";
  const std::vector<std::string> lines = linesOf(r.err);
  for (const std::string& line :
       {"karven-convert: " + refusal + "; skipped", std::string("B.KUV: 4 lines, 600 readings, 600 points"),
        std::string("C.KUV: 2 lines, 600 readings, 600 points"),
        std::string("Summary: 2 survey files converted whole, 0 with faults, 1 input skipped"),
        "  skipped: " + refusal}) {
    // A file's line goes on to name its operation.
    EXPECT_NE(std::find_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.rfind(line, 0) == 0; }),
              lines.end())
        << line << " in\n" << r.err;
  }
  EXPECT_EQ(entriesOf(dir.path()), entries);
  const auto dataset = openVector(dir.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  // Skipped inputs come first in the table of surveys, as in any run.
  std::vector<std::string> surveys;
  for (const auto& survey : *dataset->GetLayerByName("surveys")) {
    surveys.push_back(std::to_string(survey->GetFID()) + " " + survey->GetFieldAsString("file") + " " +
                      survey->GetFieldAsString("status"));
  }
  EXPECT_EQ(surveys, (std::vector<std::string>{"1 A.KUV converted", "2 COPY.KUV skipped", "3 B.KUV converted",
                                               "4 C.KUV converted"}));
  std::vector<std::int64_t> perSurvey(5, 0);
  for (const auto& point : *dataset->GetLayerByName("points")) {
    const std::int64_t id = point->GetFieldAsInteger64("survey_fid");
    if (id >= 1 && id <= 4) ++perSurvey[static_cast<std::size_t>(id)];
  }
  EXPECT_EQ(perSurvey, (std::vector<std::int64_t>{0, 600, 0, 600, 600}));
}

}  // namespace
}  // namespace karven
