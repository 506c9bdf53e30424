#pragma once
// The PROJ module as karven-convert loads it, the demo survey RIDGE.KUV
// placed on its sheet, and PROJ's own command-line tools to check against.
#include <array>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/map_bounds.h"
#include "gis/gis_library.h"

namespace karven::test_support {

GisLibrary& gisLibrary();
// The CRS, or a failed test naming why not.
std::unique_ptr<Crs> crsOf(std::string_view definition);

// A tool found on PATH (cs2cs, cct, projinfo): its standard output.
std::string client(const std::vector<std::string>& args, const std::string& input = "");
// The numbers on each line of a tool's output that has any; "*" and other words skipped.
std::vector<std::vector<double>> numbersOf(const std::string& text);

// RIDGE.KUV's header places the sheet 0 to 1000 by 0 to 2000 on AGD66 / AMG
// zone 55: its outline's bounds, and points every 50 m over it.
struct PlacedSurvey {
  MapBounds bounds;
  std::vector<SurveyPoint> points;
};
PlacedSurvey ridgeSurvey();

// The points' map positions moved by the operation.
std::vector<SurveyPoint> moved(Transformation& operation, std::vector<SurveyPoint> points);
// Every position the same to the bit.
bool sameBits(const std::vector<SurveyPoint>& a, const std::vector<SurveyPoint>& b);
// "E N 0 0" a line, in full precision: cct's four coordinates, height and time naught.
std::string positionsText(const std::vector<SurveyPoint>& points);

// projinfo's search as the module searches: the candidates for the bbox
// (west,south,east,north), best first, each as "name" and its PROJ string.
struct ProjinfoCandidate {
  std::string name;
  std::string pipeline;
};
std::vector<ProjinfoCandidate> projinfoCandidates(const std::string& source, const std::string& target,
                                                  const std::string& bbox);
// The area's bounds as --bbox takes them, to the last digit.
std::string bboxText(double west, double south, double east, double north);

}  // namespace karven::test_support
