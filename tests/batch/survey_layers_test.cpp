// The layer of surveys in a GeoPackage, read back through OGR and checked by
// GDAL's GeoPackage validator, and the survey id its points and lines carry;
// an existing GeoPackage of karven-convert's taking more surveys, and every
// other file refused without a byte of it changed.
#include <gtest/gtest.h>

#include <ogr_spatialref.h>

#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "outputs/appending_sink.h"
#include "outputs/survey_columns.h"
#include "outputs/survey_tracking.h"
#include "platform/stop.h"
#include "tests/batch/gis_run.h"
#include "tests/batch/survey_archive.h"

namespace karven {
namespace {

using test_support::client;
using test_support::openVector;
using test_support::ScratchDir;
using test_support::TestSurvey;

const std::vector<TestSurvey> kLastYear = {
    {"RIDGE.KUV", 4, 10, 257200.0, 5928290.0},
    {"GONE.KUV", 0, 0, 0.0, 0.0, SurveyStatus::skipped},
    {"CREEK.KUV", 2, 5, 258000.0, 5929000.0, SurveyStatus::faulted},
};

std::vector<std::string> fieldNames(OGRLayer& layer) {
  std::vector<std::string> names;
  const OGRFeatureDefn* const fields = layer.GetLayerDefn();
  for (int i = 0; i < fields->GetFieldCount(); ++i) names.emplace_back(fields->GetFieldDefn(i)->GetNameRef());
  return names;
}

// How many points and lines of each survey id.
std::map<std::int64_t, int> countBySurvey(OGRLayer& layer) {
  std::map<std::int64_t, int> counts;
  for (const auto& feature : layer) ++counts[feature->GetFieldAsInteger64("survey_fid")];
  return counts;
}

void expectValidGeoPackage(const ScratchDir& dir, const std::string& name) {
  const auto info = client(dir, {"ogrinfo", "-ro", "-al", "-so", name});
  EXPECT_EQ(info.exitStatus, 0) << info.err;
  EXPECT_NE(info.out.find("Layer name: surveys"), std::string::npos) << info.out;
  EXPECT_NE(info.out.find("Geometry: Polygon"), std::string::npos) << info.out;
  test_support::expectGdalValidatesGeoPackage(dir, name);
}

std::string sqlValue(GDALDataset& dataset, const std::string& sql) {
  OGRLayer* const result = dataset.ExecuteSQL(sql.c_str(), nullptr, "SQLITE");
  if (result == nullptr) return "no result";
  OGRFeature* const row = result->GetNextFeature();
  const std::string value = row != nullptr && row->IsFieldSetAndNotNull(0) ? row->GetFieldAsString(0) : "null";
  OGRFeature::DestroyFeature(row);
  dataset.ReleaseResultSet(result);
  return value;
}

TEST(SurveysLayer, OneFeaturePerSurveyWhoseIdThePointsAndLinesCarry) {
  ScratchDir dir;
  GisLoader gis;
  const auto crs = test_support::crsOf(gis, "EPSG:28355");
  test_support::writeGeoPackage(gis, dir.file("OUT.gpkg"), crs.get(), kLastYear);

  const auto dataset = openVector(dir.file("OUT.gpkg"));
  ASSERT_TRUE(dataset);
  OGRLayer* const surveys = dataset->GetLayerByName("surveys");
  OGRLayer* const points = dataset->GetLayerByName("points");
  OGRLayer* const lines = dataset->GetLayerByName("lines");
  ASSERT_TRUE(surveys != nullptr && points != nullptr && lines != nullptr);
  std::vector<std::string> columns;
  for (const SurveyColumn& column : surveyColumns()) columns.emplace_back(column.name);
  EXPECT_EQ(fieldNames(*surveys), columns);
  EXPECT_EQ(wkbFlatten(surveys->GetGeomType()), wkbPolygon);
  EXPECT_STREQ(surveys->GetSpatialRef()->GetAuthorityCode(nullptr), "28355");

  std::vector<std::int64_t> ids;
  for (const auto& survey : *surveys) {
    ids.push_back(survey->GetFID());
    const TestSurvey& made = kLastYear[ids.size() - 1];
    EXPECT_EQ(survey->GetFieldAsString("file"), made.file);
    EXPECT_EQ(survey->GetFieldAsString("sha256"), test_support::sha256Of(made));
    EXPECT_EQ(survey->GetFieldAsString("status"), std::string(statusWord(made.status)));
    EXPECT_EQ(survey->GetFieldAsInteger64("points"), made.lines * made.readings);
    const OGRGeometry* const footprint = survey->GetGeometryRef();
    if (made.status == SurveyStatus::skipped) {
      EXPECT_EQ(footprint, nullptr);
      EXPECT_STREQ(survey->GetFieldAsString("reason"), "File cannot be read - No such file or directory");
      EXPECT_FALSE(survey->IsFieldSetAndNotNull(survey->GetFieldIndex("location"))) << "no header, no texts";
      continue;
    }
    ASSERT_NE(footprint, nullptr);
    OGREnvelope box;
    footprint->getEnvelope(&box);
    EXPECT_EQ(box.MinX, made.x0);
    EXPECT_EQ(box.MinY, made.y0);
    EXPECT_EQ(box.MaxX, made.x0 + 50.0 * (made.lines - 1));
    EXPECT_EQ(box.MaxY, made.y0 + 20.0 * (made.readings - 1));
    EXPECT_EQ(footprint->toPolygon()->get_Area(), (box.MaxX - box.MinX) * (box.MaxY - box.MinY));
  }
  EXPECT_EQ(ids, (std::vector<std::int64_t>{1, 2, 3}));
  EXPECT_EQ(countBySurvey(*points), (std::map<std::int64_t, int>{{1, 40}, {3, 10}}));
  EXPECT_EQ(countBySurvey(*lines), (std::map<std::int64_t, int>{{1, 4}, {3, 2}}));
  for (OGRLayer* layer : {points, lines, surveys}) {
    EXPECT_STREQ(layer->GetMetadataItem("DESCRIPTION"), ("karven-convert survey" + std::string(layer == surveys ? "s" : " ") +
                                                         (layer == surveys ? "" : layer->GetName()))
                                                            .c_str());
  }

  // What a GIS opens it by: a spatial index, and the extent in its contents.
  EXPECT_EQ(sqlValue(*dataset, "SELECT HasSpatialIndex('surveys', 'geom')"), "1");
  EXPECT_EQ(sqlValue(*dataset, "SELECT min_x FROM gpkg_contents WHERE table_name = 'surveys'"), "257200");
  EXPECT_EQ(sqlValue(*dataset, "SELECT max_y FROM gpkg_contents WHERE table_name = 'surveys'"), "5929080");
  expectValidGeoPackage(dir, "OUT.gpkg");
}

// A GeoPackage made by GDAL itself, with a points layer as ours but unmarked.
void writeUnmarked(const std::string& path) {
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName("GPKG");
  GDALDataset* const dataset = driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
  ASSERT_NE(dataset, nullptr);
  dataset->CreateLayer("points", nullptr, wkbPoint, nullptr);
  GDALClose(GDALDataset::ToHandle(dataset));
}

void runSql(const std::string& path, const std::string& sql) {
  const test_support::Dataset dataset(GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE));
  ASSERT_TRUE(dataset);
  dataset->ExecuteSQL(sql.c_str(), nullptr, nullptr);
}

TEST(Appending, AnythingButAGeoPackageOfOursInTheRunsCrsIsRefusedUntouched) {
  GisLoader gis;
  const auto mga94 = test_support::crsOf(gis, "EPSG:28355");
  const auto mga2020 = test_support::crsOf(gis, "EPSG:7855");
  struct Case {
    std::string name;
    std::function<void(const ScratchDir&)> make;
    const Crs* runCrs;
    std::string reason;
  };
  const auto ours = [&](const ScratchDir& d) {
    test_support::writeGeoPackage(gis, d.file("ARCHIVE.gpkg"), mga94.get(), kLastYear);
  };
  const Case cases[] = {
      {"missing", [](const ScratchDir&) {}, mga94.get(), "No such file or directory"},
      {"a text", [](const ScratchDir& d) { d.write("ARCHIVE.gpkg", "file,line\r\n"); }, mga94.get(),
       "not a GeoPackage: only a GeoPackage karven-convert wrote is appended to"},
      {"another program's", [](const ScratchDir& d) { writeUnmarked(d.file("ARCHIVE.gpkg")); }, mga94.get(),
       "not written by karven-convert: it has no layer points marked as its own"},
      {"a field renamed",
       [&](const ScratchDir& d) {
         ours(d);
         runSql(d.file("ARCHIVE.gpkg"), "ALTER TABLE points RENAME COLUMN value TO magnetic_value");
       },
       mga94.get(), "its layer points has not the fields karven-convert writes (value Real is not its field 5)"},
      {"no layer of surveys",
       [&](const ScratchDir& d) {
         ours(d);
         runSql(d.file("ARCHIVE.gpkg"), "DROP TABLE surveys");
       },
       mga94.get(), "not written by karven-convert: it has no layer surveys marked as its own"},
      {"another CRS", ours, mga2020.get(), "its CRS (GDA94 / MGA zone 55) is not the run's (GDA2020 / MGA zone 55)"},
      {"a CRS, the run none", ours, nullptr, "its CRS (GDA94 / MGA zone 55) is not the run's (none)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    c.make(dir);
    const bool there = dir.exists("ARCHIVE.gpkg");
    const std::string before = there ? dir.read("ARCHIVE.gpkg") : "";
    std::string reason;
    EXPECT_FALSE(gis.library().existingOutput(dir.file("ARCHIVE.gpkg"), c.runCrs, reason, [](std::string_view) {}));
    EXPECT_EQ(reason, c.reason);
    if (there) {
      EXPECT_EQ(dir.read("ARCHIVE.gpkg"), before) << "changed";
    }
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), there ? 1 : 0);
  }
}

TEST(Appending, TheRunsSurveysComeAfterThoseInItUnderTheNextIds) {
  ScratchDir dir;
  GisLoader gis;
  const auto crs = test_support::crsOf(gis, "EPSG:28355");
  test_support::writeGeoPackage(gis, dir.file("ARCHIVE.gpkg"), crs.get(), kLastYear);
  // Its CRS as PROJ writes it, not as the run was given it: the same CRS.
  const auto sameCrs = test_support::crsOf(gis, crs->wkt());

  std::string reason;
  const std::string before = dir.read("ARCHIVE.gpkg");
  const auto found = gis.library().existingOutput(dir.file("ARCHIVE.gpkg"), sameCrs.get(), reason, {});
  ASSERT_TRUE(found) << reason;
  EXPECT_EQ(dir.read("ARCHIVE.gpkg"), before) << "reading it changed it";
  EXPECT_EQ(found->nextSurveyId, 4);
  ASSERT_EQ(found->surveys.size(), 3u);
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(found->surveys[i].id, static_cast<std::int64_t>(i + 1));
    EXPECT_EQ(found->surveys[i].file, kLastYear[i].file);
  }
  ASSERT_NE(found->withSha256(test_support::sha256Of(kLastYear[2])), nullptr);
  EXPECT_EQ(found->withSha256(test_support::sha256Of(kLastYear[2]))->file, "CREEK.KUV");
  EXPECT_EQ(found->withSha256(std::string(64, 'f')), nullptr);
  std::string crsReason;
  const auto itsCrs = gis.library().crs(found->crsWkt, crsReason);
  ASSERT_TRUE(itsCrs) << crsReason;
  EXPECT_EQ(itsCrs->name(), "GDA94 / MGA zone 55");

  const std::vector<TestSurvey> thisYear = {{"SPUR.KUV", 3, 6, 259000.0, 5930000.0},
                                            {"LOST.KUV", 0, 0, 0.0, 0.0, SurveyStatus::skipped}};
  test_support::appendToGeoPackage(gis, dir.file("ARCHIVE.gpkg"), sameCrs.get(), thisYear);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1) << "its working copy is left";

  const auto dataset = openVector(dir.file("ARCHIVE.gpkg"));
  ASSERT_TRUE(dataset);
  std::vector<std::string> files;
  for (const auto& survey : *dataset->GetLayerByName("surveys")) {
    files.push_back(std::to_string(survey->GetFID()) + " " + survey->GetFieldAsString("file"));
  }
  EXPECT_EQ(files, (std::vector<std::string>{"1 RIDGE.KUV", "2 GONE.KUV", "3 CREEK.KUV", "4 SPUR.KUV", "5 LOST.KUV"}));
  EXPECT_EQ(countBySurvey(*dataset->GetLayerByName("points")),
            (std::map<std::int64_t, int>{{1, 40}, {3, 10}, {4, 18}}));
  EXPECT_EQ(countBySurvey(*dataset->GetLayerByName("lines")), (std::map<std::int64_t, int>{{1, 4}, {3, 2}, {4, 3}}));
  EXPECT_EQ(sqlValue(*dataset, "SELECT max_y FROM gpkg_contents WHERE table_name = 'points'"), "5930100");
  expectValidGeoPackage(dir, "ARCHIVE.gpkg");
}

TEST(Appending, ARunStoppedPartWayLeavesTheFileAsItWas) {
  ScratchDir dir;
  GisLoader gis;
  const auto crs = test_support::crsOf(gis, "EPSG:28355");
  test_support::writeGeoPackage(gis, dir.file("ARCHIVE.gpkg"), crs.get(), kLastYear);
  const std::string before = dir.read("ARCHIVE.gpkg");
  {
    auto appending = std::make_unique<AppendingSink>();
    std::string problem;
    ASSERT_TRUE(appending->open(dir.file("ARCHIVE.gpkg"), problem)) << problem;
    appending->attach(gis.library().appendingSink(appending->workingPath(), "ARCHIVE.gpkg", crs.get(), Provenance{}, {}));
    SurveyTracking output(std::move(appending));
    test_support::handOver(output, {"SPUR.KUV", 3, 6, 259000.0, 5930000.0});
    output.fileStarted("HALF.KUV");
    output.takeLine(0.0f, std::vector<SurveyPoint>(5, SurveyPoint{1, 1.0f, 0.0, 0.0, 259000.0, 5931000.0}));
    // The run stops here: its outputs are destroyed unfinished.
  }
  EXPECT_EQ(dir.read("ARCHIVE.gpkg"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);

  // The writer's own failure is a stop too: the working copy is not the run's CRS's.
  const auto other = test_support::crsOf(gis, "EPSG:7855");
  auto appending = std::make_unique<AppendingSink>();
  std::string problem;
  ASSERT_TRUE(appending->open(dir.file("ARCHIVE.gpkg"), problem)) << problem;
  try {
    appending->attach(gis.library().appendingSink(appending->workingPath(), "ARCHIVE.gpkg", other.get(), Provenance{}, {}));
    ADD_FAILURE() << "appended in another CRS";
  } catch (const Stop& stop) {
    EXPECT_EQ(std::string(stop.what()).rfind("ARCHIVE.gpkg: its CRS (GDA94 / MGA zone 55) is not the run's", 0), 0u)
        << stop.what();
  }
  appending.reset();
  EXPECT_EQ(dir.read("ARCHIVE.gpkg"), before);
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()), {}), 1);
}

}  // namespace
}  // namespace karven
