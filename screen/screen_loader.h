#pragma once
// Loading a screen definition file (versions 1 and 2) into the screen table.
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

void SCHOSF(ScreenLibrary& lib, std::int32_t screen, std::string_view fileName, std::int32_t& count);
void SCVSCN(const ScreenLibrary& lib, bool& loaded, std::int32_t screen);
// First comma at or after column start (1-based) of a 160-column record; 0 if none.
void SCCOMA(std::int32_t& position, std::int32_t start, std::string_view record);

}  // namespace karven
