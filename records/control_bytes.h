#pragma once
// Bytes read from a file that a terminal would act on rather than show: the
// C0 controls (0 to 31), DEL (127) and the C1 controls (128 to 159). A survey
// header or a list file may hold them, whether by damage or on purpose; they
// are shown harmless, and the bytes as read are never changed.
#include <string>
#include <string_view>

namespace karven {

constexpr bool isControlByte(unsigned char c) { return c < 32 || c == 127 || (c >= 128 && c < 160); }

// On the screen a control byte shows as "?".
constexpr unsigned char shownOnScreen(unsigned char c) { return isControlByte(c) ? '?' : c; }

// In a diagnostic each control byte is written \xHH ("\x1b" for ESC); every
// other byte, a backslash included, as it is.
std::string withControlBytesEscaped(std::string_view text);

}  // namespace karven
