// The plan's inputs: each given file, list and folder checked, each survey
// file with its settings and sheet, each file once in the modern formats.
#include <cerrno>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/checks.h"
#include "batch/input_folders.h"
#include "batch/plan_steps.h"
#include "batch/run_planning.h"
#include "convert/survey_extent.h"
#include "geodesy/sheet_outline.h"
#include "platform/file_identity.h"
#include "platform/seen_files.h"

namespace karven {

namespace {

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

}  // namespace

// Every input checked before anything is written; each survey file it
// names planned, its sheet placed as its points will be.
bool planInputs(const BatchArguments& arguments, const SettingsTable& table, SurveyHeader& header,
                BatchProgress& progress, RunPlan& plan) {
  const GivenSettings commandLine = settingsFromOptions(arguments);
  std::vector<std::pair<std::string, std::string>> refusals;  // the file's name, and what is said
  // Made once for every file's extent: zeroing its 200 KB cost more than reading a small file.
  std::unique_ptr<LineBuffer> lines;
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
    } else {
      if (!lines) lines = std::make_unique<LineBuffer>();
      // Read on from the header the check has just read.
      if (const std::optional<MapSheet> extent = localExtentOf(*found.rest, found.header, *lines)) {
        survey.sheet = placeSheet(*extent, placed);
      }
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

}  // namespace karven
