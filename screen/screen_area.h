#pragma once
// The part of a run of characters that lies on the 23 x 80 screen text, so
// that nothing reads or writes past a line whatever a definition held.
#include <algorithm>
#include <cstdint>

#include "screen/screen_library.h"

namespace karven {

inline bool onScreen(std::int32_t row, std::int32_t column) {
  return row >= 1 && row <= kScreenLines && column >= 1 && column <= kLineWidth;
}

// How many of length characters from (row, column) lie on the screen text: 0
// when the start is off it, else cut at column 80.
inline std::int32_t onScreenLength(std::int32_t row, std::int32_t column, std::int32_t length) {
  if (!onScreen(row, column) || length <= 0) return 0;
  return std::min(length, kLineWidth - column + 1);
}

}  // namespace karven
