// Building the run plan: each check and refusal in the order a run meets them.
#include "batch/run_planning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <thread>

#include "batch/plan_steps.h"
#include "convert/messages.h"
#include "convert/survey_extent.h"
#include "gridding/grid_cell.h"
#include "picture/picture_loader.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven {

namespace {

// GDAL's own CSV driver goes by the name the tool's CSV has taken.
std::string formatList(GisLibrary& library) {
  std::string list = std::string(kXyzFormat) + ", " + std::string(kCsvFormat);
  for (const std::string& name : library.vectorFormats()) {
    if (!equalsIgnoringCase(name, kXyzFormat) && !equalsIgnoringCase(name, kCsvFormat)) list.append(", ").append(name);
  }
  return list;
}


// The outputs' names and formats, and the format's driver; false after the refusal.
bool planOutputs(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  plan.commandLine = arguments.commandLine;
  plan.output.name = arguments.output;
  if (arguments.isXyz()) {
    plan.output.kind = OutputKind::listing;
    plan.output.format = kXyzFormat;
  } else if (arguments.isCsv()) {
    plan.output.kind = OutputKind::csv;
    plan.output.format = kCsvFormat;
  } else {
    plan.vector = gis.library().vectorFormat(arguments.format);
    if (!plan.vector) {
      progress.diagnostic("unknown format \"" + arguments.format + "\"; the formats are " + formatList(gis.library()));
      return false;
    }
    plan.output.kind = OutputKind::vector;
    plan.output.format = plan.vector->driver;
    plan.output.name = withDefaultExtension(arguments.output, plan.vector->extension);
  }
  if (!arguments.pictureFile.empty()) {
    const std::string_view name = arguments.pictureFile;
    plan.picture = PlannedOutput{OutputKind::picture, arguments.pictureFile,
                                 std::string(name.substr(name.size() - 3))};
    std::transform(plan.picture->format.begin(), plan.picture->format.end(), plan.picture->format.begin(), lowerAscii);
    plan.pictureWidth = arguments.pictureWidth;
    plan.pictureHeight = arguments.pictureHeight;
    plan.pictureMapOnly = arguments.pictureMapOnly;
    plan.picturePoints = arguments.picturePoints;
    plan.pictureShade = arguments.pictureShade;
  }
  if (!arguments.gridFile.empty()) {
    // GDAL writes the grid: its CRSs are made by the same module.
    gis.expectGdal();
    plan.grid = PlannedOutput{OutputKind::grid, arguments.gridFile, "GeoTIFF"};
    plan.cell = arguments.cell;
    plan.gridMethod = arguments.gridMethod;
    plan.tension = arguments.tension;
  }
  return true;
}

// The CRSs the run needs: each grid's AMG zone, when an output carries it or
// the points are moved from it, and the target; false after the one-line refusal.
bool readCrs(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  // A PNG picture carries its CRS in the file beside it, a CSV in its .prj.
  const bool forOutput = plan.vector.has_value() || plan.grid.has_value() || plan.output.kind == OutputKind::csv ||
                         (plan.picture && plan.picture->format == "png");
  const bool toTarget = !arguments.targetCrs.empty();
  std::string reason;
  for (PlannedGrid& grid : plan.grids) {
    if (!grid.grid || grid.crs || (!toTarget && !forOutput)) continue;
    grid.crs = gis.proj().amgCrs(*grid.grid, reason);
    if (!grid.crs) {
      progress.diagnostic(reason);
      return false;
    }
  }
  if (!toTarget || plan.target ||
      std::none_of(plan.grids.begin(), plan.grids.end(), [](const PlannedGrid& g) { return g.crs != nullptr; })) {
    return true;
  }
  plan.target = gis.proj().crs(arguments.targetCrs, reason);
  if (!plan.target) {
    progress.diagnostic("--to " + arguments.targetCrs + ": " + reason);
    return false;
  }
  return true;
}


// The cells of the grid: whole multiples of the cell size that cover the sheets.
bool frameGrid(const BatchArguments& arguments, BatchProgress& progress, RunPlan& plan) {
  if (!plan.grid) return true;
  const Crs* crs = plan.outputCrs();
  std::string reason;
  std::optional<RasterFrame> frame = gridFrameOver(plan.bounds, plan.cell, crs != nullptr && crs->columns().degrees, reason);
  if (!frame) {
    progress.diagnostic(reason);
    return false;
  }
  plan.gridFrame = *frame;
  if (arguments.blank) {
    plan.blankDistance = distanceOver(plan.bounds, *arguments.blank, crs != nullptr && crs->columns().degrees,
                                      "--blank", reason);
    if (!plan.blankDistance) {
      progress.diagnostic(reason);
      return false;
    }
  }
  return true;
}

}  // namespace

std::string accuracyText(double metres) {
  if (metres < 0.0) return "accuracy unknown";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, metres).ptr;
  return "accuracy " + std::string(text, end) + " m";
}

std::size_t gridOf(RunPlan& plan, const std::optional<AmgGrid>& grid) {
  for (std::size_t i = 0; i < plan.grids.size(); ++i) {
    const std::optional<AmgGrid>& known = plan.grids[i].grid;
    if (known.has_value() == grid.has_value() &&
        (!grid || (known->datum == grid->datum && known->zone == grid->zone))) {
      return i;
    }
  }
  plan.grids.push_back(PlannedGrid{grid, {}});
  return plan.grids.size() - 1;
}

GivenSettings settingsFromOptions(const BatchArguments& arguments) {
  GivenSettings given;
  given.datum = arguments.datum;
  given.zone = arguments.zone;
  given.bearingCorrection = arguments.bearingCorrection;
  given.eastingAdd = arguments.eastingAdd;
  given.northingAdd = arguments.northingAdd;
  return given;
}

std::optional<int> planRun(const BatchArguments& arguments, GisLoader& gis, SurveyHeader& header,
                           BatchProgress& progress, RunPlan& plan) {
  plan.sheetGiven = arguments.sheetGiven;
  plan.sheet = arguments.sheetGiven ? arguments.sheet : unboundedSheet();
  plan.sheetText = arguments.sheetText;
  // The listing takes every second reading; the other formats every one, unless asked.
  plan.everySecondReading = arguments.isXyz() || arguments.everySecondReading;
  plan.keepGoing = arguments.keepGoing;
  plan.entries = arguments.inputNames;
  plan.allowBallpark = arguments.allowBallpark;
  plan.threads = arguments.threads != 0
                     ? arguments.threads
                     : static_cast<std::int32_t>(std::max(std::thread::hardware_concurrency(), 1u));
  if (!planOutputs(arguments, gis, progress, plan) || !checkOutputExtensions(gis, progress, plan) ||
      !checkOutputNames(plan, progress)) {
    return kExitStopped;
  }
  SettingsTable table;
  if (!arguments.settingsFile.empty()) {
    std::string error;
    std::optional<SettingsTable> read = readSettingsTable(arguments.settingsFile, error);
    if (!read) {
      progress.diagnostic(error);
      return kExitStopped;
    }
    table = std::move(*read);
    plan.settingsTable = arguments.settingsFile;
  }
  // The grids the settings name are known before the files are read, so
  // that a CRS PROJ refuses is said before any input is.
  gridOf(plan, arguments.grid);
  for (const SettingsRow& row : table.rows) {
    const std::optional<AmgDatum> datum = row.given.datum ? row.given.datum : arguments.datum;
    const std::optional<std::int32_t> zone = row.given.zone ? row.given.zone : arguments.zone;
    if (datum && zone) gridOf(plan, AmgGrid{*datum, *zone});
  }
  if (!readCrs(arguments, gis, progress, plan)) return kExitStopped;
  if (!planInputs(arguments, table, header, progress, plan)) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  // Every grid the files are on has its CRS where one is needed.
  if (!readCrs(arguments, gis, progress, plan)) return kExitStopped;
  if (const std::optional<int> ended = checkZones(gis, progress, plan)) return ended;
  if (!chooseOperations(arguments, gis, progress, plan) || !frameGrid(arguments, progress, plan)) return kExitStopped;
  if (arguments.append) {
    if (const std::optional<int> ended = planAppend(arguments, gis, progress, plan)) return ended;
  }
  if (plan.picture) plan.pictureModule = findPictureModule();
  return std::nullopt;
}

}  // namespace karven
