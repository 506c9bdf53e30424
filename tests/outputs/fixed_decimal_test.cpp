// Fixed-point text of doubles against to_chars.
#include "outputs/fixed_decimal.h"

#include <gtest/gtest.h>

#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>

namespace karven {
namespace {

std::string written(double value, std::int32_t decimals) {
  char text[kFixedDecimalRoom];
  return std::string(text, writeFixedDecimal(text, value, decimals));
}

// The standard library's answer, which the writer must give to the character.
std::string standard(double value, std::int32_t decimals) {
  char text[kFixedDecimalRoom];
  return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals).ptr);
}

TEST(FixedDecimal, CasesAsToCharsWritesThem) {
  struct Case {
    double value;
    std::int32_t decimals;
    const char* text;
  };
  const Case cases[] = {
      {0.0, 3, "0.000"},
      {-0.0, 3, "-0.000"},
      {257200.0, 3, "257200.000"},
      {5928290.0, 3, "5928290.000"},
      {6349292.893218813, 3, "6349292.893"},
      {-12.5, 1, "-12.5"},
      {57440.8984375, 1, "57440.9"},  // the float nearest 57440.9
      {146.0668905131234, 9, "146.066890513"},
      {-32.98961049849999, 9, "-32.989610498"},
      // Exact binary halves round to even, as to_chars does.
      {0.0625, 3, "0.062"},
      {0.1875, 3, "0.188"},
      {0.25, 1, "0.2"},
      {0.75, 1, "0.8"},
      {-0.0004, 3, "-0.000"},
      {999999999.9994, 3, "999999999.999"},
      {999999999.9996, 3, "1000000000.000"},
      // From 10^9 on, and for other decimals, to_chars itself writes.
      {1e9, 3, "1000000000.000"},
      {-3.5e15, 1, "-3500000000000000.0"},
      {2.5, 0, "2"},
      {5e-324, 9, "0.000000000"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(written(c.value, c.decimals), c.text) << c.value;
    EXPECT_EQ(written(c.value, c.decimals), standard(c.value, c.decimals)) << c.value;
  }
}

TEST(FixedDecimal, EveryValueAsToCharsWritesIt) {
  std::mt19937_64 random(20240611);
  std::uniform_real_distribution<double> magnitude(-12.0, 9.0);
  for (int i = 0; i < 300000; ++i) {
    // Values of every size up to 10^9, and bit patterns of any kind.
    const double scaled = std::pow(10.0, magnitude(random)) * ((random() & 1) != 0 ? -1.0 : 1.0);
    const double pattern = std::bit_cast<double>(random());
    for (const double value : {scaled, pattern}) {
      for (const std::int32_t decimals : {1, 3, 9}) {
        ASSERT_EQ(written(value, decimals), standard(value, decimals)) << std::bit_cast<std::uint64_t>(value);
      }
    }
  }
}

}  // namespace
}  // namespace karven
