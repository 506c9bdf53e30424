// A double's fixed-point text, exactly as to_chars writes it, by integer arithmetic for the usual sizes.
#include "outputs/fixed_decimal.h"

#include <bit>
#include <charconv>
#include <cmath>

namespace karven {

namespace {

constexpr double kFastLimit = 1e9;

constexpr std::uint64_t powerOf(std::uint64_t base, std::int32_t exponent) {
  std::uint64_t p = 1;
  for (std::int32_t i = 0; i < exponent; ++i) p *= base;
  return p;
}

// |value| x 10^decimals rounded to an integer, ties to even, as to_chars
// rounds: the double is m x 2^e exactly, and 10^d = 5^d x 2^d, so the
// scaled value is m x 5^d (exact in 128 bits) shifted by e + d.
template <std::int32_t Decimals>
std::uint64_t scaledUnits(double value) {
  const auto bits = std::bit_cast<std::uint64_t>(value);
  const auto exponentField = static_cast<std::int32_t>((bits >> 52) & 0x7FF);
  std::uint64_t mantissa = bits & ((std::uint64_t{1} << 52) - 1);
  std::int32_t exponent = -1074;
  if (exponentField != 0) {
    mantissa |= std::uint64_t{1} << 52;
    exponent = exponentField - 1075;
  }
  const unsigned __int128 product = static_cast<unsigned __int128>(mantissa) * powerOf(5, Decimals);
  const std::int32_t shift = exponent + Decimals;
  if (shift >= 0) return static_cast<std::uint64_t>(product << shift);
  // Below 2^-53 of a unit: nothing to round up.
  if (shift <= -76) return 0;
  const auto down = static_cast<unsigned>(-shift);
  const auto units = static_cast<std::uint64_t>(product >> down);
  const unsigned __int128 rest = product & ((static_cast<unsigned __int128>(1) << down) - 1);
  const unsigned __int128 half = static_cast<unsigned __int128>(1) << (down - 1);
  return rest > half || (rest == half && (units & 1) != 0) ? units + 1 : units;
}

template <std::int32_t Decimals>
char* writeFast(char* out, double value) {
  constexpr std::uint64_t scale = powerOf(10, Decimals);
  const std::uint64_t units = scaledUnits<Decimals>(value);
  if (std::signbit(value)) *out++ = '-';
  out = std::to_chars(out, out + 20, units / scale).ptr;
  *out++ = '.';
  std::uint64_t fraction = units % scale;
  for (std::int32_t i = Decimals - 1; i >= 0; --i) {
    out[i] = static_cast<char>('0' + fraction % 10);
    fraction /= 10;
  }
  return out + Decimals;
}

}  // namespace

char* writeFixedDecimal(char* out, double value, std::int32_t decimals) {
  if (std::fabs(value) < kFastLimit) {
    switch (decimals) {
      case 1:
        return writeFast<1>(out, value);
      case 3:
        return writeFast<3>(out, value);
      case 9:
        return writeFast<9>(out, value);
      default:
        break;
    }
  }
  return std::to_chars(out, out + kFixedDecimalRoom, value, std::chars_format::fixed, decimals).ptr;
}

}  // namespace karven
