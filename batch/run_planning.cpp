// Building the run plan: each check and refusal in the order a run meets them.
#include "batch/run_planning.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <thread>

#include "batch/checks.h"
#include "convert/messages.h"
#include "convert/survey_extent.h"
#include "outputs/existing_output.h"
#include "outputs/file_sha256.h"
#include "outputs/working_copy.h"
#include "geodesy/sheet_outline.h"
#include "picture/picture_loader.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven {

namespace {

// A grid larger than this a side is refused: a cell size meant in other units.
constexpr double kLargestGrid = 20000.0;

// GDAL's own CSV driver goes by the name the tool's CSV has taken.
std::string formatList(GisLibrary& library) {
  std::string list = std::string(kXyzFormat) + ", " + std::string(kCsvFormat);
  for (const std::string& name : library.vectorFormats()) {
    if (!equalsIgnoringCase(name, kXyzFormat) && !equalsIgnoringCase(name, kCsvFormat)) list.append(", ").append(name);
  }
  return list;
}

std::string accuracyText(double metres) {
  if (metres < 0.0) return "accuracy unknown";
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, metres).ptr;
  return "accuracy " + std::string(text, end) + " m";
}

// The outputs' names and formats, and the format's driver; false after the refusal.
bool planOutputs(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  plan.formatNamed = arguments.formatGiven;
  plan.output.name = arguments.output;
  if (arguments.isXyz()) {
    plan.output.kind = OutputKind::listing;
    plan.output.format = kXyzFormat;
    plan.listingName = arguments.outputName;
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
  }
  if (!arguments.gridFile.empty()) {
    plan.grid = PlannedOutput{OutputKind::grid, arguments.gridFile, "GeoTIFF"};
    plan.cell = arguments.cell;
  }
  return true;
}

// The CRSs the run needs: each grid's AMG zone, when an output carries it or
// the points are moved from it, and the target; false after the one-line refusal.
bool readCrs(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  const bool forOutput = plan.vector.has_value() || plan.grid.has_value();
  const bool toTarget = !arguments.targetCrs.empty();
  std::string reason;
  for (PlannedGrid& grid : plan.grids) {
    if (!grid.grid || grid.crs || (!toTarget && !forOutput)) continue;
    grid.crs = gis.library().amgCrs(*grid.grid, reason);
    if (!grid.crs) {
      progress.diagnostic(reason);
      return false;
    }
  }
  if (!toTarget || plan.target ||
      std::none_of(plan.grids.begin(), plan.grids.end(), [](const PlannedGrid& g) { return g.crs != nullptr; })) {
    return true;
  }
  plan.target = gis.library().crs(arguments.targetCrs, reason);
  if (!plan.target) {
    progress.diagnostic("--to " + arguments.targetCrs + ": " + reason);
    return false;
  }
  return true;
}

// The grid a survey file's settings place it on, added when new.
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

// Every input checked before anything is written; each survey file it
// names planned, its sheet placed as its points will be.
bool planInputs(const BatchArguments& arguments, const SettingsTable& table, SurveyHeader& header,
                BatchProgress& progress, RunPlan& plan) {
  const GivenSettings commandLine = settingsFromOptions(arguments);
  std::vector<std::pair<std::string, std::string>> refusals;  // the file's name, and what is said
  const HeaderVisit visit = [&](const SurveyVisit& found) {
    PlannedSurvey survey;
    survey.name = std::string(found.name);
    survey.path = std::string(found.path);
    survey.listedIn = std::string(found.listedIn);
    survey.header = found.header;
    FileSettings settings = settingsFor(table, survey.name, commandLine);
    if (!settings.refusal.empty()) {
      refusals.emplace_back(survey.name, std::move(settings.refusal));
      return;
    }
    survey.settings = settings.settings;
    survey.settingsLine = settings.line;
    survey.grid = gridOf(plan, survey.settings.grid);
    SurveyHeader placed = found.header;
    survey.settings.adjustment.apply(placed);
    if (found.headerOnly) {
      // Nothing to place: converted only to be said so.
    } else if (plan.sheetGiven) {
      survey.sheet = placeSheet(plan.sheet, placed);
    } else if (const std::optional<MapSheet> extent = localExtentOf(survey.path)) {
      survey.sheet = placeSheet(*extent, placed);
    }
    plan.surveys.push_back(std::move(survey));
  };
  // A file the settings cannot place is refused as an input is.
  const auto sayRefusals = [&](bool skipping) {
    for (auto& [name, refusal] : refusals) {
      progress.diagnostic(skipping ? refusal + "; skipped" : refusal);
      if (skipping) plan.skipped.push_back({std::move(name), std::move(refusal)});
    }
    const bool any = !refusals.empty();
    refusals.clear();
    return !any;
  };
  if (!plan.keepGoing) {
    const bool accepted = checkInputs(plan.entries, header, progress, visit);
    return sayRefusals(false) && accepted;
  }
  // Going on, a refused input is skipped with its reason; a refused list
  // with the files it named before its fault, as the list is what was refused.
  for (const FileName& entry : plan.entries) {
    const std::size_t before = plan.surveys.size();
    std::string refused = inputRefusal(entry, header, visit);
    sayRefusals(true);
    if (refused.empty()) continue;
    plan.surveys.resize(before);
    progress.diagnostic(refused + "; skipped");
    plan.skipped.push_back({std::string(entry.trimmed()), std::move(refused)});
  }
  return true;
}

// The operation PROJ chooses for each survey file's own area, shared by the
// files whose grid and area are the same, each reported once; false after a refusal.
bool chooseOperations(GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  struct Chosen {
    std::size_t grid;
    MapBounds area;
    Transformation* operation;
  };
  std::vector<Chosen> chosen;
  const auto sameArea = [](const MapBounds& a, const MapBounds& b) {
    return a.empty == b.empty && a.minEasting == b.minEasting && a.minNorthing == b.minNorthing &&
           a.maxEasting == b.maxEasting && a.maxNorthing == b.maxNorthing;
  };
  std::vector<PlannedSurvey> kept;
  for (PlannedSurvey& survey : plan.surveys) {
    // The outline on the map grid, before any transformation, passes through
    // the sheet's corners: its bounds are the area of interest.
    survey.area = {};
    for (const MapPosition& position : survey.sheet) survey.area.add(position.x, position.y);
    const PlannedGrid& grid = plan.grids[survey.grid];
    std::vector<MapPosition> sheet = survey.sheet;
    if (plan.target && !grid.grid) {
      const std::string refusal = survey.name +
                                  ": no datum and zone to move it from into --to: give --datum and --zone, or a row "
                                  "of the settings table";
      if (!plan.keepGoing) {
        progress.diagnostic(refusal);
        return false;
      }
      progress.diagnostic(refusal + "; skipped");
      plan.skipped.push_back({survey.name, refusal});
      continue;
    }
    // A file with no line to place has no points to move.
    if (plan.target && grid.crs && !survey.sheet.empty()) {
      const auto known = std::find_if(chosen.begin(), chosen.end(), [&](const Chosen& c) {
        return c.grid == survey.grid && sameArea(c.area, survey.area);
      });
      if (known != chosen.end()) {
        survey.operation = known->operation;
      } else {
        std::string reason;
        std::unique_ptr<Transformation> operation =
            gis.library().transformation(*grid.crs, *plan.target, survey.area, reason);
        if (!operation) {
          progress.diagnostic(reason);
          return false;
        }
        const std::string route = grid.crs->name() + " to " + plan.target->name();
        if (operation->isBallpark() && !plan.allowBallpark) {
          const std::string refusal =
              "the only transformation from " + route +
              " for this survey's area is a ballpark one, without a real datum shift: hundreds of metres off. "
              "Install the grid files that cover the area (projsync --bbox, or the proj-data package) or choose "
              "another --to; --allow-ballpark accepts it";
          if (!plan.keepGoing) {
            progress.diagnostic(refusal);
            return false;
          }
          // Going on, only this file is left out.
          progress.diagnostic(survey.name + ": " + refusal + "; skipped");
          plan.skipped.push_back({survey.name, survey.name + ": " + refusal});
          continue;
        }
        survey.operation = operation.get();
        chosen.push_back({survey.grid, survey.area, survey.operation});
        // Each operation said once, however many files it moves.
        const bool reported = std::any_of(plan.operations.begin(), plan.operations.end(), [&](const auto& other) {
          return other->name() == survey.operation->name();
        });
        if (!reported) {
          progress.message("Transformation from " + route + ": " + survey.operation->name() + ", " +
                           accuracyText(survey.operation->accuracy()));
        }
        plan.operations.push_back(std::move(operation));
      }
      std::vector<std::vector<MapPosition>> moved{std::move(sheet)};
      transformOutlines(moved, *survey.operation);
      sheet = std::move(moved.front());
    }
    if (!sheet.empty()) addSheetOutline(plan.sheets, std::move(sheet));
    kept.push_back(std::move(survey));
  }
  plan.surveys = std::move(kept);
  addBounds(plan.bounds, plan.sheets);
  return true;
}

// The existing output taken to be added to, and every survey file's content
// looked for in it; the exit status when it is refused, nothing changed.
std::optional<int> planAppend(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress,
                              RunPlan& plan) {
  const std::string& name = plan.output.name;
  if (!plan.vector || !equalsIgnoringCase(plan.vector->driver, "GPKG")) {
    progress.diagnostic("--append adds to a GeoPackage (--format GPKG), not to " + plan.output.format);
    return kExitStopped;
  }
  std::string problem;
  const std::optional<std::string> path = existingFilePath(name, problem);
  if (!path) {
    progress.diagnostic(name + ": " + problem);
    return kExitStopped;
  }
  const std::optional<ExistingOutput> existing =
      gis.library().existingOutput(*path, plan.outputCrs(), problem, [&progress](std::string_view text) {
        progress.diagnostic(text);
      });
  if (!existing) {
    progress.diagnostic(name + ": " + problem);
    return kExitStopped;
  }
  std::vector<PlannedSurvey> kept;
  bool refused = false;
  for (PlannedSurvey& survey : plan.surveys) {
    std::string error;
    std::optional<std::string> sha = sha256OfFile(survey.path, error);
    if (!sha) {
      progress.diagnostic(survey.name + ": " + error);
      return kExitStopped;
    }
    survey.sha256 = std::move(*sha);
    const ExistingSurvey* there = existing->withSha256(survey.sha256);
    if (there != nullptr && !arguments.allowDuplicates) {
      const std::string refusal = survey.name + ": already in " + name + " as survey " + std::to_string(there->id) +
                                  " (" + there->file + "), the same content; --allow-duplicates adds it again";
      if (plan.keepGoing) {
        progress.diagnostic(refusal + "; skipped");
        plan.skipped.push_back({survey.name, refusal});
        continue;
      }
      progress.diagnostic(refusal);
      refused = true;
    }
    kept.push_back(std::move(survey));
  }
  if (refused) {
    progress.message(kAbnormalEndMessage);
    return kExitAbnormal;
  }
  plan.surveys = std::move(kept);
  plan.appending = true;
  plan.surveysThere = existing->surveys.size();
  return std::nullopt;
}

// The cells of the grid: whole multiples of the cell size that cover the sheets.
bool frameGrid(BatchProgress& progress, RunPlan& plan) {
  if (!plan.grid) return true;
  const MapBounds& bounds = plan.bounds;
  const double cell = plan.cell;
  const double west = std::floor(bounds.minEasting / cell) * cell;
  const double south = std::floor(bounds.minNorthing / cell) * cell;
  const double columns = std::floor((bounds.maxEasting - west) / cell) + 1.0;
  const double rows = std::floor((bounds.maxNorthing - south) / cell) + 1.0;
  if (!(columns <= kLargestGrid && rows <= kLargestGrid)) {
    progress.diagnostic("--cell " + std::to_string(cell) + ": the grid over the map sheet would be " +
                        std::to_string(static_cast<long long>(std::min(columns, 1e15))) + " by " +
                        std::to_string(static_cast<long long>(std::min(rows, 1e15))) +
                        " cells; at most 20000 a side");
    return false;
  }
  RasterFrame& frame = plan.gridFrame;
  frame.west = west;
  frame.north = south + rows * cell;
  frame.cellWidth = frame.cellHeight = cell;
  frame.columns = static_cast<std::int32_t>(columns);
  frame.rows = static_cast<std::int32_t>(rows);
  return true;
}

}  // namespace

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
  if (!planOutputs(arguments, gis, progress, plan)) return kExitStopped;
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
  if (!chooseOperations(gis, progress, plan) || !frameGrid(progress, plan)) return kExitStopped;
  if (arguments.append) {
    if (const std::optional<int> ended = planAppend(arguments, gis, progress, plan)) return ended;
  }
  if (plan.picture) plan.pictureModule = findPictureModule();
  return std::nullopt;
}

}  // namespace karven
