#include "screen/screen_chars.h"

#include <cstddef>

#include "screen/screen_area.h"

namespace karven {

std::string_view screenChars(const ScreenText& text, std::int32_t row, std::int32_t column,
                             std::int32_t length) {
  const std::int32_t n = onScreenLength(row, column, length);
  if (n == 0) return {};
  return {&text.lines[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column - 1)],
          static_cast<std::size_t>(n)};
}

}  // namespace karven
