#pragma once
// The picture's colour map: viridis, perceptually uniform and readable by
// the colour-blind, from dark blue at the low end of the range to yellow at
// the high end. Values outside the range take the end colours.
#include <array>
#include <cstddef>
#include <cstdint>

namespace karven {

struct Rgb {
  std::uint8_t red = 0;
  std::uint8_t green = 0;
  std::uint8_t blue = 0;
  bool operator==(const Rgb&) const = default;
};

// The values the colour map spans; high == low draws everything in the middle colour.
struct ValueRange {
  double low = 0.0;
  double high = 0.0;
};

inline constexpr std::size_t kColourMapSize = 256;

const std::array<Rgb, kColourMapSize>& viridis();
// The entry a value falls in: the range cut into kColourMapSize equal steps.
std::size_t colourIndex(double value, const ValueRange& range);
Rgb colourOf(double value, const ValueRange& range);

}  // namespace karven
