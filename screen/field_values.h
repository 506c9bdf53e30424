#pragma once
// The application's interface to field values, user messages and the error line.
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

void SCPUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view value,
            std::int32_t length);
void PUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          float number);
void PUTI(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          std::int32_t number);
void SCRFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t field);
void SCREAL(std::string_view text, float& number, bool& errorFlag);
void SCGINT(std::string_view text, std::int32_t& number, bool& errorFlag);
void SCUMSG(ScreenLibrary& lib, std::int32_t slot, std::string_view text, std::int32_t row,
            std::int32_t column, bool blink, bool reverse);
void SCRMSG(ScreenLibrary& lib, std::int32_t slot);
void SCEROR(ScreenLibrary& lib, std::string_view text);

}  // namespace karven
