// SCDSCN, SCDPFD, SCDFLD, SCDDTA and SCDMSG: items, field values and messages drawn with their attributes.
#include "screen/screen_display.h"

#include <algorithm>
#include <cstddef>

#include "records/control_bytes.h"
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

namespace {

// The bytes of text as SCDTXT shows them; leading says whether the blanks
// met are still leading ones, and is left so for the text that follows.
char* shownText(std::string_view text, bool& leading, std::int32_t padChar, char* out) {
  std::size_t i = 0;
  if (leading) {
    while (i < text.size() && text[i] == ' ') ++i;
    out = std::fill_n(out, i, static_cast<char>(padChar & 0xFF));
    leading = i == text.size();
  }
  for (; i < text.size(); ++i) *out++ = static_cast<char>(shownOnScreen(static_cast<unsigned char>(text[i])));
  return out;
}

}  // namespace

char* fieldBytes(const ScreenLibrary& lib, std::int32_t screen, std::int32_t item, char* out) {
  if (!validItem(lib, screen, item)) return out;
  const ScreenSlot& slot = lib.table.screen(screen);
  return fieldValueBytes(slot, slot.item(item), out);
}

namespace {

// What each byte shows as, looked up: a field's few characters are mapped
// one at a time, with no loop set up for many.
struct ShownBytes {
  char shown[256];
  constexpr ShownBytes() : shown() {
    for (int c = 0; c < 256; ++c) shown[c] = static_cast<char>(shownOnScreen(static_cast<unsigned char>(c)));
  }
};
constexpr ShownBytes kShownBytes;

}  // namespace

char* fieldValueBytes(const ScreenSlot& slot, const FieldDef& def, char* out) {
  // Both cut at the end of the field's line, so the two together never pass it.
  const std::string_view value = screenChars(slot.text, def.fieldRow, def.fieldColumn, def.valueLength);
  const std::int32_t width = onScreenLength(def.fieldRow, def.fieldColumn, def.fieldWidth);
  const char pad = static_cast<char>(def.padChar & 0xFF);
  const char* at = value.data();
  const char* const end = at + value.size();
  // A right-justified value's leading blanks show as pads.
  if (def.rightJustify) {
    for (; at != end && *at == ' '; ++at) *out++ = pad;
  }
  for (; at != end; ++at) *out++ = kShownBytes.shown[static_cast<unsigned char>(*at)];
  for (std::int32_t padCount = width - static_cast<std::int32_t>(value.size()); padCount > 0; --padCount) *out++ = pad;
  return out;
}

void SCDFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t item) {
  char bytes[kFieldBytes];
  const char* end = fieldBytes(lib, screen, item, bytes);
  sendBytes(lib, std::string_view(bytes, static_cast<std::size_t>(end - bytes)));
}

void SCDTXT(ScreenLibrary& lib, std::string_view text, bool rightJustify, std::int32_t length,
            std::int32_t padChar) {
  const auto n = static_cast<std::size_t>(
      std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(text.size())));
  text = text.substr(0, n);
  // A line's worth at a time rather than byte by byte, and nothing allocated.
  char shown[kLineWidth];
  bool leading = rightJustify;  // leading blanks show as pads; later blanks stay
  while (!text.empty()) {
    const std::size_t part = std::min(text.size(), sizeof shown);
    const char* end = shownText(text.substr(0, part), leading, padChar, shown);
    sendBytes(lib, std::string_view(shown, static_cast<std::size_t>(end - shown)));
    text.remove_prefix(part);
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
