#pragma once
// Generated surveys written through the GIS module into a GeoPackage, new or
// appended to, as a run hands them over: what the tests of the layer of
// surveys and of appending start from.
#include <memory>
#include <string>
#include <vector>

#include "gis/gis_loader.h"
#include "outputs/survey_table.h"

namespace karven::test_support {

// A survey of parallel north-south lines every 50 m from (x0, y0), a reading
// every 20 m on each; a skipped one is never started.
struct TestSurvey {
  std::string file;
  int lines = 0;
  int readings = 0;
  double x0 = 0.0;
  double y0 = 0.0;
  SurveyStatus status = SurveyStatus::converted;
};

// Its points, lines and record (its SHA-256 made from its name) handed over.
void handOver(SurveyOutput& output, const TestSurvey& survey);

// The CRS of a definition PROJ knows; the test fails without one.
std::unique_ptr<Crs> crsOf(GisLoader& gis, const std::string& definition);

// A new GeoPackage of the surveys at path, in crs (null: none).
void writeGeoPackage(GisLoader& gis, const std::string& path, const Crs* crs, const std::vector<TestSurvey>& surveys);

// The surveys appended to the GeoPackage at path, through a working copy.
void appendToGeoPackage(GisLoader& gis, const std::string& path, const Crs* crs,
                        const std::vector<TestSurvey>& surveys);

// A survey's made-up SHA-256.
std::string sha256Of(const TestSurvey& survey);

}  // namespace karven::test_support
