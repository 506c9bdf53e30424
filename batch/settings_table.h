#pragma once
// The table of per-file settings (--settings FILE.csv): one row per survey
// file or pattern of names, read from CSV, and the settings it gives a file.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "batch/run_plan.h"
#include "geodesy/amg_grid.h"

namespace karven {

// The settings a row gives, or the command line: one left out is taken from
// elsewhere.
struct GivenSettings {
  std::optional<AmgDatum> datum;
  std::optional<std::int32_t> zone;
  std::optional<double> originEasting;
  std::optional<double> originNorthing;
  std::optional<double> bearing;
  std::optional<double> eastingAdd;
  std::optional<double> northingAdd;
  std::optional<double> bearingCorrection;

  bool operator==(const GivenSettings&) const = default;
};

// All the settings gives, the grid's datum and zone when it names one.
GivenSettings givenBy(const SurveySettings& settings);

struct SettingsRow {
  std::int32_t line = 0;  // where the row starts in the file
  std::string file;       // a survey file's name or a pattern, as written
  GivenSettings given;    // its non-empty cells

  bool operator==(const SettingsRow&) const = default;
};

struct SettingsTable {
  std::string name;  // as given: the messages name the file by it
  std::vector<SettingsRow> rows;
};

// The table, or none with the one-line reason in error: a file that does not
// open (the system's reason), or the first cell, row or column refused, by
// its line and column.
std::optional<SettingsTable> readSettingsTable(std::string_view name, std::string& error);
// The same from the file's text, the file named by name.
std::optional<SettingsTable> settingsTableFromText(std::string_view name, std::string_view text, std::string& error);

// The first row naming the survey file, by its name as given or listed; null
// when none does.
const SettingsRow* rowFor(const SettingsTable& table, std::string_view survey);

// A survey file's settings: the command line's, each replaced by the matching
// row's cell when it has one.
struct FileSettings {
  SurveySettings settings;
  std::int32_t line = 0;  // of the row that matched; 0 when none did
  // Not empty when the file ends with a datum and no zone, or a zone and no
  // datum: the one-line refusal, naming the file and where the one came from.
  std::string refusal;
};

FileSettings settingsFor(const SettingsTable& table, std::string_view survey, const GivenSettings& commandLine);

inline FileSettings settingsFor(const SettingsTable& table, std::string_view survey,
                                const SurveySettings& commandLine) {
  return settingsFor(table, survey, givenBy(commandLine));
}

}  // namespace karven
