// The run plan's reading for a person: what --plan prints.
#include "batch/run_plan.h"

#include <algorithm>
#include <charconv>
#include <utility>

#include "outputs/companion_names.h"
#include "outputs/csv_sink.h"
#include "outputs/csv_survey_table.h"
#include "platform/file_access.h"
#include "records/control_bytes.h"

namespace karven {

namespace {

// Shortest, without an exponent: 5000000 as the user wrote it.
std::string number(double value) {
  char text[400];
  const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed).ptr;
  return std::string(text, end);
}

std::string accuracyText(double metres) {
  return metres < 0.0 ? "accuracy unknown" : "accuracy " + number(metres) + " m";
}

std::string cellText(const RasterFrame& frame) {
  if (frame.cellWidth == frame.cellHeight) return number(frame.cellWidth);
  return number(frame.cellWidth) + " by " + number(frame.cellHeight);
}

std::string gridMethodText(const RunPlan& plan) {
  if (plan.gridMethod == GridMethod::mean) return "the mean of the points in each cell";
  char tension[32];
  const auto end = std::to_chars(tension, tension + sizeof tension, plan.tension).ptr;
  std::string text = "a surface of tension " + std::string(tension, end) + ", no data beyond ";
  if (!plan.blankDistance) return text + "a little over half the lines' spacing";
  const auto blankEnd = std::to_chars(tension, tension + sizeof tension, *plan.blankDistance).ptr;
  return text + std::string(tension, blankEnd) + " from the data";
}

std::string gridText(const PlannedGrid& grid) {
  if (!grid.grid) return "grid as the header gives it (no --datum and --zone)";
  return std::string(datumName(grid.grid->datum)) + " AMG zone " + std::to_string(grid.grid->zone);
}

std::string surveyLine(const RunPlan& plan, const PlannedSurvey& survey) {
  const PlannedGrid& grid = plan.grids[survey.grid];
  std::string line = withControlBytesEscaped(survey.name) + ": " + withControlBytesEscaped(survey.path);
  if (!survey.listedIn.empty()) line += " (listed in " + withControlBytesEscaped(survey.listedIn) + ")";
  line += "; " + gridText(grid);
  const HeaderAdjustment& adjustment = survey.settings.adjustment;
  if (adjustment.originEasting) line += "; origin easting " + number(*adjustment.originEasting);
  if (adjustment.originNorthing) line += "; origin northing " + number(*adjustment.originNorthing);
  if (adjustment.bearing) line += "; bearing " + number(*adjustment.bearing) + " deg";
  if (adjustment.eastingAdd != 0.0) line += "; easting add " + number(adjustment.eastingAdd);
  if (adjustment.northingAdd != 0.0) line += "; northing add " + number(adjustment.northingAdd);
  line += "; bearing correction " + number(adjustment.bearingCorrection) + " deg";
  if (survey.settingsLine > 0) {
    line += "; settings from line " + std::to_string(survey.settingsLine) + " of " +
            withControlBytesEscaped(plan.settingsTable);
  }
  if (plan.target) {
    line += "; to " + plan.target->name();
    const auto known = std::find_if(plan.operations.begin(), plan.operations.end(),
                                    [&](const auto& operation) { return operation.get() == survey.operation; });
    if (known != plan.operations.end()) {
      line += " by operation " + std::to_string(known - plan.operations.begin() + 1) + ", " +
              survey.operation->name();
    }
  }
  return line;
}

// A name that is taken already is said now: the run would refuse it.
std::string outputLine(const PlannedOutput& output, const char* what, const std::string& details) {
  std::string line = std::string(what) + " " + withControlBytesEscaped(output.name) + " (" + output.format + ")";
  line += details;
  if (platform::nameIsTaken(output.name)) line += ", exists already: the run would refuse it";
  // The CSV's files beside it are listed after it.
  if (output.kind == OutputKind::csv) return line;
  for (const std::string& companion : companionNames(output.format, output.name)) {
    if (platform::nameIsTaken(companion)) {
      line += "; " + withControlBytesEscaped(companion) + " beside it exists already: the run would refuse it";
    }
  }
  return line;
}

}  // namespace

std::string describeOperation(const Transformation& operation) {
  return operation.name() + ", " + accuracyText(operation.accuracy()) + ", area of use " + operation.areaOfUse();
}

const Crs* RunPlan::outputCrs() const {
  if (target) return target.get();
  if (surveys.empty()) return grids.size() == 1 ? grids.front().crs.get() : nullptr;
  // One AMG zone for every file, or none that all share.
  const std::size_t first = surveys.front().grid;
  for (const PlannedSurvey& survey : surveys) {
    if (survey.grid != first) return nullptr;
  }
  return grids[first].crs.get();
}

std::string describePlan(const RunPlan& plan) {
  std::string text;
  const auto add = [&text](const std::string& line) { text.append(line).push_back('\n'); };
  add("survey files: " + std::to_string(plan.surveys.size()));
  for (const PlannedSurvey& survey : plan.surveys) add("  " + surveyLine(plan, survey));
  // Going on past them, the inputs the run will leave out, and why.
  if (!plan.skipped.empty()) add("skipped: " + std::to_string(plan.skipped.size()));
  for (const RunPlan::Skipped& skipped : plan.skipped) add("  " + withControlBytesEscaped(skipped.refusal));
  // Each operation once, with the text --operation takes to make it again.
  for (std::size_t i = 0; i < plan.operations.size(); ++i) {
    const Transformation& operation = *plan.operations[i];
    add("operation " + std::to_string(i + 1) + ": " + describeOperation(operation));
    add("  --operation '" + operation.definition() + "'");
  }
  const Crs* crs = plan.outputCrs();
  std::string coordinates = crs != nullptr ? ", CRS " + crs->name() : std::string(", no CRS");
  if (plan.output.kind == OutputKind::listing && !plan.transforms()) coordinates = ", on AMG as the headers give it";
  // After the CSV's own word on its name, so that each note follows the file it is about.
  std::string besidesText;
  if (plan.output.kind == OutputKind::csv) {
    const std::pair<std::string, std::string> besides[] = {
        {"its table of surveys", surveysTableName(plan.output.name)},
        {"its column types", besideCsvName(plan.output.name, ".csvt")},
        {"its CRS", crs != nullptr ? besideCsvName(plan.output.name, ".prj") : std::string()}};
    for (const auto& [what, name] : besides) {
      if (name.empty()) continue;
      besidesText += "; " + what + " " + withControlBytesEscaped(name);
      if (platform::nameIsTaken(name)) besidesText += ", exists already: the run would refuse it";
    }
    // Claimed without a CRS to write too.
    const std::string prj = besideCsvName(plan.output.name, ".prj");
    if (crs == nullptr && platform::nameIsTaken(prj)) {
      besidesText += "; " + withControlBytesEscaped(prj) + " beside it exists already: the run would refuse it";
    }
  }
  if (plan.appending) {
    add("output " + withControlBytesEscaped(plan.output.name) + " (" + plan.output.format + "), appended to: " +
        std::to_string(plan.surveysThere) + (plan.surveysThere == 1 ? " survey" : " surveys") + " in it" +
        coordinates + besidesText);
  } else {
    add(outputLine(plan.output, "output", coordinates) + besidesText);
  }
  if (plan.picture) {
    const std::string drawn = plan.picturePoints ? ", the points' picture" : plan.pictureShade ? ", hill-shaded" : "";
    add(outputLine(*plan.picture, "picture",
                   drawn + (plan.pictureMapOnly ? ", the map alone, at most " : ", ") +
                       std::to_string(plan.pictureWidth) + " pixels wide, " +
                       (plan.pictureHeight > 0 ? std::to_string(plan.pictureHeight) + " high"
                                               : std::string("as high as the map needs"))));
  }
  if (plan.grid) {
    add(outputLine(*plan.grid, "grid",
                   ", cells of " + cellText(plan.gridFrame) + ", " + std::to_string(plan.gridFrame.columns) + " by " +
                       std::to_string(plan.gridFrame.rows) + " cells, " + gridMethodText(plan)));
  }
  add(plan.sheetGiven ? "sheet: " + withControlBytesEscaped(plan.sheetText)
                      : std::string("sheet: none, every reading of every line"));
  add(std::string("readings: ") + (plan.everySecondReading ? "every second" : "every one"));
  add("threads: " + std::to_string(plan.threads));
  return text;
}

}  // namespace karven
