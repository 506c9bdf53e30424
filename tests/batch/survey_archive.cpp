// Generated surveys handed to the GIS module's vector outputs.
#include "tests/batch/survey_archive.h"

#include <gtest/gtest.h>

#include <functional>

#include "outputs/appending_sink.h"
#include "outputs/survey_tracking.h"

namespace karven::test_support {

namespace {

void ignoreNote(std::string_view) {}

}  // namespace

std::string sha256Of(const TestSurvey& survey) {
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016zx", std::hash<std::string>{}(survey.file));
  return std::string(hex) + std::string(48, '0');
}

void handOver(SurveyOutput& output, const TestSurvey& survey) {
  SurveyRecord record;
  record.file = survey.file;
  record.sha256 = sha256Of(survey);
  record.status = survey.status;
  if (survey.status != SurveyStatus::skipped) {
    output.fileStarted(survey.file);
    for (int i = 0; i < survey.lines; ++i) {
      std::vector<SurveyPoint> points;
      for (int j = 0; j < survey.readings; ++j) {
        points.push_back({j + 1, 57000.5f + static_cast<float>(j), 50.0 * i, 20.0 * j, survey.x0 + 50.0 * i,
                          survey.y0 + 20.0 * j});
      }
      output.takeLine(50.0f * static_cast<float>(i), points);
    }
    output.fileEnded();
    record.lines = survey.lines;
    record.readings = static_cast<std::int64_t>(survey.lines) * survey.readings;
    record.points = record.readings;
  } else {
    record.reason = "File cannot be read - No such file or directory";
  }
  output.surveyEnded(record);
}

std::unique_ptr<Crs> crsOf(GisLoader& gis, const std::string& definition) {
  std::string reason;
  std::unique_ptr<Crs> crs = gis.library().crs(definition, reason);
  EXPECT_TRUE(crs) << definition << ": " << reason;
  return crs;
}

void writeGeoPackage(GisLoader& gis, const std::string& path, const Crs* crs, const std::vector<TestSurvey>& surveys) {
  const auto format = gis.library().vectorFormat("GPKG");
  ASSERT_TRUE(format);
  SurveyTracking output(gis.library().vectorSink(*format, path, path, crs, Provenance{}, ignoreNote));
  for (const TestSurvey& survey : surveys) handOver(output, survey);
  output.finish();
}

void appendToGeoPackage(GisLoader& gis, const std::string& path, const Crs* crs,
                        const std::vector<TestSurvey>& surveys) {
  auto appending = std::make_unique<AppendingSink>();
  std::string problem;
  ASSERT_TRUE(appending->open(path, problem)) << problem;
  appending->attach(gis.library().appendingSink(appending->workingPath(), path, crs, Provenance{}, ignoreNote));
  SurveyTracking output(std::move(appending));
  for (const TestSurvey& survey : surveys) handOver(output, survey);
  output.finish();
}

}  // namespace karven::test_support
