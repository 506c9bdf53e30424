#pragma once
// Loading a screen definition file (versions 1 and 2) into the screen table.
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

void SCHOSF(ScreenLibrary& lib, std::int32_t screen, std::string_view fileName, std::int32_t& count);
// Whether screen is one of the slots and a screen has been loaded into it.
bool SCVSCN(const ScreenLibrary& lib, std::int32_t screen);
// First comma at or after column start (1-based) of a 160-column record; 0 if none.
std::int32_t SCCOMA(std::int32_t start, std::string_view record);

}  // namespace karven
