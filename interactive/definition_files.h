#pragma once
// Where the run finds its two definition files, the parameter screen
// KARVEN.SCN and the terminal type MONDEF.SYS: in KUV/ under the working
// directory, as it always has; else in the folder KARVEN_KUV names; else among
// the files installed with the program (share/karven/KUV beside its bin/).
// A file under the working directory always wins, each file on its own.
#include <string>

namespace karven {

inline constexpr const char* kDefinitionFolderVariable = "KARVEN_KUV";

// The places looked in after the working directory.
struct DefinitionPlaces {
  std::string variableFolder;   // KARVEN_KUV's value; empty when it is not set
  std::string installedFolder;  // empty when the program's place is not known
};

// From the environment and where the running program is.
DefinitionPlaces definitionPlacesOfThisRun();

struct DefinitionFiles {
  std::string screen;   // the name the screen is loaded from; empty when none can be
  std::string monitor;  // the name the terminal type is read from (a missing file means VT100)
  // When something other than a readable file stands under the first of the
  // screen's names that holds anything: that name as shown, and what it is
  // ("a folder, not a file").
  std::string screenShownAs = {};
  std::string screenRefusal = {};
};

DefinitionFiles findDefinitionFiles(const DefinitionPlaces& places);

// For standard error: that the screen definition was found nowhere, where it
// was looked for, and how to make it found.
std::string missingScreenDefinition(const DefinitionPlaces& places);
// For standard error: what stands under the screen's name instead of a file.
std::string unusableScreenDefinition(const DefinitionFiles& files);

}  // namespace karven
