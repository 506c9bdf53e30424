#pragma once
// The characters a run of the screen text holds: an item's text, a field's
// stored value.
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

}  // namespace karven
