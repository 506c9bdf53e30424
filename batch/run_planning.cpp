// Building the run plan: each check and refusal in the order a run meets them.
#include "batch/run_planning.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>
#include <charconv>
#include <cmath>
#include <string>
#include <thread>

#include "batch/checks.h"
#include "convert/messages.h"
#include "batch/input_folders.h"
#include "convert/survey_extent.h"
#include "geodesy/grid_reference_place.h"
#include "geodesy/operation_chooser.h"
#include "geodesy/outside_zone_refusal.h"
#include "outputs/existing_output.h"
#include "outputs/file_sha256.h"
#include "outputs/working_copy.h"
#include "geodesy/sheet_outline.h"
#include "picture/picture_loader.h"
#include "platform/file_identity.h"
#include "platform/letter_case.h"
#include "platform/seen_files.h"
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

// A folder's survey files, each checked as an input is, and what of it is
// not converted said: its other files in a line, a folder met again.
void planFolder(const BatchArguments& arguments, const std::string& entry, const std::string& folder,
                SurveyHeader& header, BatchProgress& progress, const HeaderVisit& visit,
                const std::function<void(const std::string&, std::string)>& refuseInput) {
  FolderContents contents;
  if (!readFolder(entry, folder, arguments.recursive, contents)) {
    refuseInput(entry, entry + ": folder cannot be read - " + std::strerror(errno));
    return;
  }
  for (const UnreadableFolder& unreadable : contents.unreadableFolders) {
    refuseInput(unreadable.name, unreadable.name + ": folder cannot be read - " + std::strerror(unreadable.error));
  }
  for (const std::string& again : contents.foldersMetAgain) {
    progress.message(again + ": a folder gone into already, not gone into again");
  }
  if (contents.skipped > 0) progress.message(skippedLine(entry, contents));
  if (contents.surveys.empty()) {
    refuseInput(entry, contents.onlySubfolders
                           ? entry + ": holds only subfolders; --recursive converts the survey files in them"
                           : entry + ": holds no survey file");
    return;
  }
  for (const FolderFile& file : contents.surveys) {
    std::string refused = folderInputRefusal(file.name, file.path, header, visit);
    if (!refused.empty()) refuseInput(file.name, std::move(refused));
  }
}

// In the modern formats a survey file reached twice (named twice, listed and
// named, through a folder and a list, a link) is converted once: files are
// told apart by identity, not by name.
void convertEachFileOnce(BatchProgress& progress, RunPlan& plan) {
  platform::SeenFiles seen;
  std::vector<PlannedSurvey> once;
  for (PlannedSurvey& survey : plan.surveys) {
    const std::string reached = survey.listedIn.empty() ? survey.name : survey.listedIn + "'s " + survey.name;
    const std::optional<platform::FileIdentity> identity = platform::identityOf(survey.path);
    if (identity) {
      if (const std::string* first = seen.meet(*identity, reached)) {
        progress.message(*first + ": reached again (as " + reached + "), converted once");
        continue;
      }
    }
    once.push_back(std::move(survey));
  }
  plan.surveys = std::move(once);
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
  // Each refusal said; going on, the input skipped, a refused list with the
  // files it named before its fault, as the list is what was refused.
  bool accepted = true;
  const auto refuseInput = [&](const std::string& name, std::string refusal) {
    if (!plan.keepGoing) {
      progress.diagnostic(refusal);
      accepted = false;
      return;
    }
    progress.diagnostic(refusal + "; skipped");
    plan.skipped.push_back({name, std::move(refusal)});
  };
  for (const std::string& entry : plan.entries) {
    std::string folder;
    if (isFolderInput(entry, folder)) {
      planFolder(arguments, entry, folder, header, progress, visit, refuseInput);
      if (!sayRefusals(plan.keepGoing)) accepted = false;
      continue;
    }
    const std::size_t before = plan.surveys.size();
    std::string refused = inputRefusal(entry, header, visit);
    if (!sayRefusals(plan.keepGoing)) accepted = false;
    if (refused.empty()) continue;
    if (plan.keepGoing) plan.surveys.resize(before);
    refuseInput(entry, std::move(refused));
  }
  if (plan.output.kind != OutputKind::listing) convertEachFileOnce(progress, plan);
  return accepted;
}

// A survey file the plan cannot take: the run stops, or going on, leaves it out.
// True when the file is to be left out and the plan goes on.
bool leaveOut(RunPlan& plan, BatchProgress& progress, const PlannedSurvey& survey, const std::string& refusal) {
  if (!plan.keepGoing) {
    progress.diagnostic(refusal);
    return false;
  }
  progress.diagnostic(refusal + "; skipped");
  plan.skipped.push_back({survey.name, refusal});
  return true;
}

// Surveys beside a zone's edge are often held on its grid rather than the
// next zone's: a grid reference this near its zone is taken, only one far
// off (a northing without its millions lands near a pole) is refused.
constexpr double kZoneMarginDegrees = 1.0;

bool nearZone(const GridReferencePlace& place) {
  if (!place.zoneArea) return false;
  GeographicArea widened = *place.zoneArea;
  widened.west -= kZoneMarginDegrees;
  widened.east += kZoneMarginDegrees;
  widened.south -= kZoneMarginDegrees;
  widened.north += kZoneMarginDegrees;
  return widened.holds(place.at.longitude, place.at.latitude);
}

// Every file's grid reference, as the run adjusts it, inside its zone:
// a legacy northing without its millions lands near a pole. The exit status
// when the run ends here.
std::optional<int> checkZones(GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  // A zone's extent is its AGD66 CRS's area of use, 47 S to 1 S across its
  // six degrees: PROJ gives AGD84's zones only the states that took AGD84 up,
  // and a survey elsewhere on them is still placed right.
  std::vector<std::pair<std::int32_t, std::unique_ptr<Crs>>> extents;
  const auto extentOf = [&](std::int32_t zone) -> const Crs* {
    for (const auto& [known, crs] : extents) {
      if (known == zone) return crs.get();
    }
    std::string reason;
    extents.emplace_back(zone, gis.library().amgCrs(AmgGrid{AmgDatum::agd66, zone}, reason));
    return extents.back().second.get();
  };
  std::vector<PlannedSurvey> kept;
  bool refused = false;
  for (PlannedSurvey& survey : plan.surveys) {
    const PlannedGrid& grid = plan.grids[survey.grid];
    const Crs* extent = grid.crs && grid.grid ? extentOf(grid.grid->zone) : nullptr;
    if (extent != nullptr) {
      SurveyHeader placed = survey.header;
      survey.settings.adjustment.apply(placed);
      const double easting = placed.preciseGridReference[0];
      const double northing = placed.preciseGridReference[1];
      const GridReferencePlace place = gis.library().placeGridReference(*extent, easting, northing);
      if (!place.placed || !(place.inside || nearZone(place))) {
        const std::string refusal = outsideZoneRefusal(survey.name, easting, northing, grid.crs->name(), place);
        if (leaveOut(plan, progress, survey, refusal)) continue;
        refused = true;
      }
    }
    kept.push_back(std::move(survey));
  }
  plan.surveys = std::move(kept);
  if (!refused) return std::nullopt;
  progress.message(kAbnormalEndMessage);
  return kExitAbnormal;
}

// The operation for each survey file's own area (or the one --operation
// fixes), shared by the files whose choice is the same, each reported once;
// false after a refusal.
bool chooseOperations(const BatchArguments& arguments, GisLoader& gis, BatchProgress& progress, RunPlan& plan) {
  std::unique_ptr<OperationChooser> chooser;
  if (plan.target) chooser = gis.library().operationChooser(arguments.operation);
  std::vector<PlannedSurvey> kept;
  for (PlannedSurvey& survey : plan.surveys) {
    // The outline on the map grid, before any transformation, passes through
    // the sheet's corners: its bounds are the area of interest.
    survey.area = {};
    for (const MapPosition& position : survey.sheet) survey.area.add(position.x, position.y);
    const PlannedGrid& grid = plan.grids[survey.grid];
    std::vector<MapPosition> sheet = survey.sheet;
    if (plan.target && !grid.grid) {
      if (leaveOut(plan, progress, survey,
                   survey.name + ": no datum and zone to move it from into --to: give --datum and --zone, or a row "
                                 "of the settings table")) {
        continue;
      }
      return false;
    }
    // A file with no line to place has no points to move.
    if (plan.target && grid.crs && !survey.sheet.empty()) {
      std::string reason;
      std::shared_ptr<Transformation> operation = chooser->choose(*grid.crs, *plan.target, survey.area, reason);
      if (!operation) {
        if (leaveOut(plan, progress, survey, survey.name + ": " + reason)) continue;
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
        leaveOut(plan, progress, survey, survey.name + ": " + refusal);
        continue;
      }
      survey.operation = operation.get();
      // Each operation said once, however many files it moves.
      if (std::find(plan.operations.begin(), plan.operations.end(), operation) == plan.operations.end()) {
        progress.message("Transformation from " + route + ": " + operation->name() + ", " +
                         accuracyText(operation->accuracy()));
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
  if (const std::optional<int> ended = checkZones(gis, progress, plan)) return ended;
  if (!chooseOperations(arguments, gis, progress, plan) || !frameGrid(progress, plan)) return kExitStopped;
  if (arguments.append) {
    if (const std::optional<int> ended = planAppend(arguments, gis, progress, plan)) return ended;
  }
  if (plan.picture) plan.pictureModule = findPictureModule();
  return std::nullopt;
}

}  // namespace karven
