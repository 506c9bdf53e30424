#pragma once
// Terminal operations: every byte the library sends goes through here, in
// the sequences of the selected terminal type.
#include <cstdint>
#include <string_view>

#include "platform/terminal_type.h"
#include "screen/screen_library.h"

namespace karven {

void SCSET(ScreenLibrary& lib, TerminalType type, bool& error);
void SCPBYT(ScreenLibrary& lib, std::int32_t code);
void SCPSTR(ScreenLibrary& lib, std::string_view text, std::int32_t length);
std::int32_t SCGBYT(ScreenLibrary& lib);
void SCMOVE(ScreenLibrary& lib, std::int32_t row, std::int32_t column);
void SCLEAR(ScreenLibrary& lib);
void SCATBT(ScreenLibrary& lib, bool blink, bool reverse, bool bold, bool underline);
void SCCANC(ScreenLibrary& lib);
void SCELIN(ScreenLibrary& lib, std::int32_t row);
void SCMOVL(ScreenLibrary& lib, std::int32_t row, std::int32_t column);
void SCMOVR(ScreenLibrary& lib, std::int32_t row, std::int32_t column);

}  // namespace karven
