// SCSET's control codes, and the sequence of each terminal operation for VT100, VT52 and ADM.
#include "screen/terminal.h"

#include <algorithm>
#include <cstddef>
#include <utility>

#include "records/control_bytes.h"
#include "records/data_item.h"
#include "records/list_directed.h"

namespace karven {

namespace {

// Every type other than VT52 and ADM takes the ANSI branch, including none
// before SCSET: its sequences then begin with a zero byte, as ESC is still 0.
bool isVT52(const ScreenLibrary& lib) { return lib.monitor.monitorType == TerminalType::VT52; }
bool isADM(const ScreenLibrary& lib) { return lib.monitor.monitorType == TerminalType::ADM; }

// A number read from outside may name none of the types.
bool isSupported(TerminalType type) {
  switch (type) {
    case TerminalType::VT100:
    case TerminalType::VT52:
    case TerminalType::ADM:
      return true;
  }
  return false;
}

void sendEscape(ScreenLibrary& lib, std::string_view rest) {
  SCPBYT(lib, lib.monitor.codes.ESC);
  sendBytes(lib, rest);
}

// One or two decimal digits, no leading zero: the library stays below 100.
char* decimalInto(char* out, std::int32_t n) {
  if (n < 10) {
    *out++ = static_cast<char>('0' + n);
  } else {
    *out++ = static_cast<char>('0' + n / 10);
    *out++ = static_cast<char>('0' + n % 10);
  }
  return out;
}

}  // namespace

void SCSET(ScreenLibrary& lib, TerminalType type, bool& error) {
  if (!isSupported(type)) {
    listDirectedWrite(lib.console, {value("[Error in SCSET - Unsupported Monitor "),
                                    value(static_cast<std::int32_t>(type)), value("]")});
    error = true;
    lib.state.monitorSet = false;
    return;
  }
  error = false;
  lib.state.monitorSet = true;
  lib.monitor.monitorType = type;
  lib.monitor.codes = ControlCodes{27, 26, 7, 13, 10, 12, 8};
}

void SCPBYT(ScreenLibrary& lib, std::int32_t code) {
  lib.state.justCleared = false;
  lib.console.putByte(static_cast<std::uint8_t>(code & 0xFF));
}

void sendBytes(ScreenLibrary& lib, std::string_view bytes) {
  if (bytes.empty()) return;
  lib.state.justCleared = false;
  lib.console.putBytes(bytes);
}

void SCPSTR(ScreenLibrary& lib, std::string_view text, std::int32_t length) {
  const auto n = std::min<std::int64_t>(length, static_cast<std::int64_t>(text.size()));
  for (std::int64_t i = 0; i < n; ++i) SCPBYT(lib, shownOnScreen(static_cast<unsigned char>(text[i])));
}

std::int32_t SCGBYT(ScreenLibrary& lib) {
  ++lib.state.keysRead;
  return lib.console.getKey();
}

char* moveSequence(const ScreenLibrary& lib, std::int32_t row, std::int32_t column, char* out) {
  *out++ = static_cast<char>(lib.monitor.codes.ESC & 0xFF);
  if (isVT52(lib) || isADM(lib)) {
    // ESC Y (VT52) or ESC = (ADM), then row and column offset by 31.
    *out++ = isVT52(lib) ? 'Y' : '=';
    *out++ = static_cast<char>((row + 31) & 0xFF);
    *out++ = static_cast<char>((column + 31) & 0xFF);
    return out;
  }
  // ESC [ row ; column H
  *out++ = '[';
  out = decimalInto(out, row);
  *out++ = ';';
  out = decimalInto(out, column);
  *out++ = 'H';
  return out;
}

void SCMOVE(ScreenLibrary& lib, std::int32_t row, std::int32_t column) {
  char sequence[kMoveBytes];
  const char* end = moveSequence(lib, row, column, sequence);
  sendBytes(lib, std::string_view(sequence, static_cast<std::size_t>(end - sequence)));
}

void SCLEAR(ScreenLibrary& lib) {
  if (isVT52(lib)) {
    sendEscape(lib, "H");  // cursor home
    sendEscape(lib, "J");  // erase to end of screen
  } else if (isADM(lib)) {
    SCPBYT(lib, lib.monitor.codes.SUB);  // clear screen
    SCMOVE(lib, 1, 1);
  } else {
    SCMOVE(lib, 1, 1);
    sendEscape(lib, "[2J");  // erase whole screen
  }
  lib.state.displayedScreen = 0;
  lib.state.justCleared = true;
}

void SCATBT(ScreenLibrary& lib, bool blink, bool reverse, bool bold, bool underline) {
  if (!(blink || reverse || bold || underline)) return;
  if (isVT52(lib)) {
    // One sequence per attribute; VT52 has no blink.
    if (bold) sendEscape(lib, "(");
    if (underline) sendEscape(lib, "O");
    if (reverse) sendEscape(lib, "p");
    return;
  }
  if (isADM(lib)) return;
  // ESC [ 1;4;5;7 m with only the attributes set, in that order.
  char sequence[10] = {'['};
  std::size_t n = 1;
  for (auto [on, digit] : {std::pair{bold, '1'}, {underline, '4'}, {blink, '5'}, {reverse, '7'}}) {
    if (!on) continue;
    sequence[n++] = digit;
    sequence[n++] = ';';
  }
  sequence[n - 1] = 'm';
  sendEscape(lib, std::string_view(sequence, n));
}

void SCCANC(ScreenLibrary& lib) {
  if (isVT52(lib)) {
    // Every attribute off, whatever was on.
    sendEscape(lib, ")");
    sendEscape(lib, "O");
    sendEscape(lib, "q");
  } else if (!isADM(lib)) {
    sendEscape(lib, "[0m");
  }
}

void SCELIN(ScreenLibrary& lib, std::int32_t row) {
  SCMOVE(lib, row, 1);
  if (isVT52(lib)) {
    sendEscape(lib, "K");  // erase to end of line
  } else if (isADM(lib)) {
    // 79, not 80: a blank in the last column would wrap the terminal.
    for (int i = 0; i < 79; ++i) SCPBYT(lib, ' ');
  } else {
    sendEscape(lib, "[0K");  // erase to end of line
  }
}

void SCMOVL(ScreenLibrary& lib, std::int32_t row, std::int32_t column) {
  if (isVT52(lib)) {
    sendEscape(lib, "D");  // cursor left
  } else if (isADM(lib)) {
    // No relative moves: the position reached is addressed directly.
    if (column > 0) SCMOVE(lib, row, column);
  } else {
    sendEscape(lib, "[D");  // cursor left
  }
}

void SCMOVR(ScreenLibrary& lib, std::int32_t row, std::int32_t column) {
  if (isVT52(lib)) {
    sendEscape(lib, "C");  // cursor right
  } else if (isADM(lib)) {
    SCMOVE(lib, row, column);
  } else {
    sendEscape(lib, "[C");  // cursor right
  }
}

}  // namespace karven
