#pragma once
// Drawing a loaded screen, its fields and the user messages.
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

void SCDSCN(ScreenLibrary& lib, std::int32_t screen);
void SCDPFD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
void SCDFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
void SCDTXT(ScreenLibrary& lib, std::string_view text, bool rightJustify, std::int32_t length,
            std::int32_t width, std::int32_t padChar);
void SCDDTA(ScreenLibrary& lib, std::int32_t screen);
void SCDMSG(ScreenLibrary& lib, std::int32_t slot);

}  // namespace karven
