// SCPUTF, PUTF and PUTI, field redraws, SCREAL and SCGINT, the user messages and SCEROR.
#include "screen/field_values.h"

#include <algorithm>
#include <cstddef>

#include "records/data_item.h"
#include "records/edit_format.h"
#include "records/fixed_text.h"
#include "records/list_directed.h"
#include "screen/screen_area.h"
#include "screen/screen_display.h"
#include "screen/screen_loader.h"
#include "screen/terminal.h"

namespace karven {

namespace {

constexpr std::int32_t kLongestErrorText = 79;
constexpr std::string_view kBadMessageSlot = "% User messages can only be numbered from 1 to 9";

// The field item of a loaded screen, or null for anything else.
FieldDef* loadedField(ScreenLibrary& lib, std::int32_t screen, std::int32_t field) {
  if (!SCVSCN(lib, screen)) return nullptr;
  const std::int32_t count = std::clamp(lib.table.screen(screen).itemCount, 0, kMaxItems);
  if (field < 1 || field > count) return nullptr;
  FieldDef& def = lib.table.screen(screen).item(field);
  return def.textOnly ? nullptr : &def;
}

// The number as the format edits it, stored as the field's value.
template <typename Format, typename Number>
void putNumber(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, const Format& format, Number number) {
  const FixedText<10> rendered = renderEditFormat(format, number);
  SCPUTF(lib, screen, field, rendered.view(), rendered.length);
}

std::int32_t textLength(std::string_view text) {
  return static_cast<std::int32_t>(std::min<std::size_t>(text.size(), kLineWidth));
}

}  // namespace

void SCPUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view value,
            std::int32_t length) {
  FieldDef* def = loadedField(lib, screen, field);
  if (def == nullptr) return;
  // The value never leaves its field, nor the screen line the field is on.
  const std::int32_t w = onScreenLength(def->fieldRow, def->fieldColumn, def->fieldWidth);
  const auto used = static_cast<std::int32_t>(
      std::clamp<std::int64_t>(length, 0, static_cast<std::int64_t>(value.size())));

  std::int32_t lead = 0;  // blanks before the value
  const std::int32_t taken = std::min(used, w);
  if (def->rightJustify) {
    lead = w - taken;
    def->valueLength = w;
  } else {
    def->valueLength = taken;
  }
  if (w == 0) return;
  char* out = &lib.table.screen(screen).text.at(def->fieldRow, def->fieldColumn);
  std::fill_n(out, lead, ' ');
  std::copy_n(value.data(), taken, out + lead);
  std::fill(out + lead + taken, out + w, ' ');
}

void PUTF(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          float number) {
  putNumber(lib, screen, field, format, number);
}

void PUTI(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, std::string_view format,
          std::int32_t number) {
  putNumber(lib, screen, field, format, number);
}

void PUTI(ScreenLibrary& lib, std::int32_t screen, std::int32_t field, const NumberFormat& format,
          std::int32_t number) {
  putNumber(lib, screen, field, format, number);
}

void SCRFLD(ScreenLibrary& lib, std::int32_t screen, std::int32_t field) { redrawFields(lib, screen, field, field); }

void redrawFields(ScreenLibrary& lib, std::int32_t screen, std::int32_t first, std::int32_t last) {
  // Each field's move and bytes, as many as fit, in one send: this runs for
  // the figures of every line while a survey converts, so the screen is
  // checked once for all its fields.
  if (!SCVSCN(lib, screen)) return;
  const ScreenSlot& slot = lib.table.screen(screen);
  first = std::max(first, 1);
  last = std::min(last, std::clamp(slot.itemCount, 0, kMaxItems));
  constexpr std::size_t kMostForOneField = kMoveBytes + kFieldBytes;
  char bytes[4 * kMostForOneField];
  char* end = bytes;
  for (std::int32_t field = first; field <= last; ++field) {
    const FieldDef& def = slot.item(field);
    if (def.textOnly) continue;
    if (static_cast<std::size_t>(bytes + sizeof bytes - end) < kMostForOneField) {
      sendBytes(lib, std::string_view(bytes, static_cast<std::size_t>(end - bytes)));
      end = bytes;
    }
    end = moveSequence(lib, def.fieldRow, def.fieldColumn, end);
    end = fieldValueBytes(slot, def, end);
  }
  sendBytes(lib, std::string_view(bytes, static_cast<std::size_t>(end - bytes)));
}

void SCREAL(std::string_view text, float& number, bool& errorFlag) {
  // A null value (a lone comma or slash) leaves the number as it was.
  float read = number;
  errorFlag = !listDirectedReadText(text, {item(read)});
  if (!errorFlag) number = read;
}

void SCGINT(std::string_view text, std::int32_t& number, bool& errorFlag) {
  std::int32_t read = number;
  errorFlag = !listDirectedReadText(text, {item(read)});
  if (!errorFlag) number = read;
}

void SCUMSG(ScreenLibrary& lib, std::int32_t slot, std::string_view text, std::int32_t row,
            std::int32_t column, bool blink, bool reverse) {
  if (slot < 1 || slot > kMaxMessages) {
    SCEROR(lib, kBadMessageSlot);
    return;
  }
  MessageSlot& message = lib.messages.slot(slot);
  message.text.assign(text);
  message.length = textLength(text);
  message.row = row;
  message.column = column;
  message.blink = blink;
  message.reverse = reverse;
  message.bold = false;
  message.underline = false;
  SCDMSG(lib, slot);
}

void SCRMSG(ScreenLibrary& lib, std::int32_t slot) {
  if (slot < 1 || slot > kMaxMessages) return;
  MessageSlot& message = lib.messages.slot(slot);
  SCMOVE(lib, message.row, message.column);
  message.text.clear();
  SCPSTR(lib, message.text.view(), message.length);
  message.length = 0;
}

void SCEROR(ScreenLibrary& lib, std::string_view text) {
  SCPBYT(lib, lib.monitor.codes.BEL);
  lib.state.errorLineInUse = true;
  SCMOVE(lib, kErrorLine, 1);
  SCPSTR(lib, text, std::min<std::int32_t>(textLength(text), kLongestErrorText));
}

}  // namespace karven
