#pragma once
// Floats for comparing two ways of writing Fw.d.
#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

namespace karven::test_support {

// Values where a fast formatter goes wrong: ties at each number of
// decimals, values just either side of them, zero and rounding to zero,
// the edge of each field's width, and values far too wide.
inline std::vector<float> awkwardValues() {
  std::vector<float> values = {0.0f, -0.0f, 0.004f, -0.004f, 0.005f, -0.005f, 0.05f, -0.05f, 0.5f, -0.5f,
                               0.125f, -0.125f, 0.375f, 0.25f, -0.25f, 0.75f, 1.25f, 2.5f, -2.5f, 1e-30f,
                               -1e-30f, 999999.99f, 999999.994f, 999999.996f, -99999.99f, -99999.996f,
                               99999.95f, 99999.96f, -9999.95f, 9999999.0f, 6000000.0f, 1e8f, -1e8f, 1e30f,
                               -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::denorm_min(), 4503599627370496.0f, 4503599627370497.0f, 1e16f, 9.999999e16f, 1e17f, std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  // Every odd multiple of 1/8 and 1/4 up to 100000 sits on a tie for two or one decimals.
  for (int k = 1; k < 800000; k += 2 * 97) {
    values.push_back(static_cast<float>(k) / 8.0f);
    values.push_back(-static_cast<float>(k) / 8.0f);
    values.push_back(static_cast<float>(k) / 4.0f);
  }
  for (const float v : std::vector<float>(values)) {
    values.push_back(std::nextafter(v, std::numeric_limits<float>::infinity()));
    values.push_back(std::nextafter(v, -std::numeric_limits<float>::infinity()));
  }
  return values;
}

inline std::vector<float> randomValues(std::size_t count) {
  std::mt19937 random(20240611u);
  std::vector<float> values;
  // Any bit pattern, and realistic magnitudes of positions and readings.
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> position(-1.2e6f, 1.2e6f);
  std::uniform_real_distribution<float> reading(-12000.0f, 120000.0f);
  for (std::size_t i = 0; i < count; ++i) {
    values.push_back(std::bit_cast<float>(bits(random)));
    values.push_back(position(random));
    values.push_back(reading(random));
    values.push_back(std::round(position(random) * 100.0f) / 100.0f);
  }
  return values;
}

}  // namespace karven::test_support
