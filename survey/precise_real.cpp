// preciseRealField: a real field read again in double precision.
#include "survey/precise_real.h"

#include <array>
#include <charconv>

namespace karven {

namespace {

// Every power of ten a double holds exactly.
constexpr std::array<double, 23> kPowersOfTen = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                 1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

}  // namespace

double preciseRealField(std::string_view field, std::int32_t decimals, float asRead) {
  // A field of a header record is at most a few tens of columns.
  std::array<char, 64> text{};
  std::size_t length = 0;
  bool sawSign = false;
  bool negative = false;
  bool point = false;
  std::size_t digits = 0;
  for (const char c : field) {
    if (c == ' ') continue;
    if (length == 0 && !sawSign && (c == '+' || c == '-')) {
      sawSign = true;
      negative = c == '-';
      continue;
    }
    if (c == '.' && !point) {
      point = true;
    } else if (c >= '0' && c <= '9') {
      ++digits;
    } else {
      return asRead;
    }
    if (length == text.size()) return asRead;
    text[length++] = c;
  }
  if (digits == 0) return asRead;
  double magnitude = 0.0;
  if (std::from_chars(text.data(), text.data() + length, magnitude).ec != std::errc{}) return asRead;
  if (!point && decimals > 0) {
    // The digits are exact up to 2^53, and so is a power of ten up to 10^22:
    // one correctly rounded division.
    if (digits > 15 || decimals >= static_cast<std::int32_t>(kPowersOfTen.size())) return asRead;
    magnitude /= kPowersOfTen[static_cast<std::size_t>(decimals)];
  }
  return negative ? -magnitude : magnitude;
}

}  // namespace karven
