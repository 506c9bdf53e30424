// Finding KARVEN.SCN and MONDEF.SYS: the working directory's KUV/, then KARVEN_KUV, then the installation.
#include "interactive/definition_files.h"

#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <system_error>

#include "interactive/karven_run.h"
#include "platform/program_location.h"
#include "records/record_file.h"
#include "survey/rdmon.h"

namespace karven {

namespace {

constexpr std::string_view kScreenLeaf = "KARVEN.SCN";
constexpr std::string_view kMonitorLeaf = "MONDEF.SYS";

// Opened as the readers open it, letter case and all.
bool opens(const std::string& name) {
  RecordFile file;
  const bool found = file.openExisting(name);
  file.close();
  return found;
}

std::string inFolder(const std::string& folder, std::string_view leaf) {
  if (folder.empty()) return {};
  return (std::filesystem::path(folder) / leaf).string();
}

// The working directory's file by the name the run always gave it, then the
// other places' in turn; empty when none opens.
std::string find(const std::string& ownName, std::string_view leaf, const DefinitionPlaces& places) {
  if (opens(ownName)) return ownName;
  for (const std::string& folder : {places.variableFolder, places.installedFolder}) {
    const std::string name = inFolder(folder, leaf);
    if (!name.empty() && opens(name)) return name;
  }
  return {};
}

std::string workingDirectory() {
  std::error_code ec;
  const std::filesystem::path here = std::filesystem::current_path(ec);
  return ec ? std::string(".") : here.string();
}

}  // namespace

DefinitionPlaces definitionPlacesOfThisRun() {
  DefinitionPlaces places;
  if (const char* folder = std::getenv(kDefinitionFolderVariable)) places.variableFolder = folder;
  const std::string bin = platform::programDirectory();
  if (!bin.empty()) {
    places.installedFolder = (std::filesystem::path(bin) / KARVEN_INSTALLED_KUV).lexically_normal().string();
  }
  return places;
}

DefinitionFiles findDefinitionFiles(const DefinitionPlaces& places) {
  DefinitionFiles files;
  files.screen = find(kScreenDefinitionFile, kScreenLeaf, places);
  files.monitor = find(kMonitorDefinitionFile, kMonitorLeaf, places);
  // Not found: the name the run has always opened, which then gives VT100.
  if (files.monitor.empty()) files.monitor = kMonitorDefinitionFile;
  return files;
}

std::string missingScreenDefinition(const DefinitionPlaces& places) {
  const std::string variable(kDefinitionFolderVariable);
  const std::string leaf(kScreenLeaf);
  std::string text = "karven: the parameter screen " + leaf + " is in none of these folders:\n";
  text += "  " + inFolder(workingDirectory(), "KUV") + " (KUV under the working directory)\n";
  text += places.variableFolder.empty() ? "  " + variable + " (not set)\n"
                                        : "  " + places.variableFolder + " (" + variable + ")\n";
  if (!places.installedFolder.empty()) text += "  " + places.installedFolder + " (installed with karven)\n";
  text += "karven: run karven in a folder whose KUV holds " + leaf + ", or set " + variable +
          " to a folder that holds it: share/karven/KUV of an install, or KUV of the source tree\n";
  return text;
}

}  // namespace karven
