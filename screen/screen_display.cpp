#include "screen/screen_display.h"

#include <algorithm>
#include <cstddef>

#include "records/control_bytes.h"
#include "screen/pads.h"
#include "screen/screen_area.h"
#include "screen/screen_chars.h"
#include "screen/terminal.h"

namespace karven {

namespace {

bool validScreen(std::int32_t screen) { return screen >= 1 && screen <= kMaxScreens; }

std::int32_t itemCountOf(const ScreenLibrary& lib, std::int32_t screen) {
  return std::clamp(lib.table.screen(screen).itemCount, 0, kMaxItems);
}

bool validItem(const ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  return validScreen(screen) && item >= 1 && item <= itemCountOf(lib, screen);
}

}  // namespace

void SCDSCN(ScreenLibrary& lib, std::int32_t screen) {
  SCLEAR(lib);
  if (validScreen(screen)) {
    const std::int32_t count = itemCountOf(lib, screen);
    for (std::int32_t item = 1; item <= count; ++item) SCDPFD(lib, screen, item);
  }
  for (std::int32_t slot = 1; slot <= kMaxMessages; ++slot) SCDMSG(lib, slot);
  SCMOVE(lib, 1, 1);
  lib.state.displayedScreen = screen;
}

void SCDPFD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  if (!validItem(lib, screen, item)) return;
  const ScreenSlot& slot = lib.table.screen(screen);
  const FieldDef& def = slot.item(item);

  const std::string_view text = screenChars(slot.text, def.textRow, def.textColumn, def.textLength);
  const bool textDrawn = !text.empty();
  if (textDrawn) {
    SCMOVE(lib, def.textRow, def.textColumn);
    SCATBT(lib, def.textBlink, def.textReverse, def.textBold, def.textUnderline);
    SCPSTR(lib, text, static_cast<std::int32_t>(text.size()));
    SCCANC(lib);
  }
  if (def.textOnly) return;
  // A field that starts right after its text on the same line has the cursor
  // on it already; the move is left out to keep slow lines short.
  const bool cursorOnField =
      textDrawn && def.textRow == def.fieldRow &&
      def.textColumn + static_cast<std::int32_t>(text.size()) == def.fieldColumn;
  if (!cursorOnField) SCMOVE(lib, def.fieldRow, def.fieldColumn);
  SCDFLD(lib, screen, item);
}

void SCDFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  if (!validItem(lib, screen, item)) return;
  const ScreenSlot& slot = lib.table.screen(screen);
  const FieldDef& def = slot.item(item);
  const std::string_view value =
      screenChars(slot.text, def.fieldRow, def.fieldColumn, def.valueLength);
  const auto n = static_cast<std::int32_t>(value.size());
  SCDTXT(lib, value, def.rightJustify, n, def.padChar);
  const std::int32_t width = onScreenLength(def.fieldRow, def.fieldColumn, def.fieldWidth);
  pads(lib, def.padChar, width - n);
}

void SCDTXT(ScreenLibrary& lib, std::string_view text, bool rightJustify, std::int32_t length,
            std::int32_t padChar) {
  const auto n = static_cast<std::size_t>(
      std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(text.size())));
  // Byte by byte rather than through a work copy: this runs for every field
  // redrawn while a survey converts, and allocates nothing.
  bool leading = rightJustify;  // leading blanks show as pads; later blanks stay
  for (std::size_t i = 0; i < n; ++i) {
    const char c = text[i];
    if (leading && c != ' ') leading = false;
    SCPBYT(lib, leading ? padChar : shownOnScreen(static_cast<unsigned char>(c)));
  }
}

void SCDDTA(ScreenLibrary& lib, std::int32_t screen) {
  if (!validScreen(screen)) return;
  const std::int32_t count = itemCountOf(lib, screen);
  for (std::int32_t item = 1; item <= count; ++item) {
    const FieldDef& def = lib.table.screen(screen).item(item);
    if (def.textOnly) continue;
    SCMOVE(lib, def.fieldRow, def.fieldColumn);
    SCDFLD(lib, screen, item);
  }
}

void SCDMSG(ScreenLibrary& lib, std::int32_t slot) {
  if (slot < 1 || slot > kMaxMessages) return;
  const MessageSlot& message = lib.messages.slot(slot);
  if (message.length <= 0) return;
  SCMOVE(lib, message.row, message.column);
  SCATBT(lib, message.blink, message.reverse, message.bold, message.underline);
  SCPSTR(lib, message.text.view(), message.length);
  SCCANC(lib);
}

}  // namespace karven
