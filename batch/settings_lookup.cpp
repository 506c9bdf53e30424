// A survey file's row of the settings table, found by its name, and the
// command line's settings with the row's laid over them.
#include <fnmatch.h>

#include <string>

#include "batch/arguments.h"
#include "batch/settings_table.h"
#include "platform/file_access.h"
#include "records/control_bytes.h"

namespace karven {

namespace {

// A name as the host opens it (DOS form undone), with no leading "./": the
// form the row and the survey name are compared in.
std::string comparable(std::string_view name) {
  std::string path = platform::hostPath(name);
  std::size_t start = 0;
  while (path.compare(start, 2, "./") == 0) {
    start += 2;
    while (start < path.size() && path[start] == '/') ++start;
  }
  return path.substr(start);
}

// "/" is never matched by a wildcard, letters match in either case (a name
// finds its file under any letter case, so both spellings name one file),
// and "\" is a directory separator, not an escape.
bool matches(const std::string& pattern, const std::string& name) {
  return fnmatch(pattern.c_str(), name.c_str(), FNM_PATHNAME | FNM_NOESCAPE | FNM_CASEFOLD) == 0;
}

bool rowNames(const SettingsRow& row, const std::string& survey) {
  std::string pattern = comparable(row.file);
  const std::size_t slash = survey.rfind('/');
  const std::string own = slash == std::string::npos ? survey : survey.substr(slash + 1);
  const auto namesIt = [&](const std::string& p) {
    return matches(p, survey) || (p.find('/') == std::string::npos && matches(p, own));
  };
  if (namesIt(pattern)) return true;
  // A name is written as on the command line: HILL1 is HILL1.KUV too.
  if (pattern.find_first_of("*?[") != std::string::npos) return false;
  const std::string withExtension = withDefaultExtension(pattern, ".KUV");
  return withExtension != pattern && namesIt(withExtension);
}

}  // namespace

const SettingsRow* rowFor(const SettingsTable& table, std::string_view survey) {
  const std::string name = comparable(survey);
  for (const SettingsRow& row : table.rows) {
    if (rowNames(row, name)) return &row;
  }
  return nullptr;
}

FileSettings settingsFor(const SettingsTable& table, std::string_view survey, const GivenSettings& commandLine) {
  FileSettings result;
  const SettingsRow* const row = rowFor(table, survey);
  const GivenSettings none;
  const GivenSettings& cells = row != nullptr ? row->given : none;
  if (row != nullptr) result.line = row->line;

  const auto either = [](const auto& cell, const auto& given) { return cell ? cell : given; };
  const std::optional<AmgDatum> datum = either(cells.datum, commandLine.datum);
  const std::optional<std::int32_t> zone = either(cells.zone, commandLine.zone);
  if (datum && zone) result.settings.grid = AmgGrid{*datum, *zone};
  if (datum.has_value() != zone.has_value()) {
    const std::string from = (datum ? cells.datum.has_value() : cells.zone.has_value())
                                 ? "line " + std::to_string(row->line) + " of " + withControlBytesEscaped(table.name)
                                 : (datum ? "--datum" : "--zone");
    result.refusal = withControlBytesEscaped(survey) +
                     (datum ? ": the settings give a datum but no zone (" + std::string(datumName(*datum))
                            : ": the settings give a zone but no datum (zone " + std::to_string(*zone)) +
                     " from " + from + ")";
  }

  HeaderAdjustment& adjustment = result.settings.adjustment;
  adjustment.originEasting = either(cells.originEasting, commandLine.originEasting);
  adjustment.originNorthing = either(cells.originNorthing, commandLine.originNorthing);
  adjustment.bearing = either(cells.bearing, commandLine.bearing);
  adjustment.eastingAdd = either(cells.eastingAdd, commandLine.eastingAdd).value_or(0.0);
  adjustment.northingAdd = either(cells.northingAdd, commandLine.northingAdd).value_or(0.0);
  adjustment.bearingCorrection = either(cells.bearingCorrection, commandLine.bearingCorrection).value_or(0.0);
  return result;
}

}  // namespace karven
