#pragma once
// The application's interface to field values, user messages and the error line.
#include <cstdint>
#include <string_view>

#include "records/edit_format.h"
#include "screen/screen_library.h"

namespace karven {

// Stores the first length characters of value as the field's value, cut to
// the field and right-justified in it if the field is; draws nothing.
void SCPUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view value,
            std::int32_t length);
// Stores number, edited by format, as the field's value; draws nothing.
void PUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          float number);
// Stores number, edited by format, as the field's value; draws nothing.
void PUTI(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          std::int32_t number);
// The same with a format read when the program was built.
void PUTI(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, const NumberFormat& format,
          std::int32_t number);
// PUTF with an F format the compiler knows.
template <const NumberFormat& Format>
void PUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, float number) {
  const FixedText<10> rendered = renderFixedEdit<Format>(number);
  SCPUTF(lib, screen, field, rendered.view(), rendered.length);
}
// Draws the field's stored value at the field.
void SCRFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t field);
// SCRFLD for each field from first to last, in order, sent together.
void redrawFields(ScreenLibrary& lib, std::int32_t screen, std::int32_t first, std::int32_t last);
// Reads number from text, free-form; errorFlag when it cannot, number then unchanged.
void SCREAL(std::string_view text, float& number, bool& errorFlag);
// Reads number from text, free-form; errorFlag when it cannot, number then unchanged.
void SCGINT(std::string_view text, std::int32_t& number, bool& errorFlag);
// Sets user message slot (1 to 9) and draws it; another slot number is an error.
void SCUMSG(ScreenLibrary& lib, std::int32_t slot, std::string_view text, std::int32_t row,
            std::int32_t column, bool blink, bool reverse);
// Blanks user message slot on the screen and empties it.
void SCRMSG(ScreenLibrary& lib, std::int32_t slot);
// Rings the bell and writes text on the error line, at most 79 characters of it.
void SCEROR(ScreenLibrary& lib, std::string_view text);

}  // namespace karven
