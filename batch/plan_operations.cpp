// The plan's geodesy: each file's grid reference checked against its zone,
// and the operation chosen for its area.
#include <algorithm>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "batch/plan_steps.h"
#include "convert/messages.h"
#include "geodesy/grid_reference_place.h"
#include "geodesy/operation_chooser.h"
#include "geodesy/outside_zone_refusal.h"
#include "geodesy/sheet_outline.h"
#include "platform/stop.h"

namespace karven {

namespace {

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

}  // namespace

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
    extents.emplace_back(zone, gis.proj().amgCrs(AmgGrid{AmgDatum::agd66, zone}, reason));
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
      const GridReferencePlace place = gis.proj().placeGridReference(*extent, easting, northing);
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
  if (plan.target) chooser = gis.proj().operationChooser(arguments.operation);
  std::vector<PlannedSurvey> kept;
  // The outlines moved so far, each with its operation: moved again, one
  // would land where it did, among the sheets already.
  std::set<std::pair<const Transformation*, std::vector<double>>> moved;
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
      std::vector<double> positions;
      for (const MapPosition& position : sheet) positions.insert(positions.end(), {position.x, position.y});
      if (!moved.emplace(survey.operation, std::move(positions)).second) {
        kept.push_back(std::move(survey));
        continue;
      }
      std::vector<std::vector<MapPosition>> outline{std::move(sheet)};
      transformOutlines(outline, *survey.operation);
      sheet = std::move(outline.front());
    }
    if (!sheet.empty()) addSheetOutline(plan.sheets, std::move(sheet));
    kept.push_back(std::move(survey));
  }
  plan.surveys = std::move(kept);
  addBounds(plan.bounds, plan.sheets);
  return true;
}

}  // namespace karven
