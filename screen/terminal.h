#pragma once
// Terminal operations: every byte the library sends goes through here, in
// the sequences of the selected terminal type.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "platform/terminal_type.h"
#include "screen/screen_library.h"

namespace karven {

// Selects the terminal type and its control codes. Any other number is
// refused on the console (error true), and the type selected before stays.
void SCSET(ScreenLibrary& lib, TerminalType type, bool& error);
// Sends one byte: the low 8 bits of code.
void SCPBYT(ScreenLibrary& lib, std::int32_t code);
// Sends the bytes as they stand, in one go.
void sendBytes(ScreenLibrary& lib, std::string_view bytes);
// Sends the first length characters of text (none when length <= 0); a
// control byte, which the terminal would act on, goes out as "?".
void SCPSTR(ScreenLibrary& lib, std::string_view text, std::int32_t length);
// The next key, waited for and not echoed.
std::int32_t SCGBYT(ScreenLibrary& lib);
// Puts the cursor at row and column, counted from 1.
void SCMOVE(ScreenLibrary& lib, std::int32_t row, std::int32_t column);
// The most bytes a cursor move takes.
inline constexpr std::size_t kMoveBytes = 8;
// Writes at out the bytes SCMOVE sends, for a caller that sends them with
// others in one go; returns their end.
char* moveSequence(const ScreenLibrary& lib, std::int32_t row, std::int32_t column, char* out);
// Clears the screen, cursor at the top left; no screen counts as displayed then,
// and justCleared holds until the next byte is sent.
void SCLEAR(ScreenLibrary& lib);
// Turns on the attributes asked for, those the terminal has; none asked, nothing sent.
void SCATBT(ScreenLibrary& lib, bool blink, bool reverse, bool bold, bool underline);
// Turns every attribute off.
void SCCANC(ScreenLibrary& lib);
// Erases line row (on an ADM up to column 79 only).
void SCELIN(ScreenLibrary& lib, std::int32_t row);
// One column left, to row and column where the terminal only addresses directly.
void SCMOVL(ScreenLibrary& lib, std::int32_t row, std::int32_t column);
// One column right, to row and column where the terminal only addresses directly.
void SCMOVR(ScreenLibrary& lib, std::int32_t row, std::int32_t column);

}  // namespace karven
