#pragma once
// The characters a run of the screen text holds, read and stored: an item's
// text, a field's stored value.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "screen/screen_area.h"
#include "screen/screen_library.h"

namespace karven {

// length characters of the text from (row, column), cut at the end of the
// line; none when the start is off the screen.
inline std::string_view screenChars(const ScreenText& text, std::int32_t row, std::int32_t column,
                                    std::int32_t length) {
  const std::int32_t n = onScreenLength(row, column, length);
  if (n == 0) return {};
  return {&text.lines[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)],
          static_cast<std::size_t>(n)};
}

// Stores value into the run that screenChars reads, blank-padded past the
// value's end.
inline void storeScreenChars(ScreenText& text, std::int32_t row, std::int32_t column,
                             std::int32_t length, std::string_view value) {
  const auto n = static_cast<std::size_t>(onScreenLength(row, column, length));
  if (n == 0) return;
  char* out = &text.at(row, column);
  const std::size_t kept = std::min(n, value.size());
  std::copy_n(value.data(), kept, out);
  std::fill(out + kept, out + n, ' ');
}

}  // namespace karven
