#pragma once
// The current survey line or grid. About 210 KB: give it static or heap storage.
#include <array>
#include <cstdint>

#include "records/fixed_text.h"

namespace karven {

inline constexpr std::int32_t kMaxReadings = 50000;
inline constexpr std::int32_t kMaxNotes = 200;
inline constexpr std::int32_t kMaxDistances = 200;

struct LineBuffer {
  float lineParameter = 0.0f;
  float startX = 0.0f, startY = 0.0f;
  float endX = 0.0f, endY = 0.0f;
  float lineDirection = 0.0f;
  std::array<float, 4> gridBounds{};
  std::array<float, 2> gridSizeReals{};
  std::array<float, kMaxReadings> readings{};    // entry 1 is readings[0]
  std::array<float, kMaxDistances> distanceValue{};
  std::array<std::int32_t, kMaxNotes> notePosition{};
  std::array<std::int32_t, kMaxDistances> distancePosition{};
  std::int32_t readingCount = 0;
  std::int32_t noteCount = 0;
  std::int32_t distanceCount = 0;
  std::int32_t gridColumns = 0;
  std::int32_t gridRows = 0;
  std::array<FixedText<5>, kMaxNotes> noteText{};
};

}  // namespace karven
