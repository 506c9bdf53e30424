#pragma once
// The terminal types as the screen tests name them, printable in failure
// messages.
#include <cstdint>
#include <ostream>

#include "platform/terminal_type.h"

namespace karven {

inline std::ostream& operator<<(std::ostream& os, TerminalType type) {
  return os << static_cast<std::int32_t>(type);
}

}  // namespace karven

namespace karven::test_support {

inline constexpr TerminalType kVT100 = TerminalType::VT100;
inline constexpr TerminalType kVT52 = TerminalType::VT52;
inline constexpr TerminalType kADM = TerminalType::ADM;

}  // namespace karven::test_support
