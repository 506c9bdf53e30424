#pragma once
// One survey file of a run as the outputs' table of surveys holds it: its
// name and content's SHA-256, its header, how its points were placed, what
// came of it, and its footprint on the map.
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geodesy/amg_grid.h"
#include "geodesy/header_adjustment.h"
#include "geodesy/map_position.h"
#include "survey/survey_header.h"

namespace karven {

enum class SurveyStatus {
  converted,
  faulted,  // converted up to a fault in its lines
  skipped,  // nothing of it converted
};

// The table's words for them.
inline const char* statusWord(SurveyStatus status) {
  switch (status) {
    case SurveyStatus::faulted:
      return "faulted";
    case SurveyStatus::skipped:
      return "skipped";
    case SurveyStatus::converted:
      break;
  }
  return "converted";
}

struct SurveyHeaderTexts {
  std::string location;
  std::string surveyId;
  std::string date;
  std::string operatorName;
  std::string objective;
  std::string flight;
  std::string acquisition;
  std::string recovery;
  std::string acquisitionMode;
  std::string surveyMode;
  std::string baseFile;
  std::string logFile;
};

// Origin easting and northing of the local grid, bearing of local grid north.
struct GridReference {
  double easting = 0.0;
  double northing = 0.0;
  double bearing = 0.0;
};

struct SurveyRecord {
  std::string file;    // the name as given
  std::string sha256;  // lower-case hex; empty when it could not be read
  // The header's, when it was read (a file skipped before may have none).
  std::optional<SurveyHeaderTexts> texts;
  std::optional<double> baseLevel;
  std::optional<std::array<double, 3>> sampleIntervals;
  std::optional<GridReference> writtenReference;  // as the header writes it
  std::optional<GridReference> usedReference;     // after the replacements and adds
  double bearingCorrection = 0.0;
  std::optional<AmgGrid> grid;  // none: the unnamed grid the headers give

  // The operation into the target CRS; empty when the points stay on the map grid.
  std::string operation;
  std::optional<double> accuracy;  // metres, when the operation states one
  std::string areaOfUse;

  std::int64_t lines = 0;     // lines read
  std::int64_t readings = 0;  // readings read
  std::int64_t points = 0;    // points written: the readings inside the sheet
  SurveyStatus status = SurveyStatus::converted;
  std::string reason;  // the fault, or why it was skipped

  // Closed, counter-clockwise, east first; empty when no point was written.
  // The outputs fill it from the points they were given.
  std::vector<MapPosition> footprint;

  // The header's texts (without their trailing blanks) and numbers (as
  // written), and the grid reference as written and as the adjustment makes it.
  void takeHeader(const SurveyHeader& header, const HeaderAdjustment& adjustment);
};

}  // namespace karven
