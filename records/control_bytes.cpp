// withControlBytesEscaped: each control byte written as \xHH.
#include "records/control_bytes.h"

namespace karven {

std::string withControlBytesEscaped(std::string_view text) {
  constexpr char kHex[] = "0123456789abcdef";
  std::string escaped;
  // Exact when nothing is escaped; each control byte adds three characters more, and the string
  // then grows.
  escaped.reserve(text.size());
  for (const char c : text) {
    const auto byte = static_cast<unsigned char>(c);
    if (!isControlByte(byte)) {
      escaped.push_back(c);
      continue;
    }
    escaped.append("\\x");
    // The index stays within 0 to 15 because byte is unsigned: 0x9b gives 9, then b.
    escaped.push_back(kHex[byte >> 4]);
    escaped.push_back(kHex[byte & 0xF]);
  }
  return escaped;
}

}  // namespace karven
