#pragma once
// Drawing a loaded screen, its fields and the user messages.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

// Clears the terminal and draws the screen's items and the user messages;
// the cursor ends at the top left and the screen counts as displayed.
void SCDSCN(ScreenLibrary& lib, std::int32_t screen);
// Draws one item: its text with its attributes, then its field.
void SCDPFD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
// Draws the field's stored value and pads, from where the cursor stands.
void SCDFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item);
// The most bytes a field's drawing takes: its value and pads stay on one line.
inline constexpr std::size_t kFieldBytes = kLineWidth;
// Writes at out the bytes SCDFLD sends, for a caller that sends them with
// others in one go; returns their end.
char* fieldBytes(const ScreenLibrary& lib, std::int32_t screen, std::int32_t item, char* out);
// The same for a field of a screen its caller has checked.
char* fieldValueBytes(const ScreenSlot& slot, const FieldDef& def, char* out);
// Sends the first length characters of text; right-justified, its leading
// blanks go out as padChar. A control byte goes out as "?".
void SCDTXT(ScreenLibrary& lib, std::string_view text, bool rightJustify, std::int32_t length,
            std::int32_t padChar);
// Redraws every field of the screen, the texts left as they stand.
void SCDDTA(ScreenLibrary& lib, std::int32_t screen);
// Draws user message slot, if it holds one.
void SCDMSG(ScreenLibrary& lib, std::int32_t slot);

}  // namespace karven
