// The run's outputs and the files beside them checked for a name two of them would write.
#include <filesystem>
#include <string>
#include <vector>

#include "batch/plan_steps.h"
#include "outputs/companion_names.h"
#include "platform/file_access.h"
#include "platform/letter_case.h"

namespace karven {

namespace {

struct OutputName {
  std::string option;  // the option that names the output: "--picture P.png"
  std::string name;    // a file it writes, as named
  std::string file;    // that file on the host, for comparing
};

std::string hostFile(std::string_view name) {
  return std::filesystem::path(platform::hostPath(name)).lexically_normal().string();
}

void addOutput(std::vector<OutputName>& names, const std::string& option, const PlannedOutput& output) {
  const std::string named = option + " " + output.name;
  names.push_back({named, output.name, hostFile(output.name)});
  for (const std::string& companion : companionNames(output.format, output.name)) {
    names.push_back({named, companion, hostFile(companion)});
  }
}

}  // namespace

bool checkOutputNames(const RunPlan& plan, BatchProgress& progress) {
  std::vector<OutputName> names;
  addOutput(names, "--output", plan.output);
  if (plan.picture) addOutput(names, "--picture", *plan.picture);
  if (plan.grid) addOutput(names, "--grid", *plan.grid);
  for (std::size_t i = 0; i < names.size(); ++i) {
    for (std::size_t j = i + 1; j < names.size(); ++j) {
      if (!equalsIgnoringCase(names[i].file, names[j].file)) continue;
      // One claim would refuse the other as existing, though neither exists yet.
      const OutputName& first = names[i];
      const OutputName& second = names[j];
      progress.diagnostic(first.option == second.option
                              ? first.option + " collides with itself: it would write " + second.name + " twice"
                              : first.option + " and " + second.option + " collide: both would write " + second.name);
      return false;
    }
  }
  return true;
}

}  // namespace karven
