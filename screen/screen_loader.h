#pragma once
// Loading a screen definition file (versions 1 and 2) into the screen table.
#include <algorithm>
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

// Loads screen from the definition file; count gets the item records read. A
// bad screen number or file is shown on the terminal and leaves the screen
// unloaded; a record that cannot be read stops the run.
void SCHOSF(ScreenLibrary& lib, std::int32_t screen, std::string_view fileName, std::int32_t& count);
// Whether screen has been loaded (and so is a screen number with a slot).
// Inline: every field drawn while a survey converts asks it.
inline bool SCVSCN(const ScreenLibrary& lib, std::int32_t screen) {
  if (screen < 1 || screen > kMaxScreens) return false;
  const std::int32_t used = std::clamp(lib.state.loadedCount, 0, kMaxScreens);
  return std::find(lib.state.loadedScreens.begin(), lib.state.loadedScreens.begin() + used, screen) !=
         lib.state.loadedScreens.begin() + used;
}
// First comma at or after column start (1-based) of a 160-column record; 0 if none.
std::int32_t SCCOMA(std::int32_t start, std::string_view record);

}  // namespace karven
