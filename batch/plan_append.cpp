// The plan of an append: the existing GeoPackage taken, and each survey
// file's content looked for in it, before anything is created.
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "batch/plan_steps.h"
#include "convert/messages.h"
#include "outputs/existing_output.h"
#include "outputs/file_sha256.h"
#include "outputs/working_copy.h"
#include "platform/letter_case.h"
#include "platform/stop.h"

namespace karven {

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

}  // namespace karven
