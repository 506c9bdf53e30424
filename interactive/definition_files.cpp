// Finding KARVEN.SCN and MONDEF.SYS: the working directory's KUV/, then KARVEN_KUV, then the installation.
#include "interactive/definition_files.h"

#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string_view>
#include <system_error>
#include <vector>

#include "interactive/karven_run.h"
#include "platform/file_access.h"
#include "platform/file_kind.h"
#include "platform/program_location.h"
#include "records/control_bytes.h"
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

// The names looked at in turn: the working directory's file by the name the
// run always gave it, then the other places'.
std::vector<std::string> namesToTry(const std::string& ownName, std::string_view leaf,
                                    const DefinitionPlaces& places) {
  std::vector<std::string> names{ownName};
  for (const std::string& folder : {places.variableFolder, places.installedFolder}) {
    if (!folder.empty()) names.push_back(inFolder(folder, leaf));
  }
  return names;
}

// A missing terminal type means VT100, as does one that cannot be opened:
// the first name that opens; empty when none does.
std::string find(const std::string& ownName, std::string_view leaf, const DefinitionPlaces& places) {
  for (const std::string& name : namesToTry(ownName, leaf, places)) {
    if (opens(name)) return name;
  }
  return {};
}

// The screen is needed: the first name under which anything stands decides,
// so that a folder, a pipe, a device or a file that cannot be read is told
// rather than passed over. False when nothing stands under the name.
bool screenAt(const std::string& name, DefinitionFiles& files) {
  std::string path;
  const int fd = platform::openExistingForRead(name, path);
  const int error = errno;
  if (fd >= 0) {
    ::close(fd);
    files.screen = name;
    return true;
  }
  const std::string instead = platform::whatIsThereInsteadOfAFile(path);
  if (error == ENOENT || error == ENOTDIR) {
    // Nothing there, unless a link that leads nowhere.
    if (instead.empty()) return false;
    files.screenRefusal = instead;
  } else {
    files.screenRefusal = instead.empty() ? "it cannot be read: " + std::string(std::strerror(error))
                                          : instead + ", not a file";
  }
  // The name found, letter case and all.
  files.screenShownAs = path;
  return true;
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
  for (const std::string& name : namesToTry(kScreenDefinitionFile, kScreenLeaf, places)) {
    if (screenAt(name, files)) break;
  }
  files.monitor = find(kMonitorDefinitionFile, kMonitorLeaf, places);
  // Not found: the name the run has always opened, which then gives VT100.
  if (files.monitor.empty()) files.monitor = kMonitorDefinitionFile;
  return files;
}

std::string missingScreenDefinition(const DefinitionPlaces& places) {
  const std::string variable(kDefinitionFolderVariable);
  const std::string leaf(kScreenLeaf);
  // Folders are names like any other: a byte that would act on the terminal is shown escaped.
  const auto shown = [](const std::string& folder) { return withControlBytesEscaped(folder); };
  std::string text = "karven: the parameter screen " + leaf + " is in none of these folders:\n";
  text += "  " + shown(inFolder(workingDirectory(), "KUV")) + " (KUV under the working directory)\n";
  text += places.variableFolder.empty() ? "  " + variable + " (not set)\n"
                                        : "  " + shown(places.variableFolder) + " (" + variable + ")\n";
  if (!places.installedFolder.empty()) text += "  " + shown(places.installedFolder) + " (installed with karven)\n";
  text += "karven: run karven in a folder whose KUV holds " + leaf + ", or set " + variable +
          " to a folder that holds it: share/karven/KUV of an install, or KUV of the source tree\n";
  return text;
}

std::string unusableScreenDefinition(const DefinitionFiles& files) {
  // In the words of every other refusal of the screen.
  return "karven: screen definition file " + withControlBytesEscaped(files.screenShownAs) + ": " +
         withControlBytesEscaped(files.screenRefusal) + "\n";
}

}  // namespace karven
