#pragma once
// Fw.d without allocating, for the fields floats fill in ordinary use:
// decimals <= 9, width <= 18 and fewer than 2^52 units of the last decimal.
// Inside that range it writes what the exact path writes; outside it, it
// says so and writes nothing. Inlined with constant widths, no division is
// left to the machine's divider.
#include <cmath>
#include <cstdint>
#include <cstring>

#include "records/edit_output.h"
#include "records/powers_of_ten.h"

namespace karven {

inline constexpr std::int32_t kFastFixedMaxWidth = 18;
inline constexpr std::int32_t kFastFixedMaxDecimals = 9;

namespace fixed_field_fast {

// "00" to "99", two digits a step.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
inline constexpr DigitPairs kDigitPairs;

// Writes the decimal digits of units leftwards, ending just before end; at least count of them.
template <typename Units>
[[gnu::always_inline]] inline char* digitsOf(char* end, Units units, std::int32_t count) {
  char* p = end;
  while (units >= 100 || count > 2) {
    const auto pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    p -= 2;
    p[0] = kDigitPairs.text[pair];
    p[1] = kDigitPairs.text[pair + 1];
    count -= 2;
  }
  if (units >= 10 || count == 2) {
    const auto pair = static_cast<std::size_t>(units) * 2;
    p -= 2;
    p[0] = kDigitPairs.text[pair];
    p[1] = kDigitPairs.text[pair + 1];
  } else if (units > 0 || count == 1) {
    *--p = static_cast<char>('0' + units);
  }
  return p;
}

// In 32 bits when they hold the units: the machine divides those faster.
[[gnu::always_inline]] inline char* digitsBefore(char* end, std::uint64_t units, std::int32_t count) {
  if (units <= UINT32_MAX) return digitsOf(end, static_cast<std::uint32_t>(units), count);
  return digitsOf(end, units, count);
}

}  // namespace fixed_field_fast

// Needs width <= kFastFixedMaxWidth and 0 <= decimals <= kFastFixedMaxDecimals.
// False, with out untouched, for 2^52 units and more, infinities and NaN.
[[gnu::always_inline]] inline bool writeFixedFieldFast(char* out, std::int32_t width, std::int32_t decimals,
                                                       float value) {
  using fixed_field_fast::digitsBefore;
  // A float has 24 significant bits and 10^9 = 2^9 x 5^9 adds 21 more, so the
  // scaled value is exact in a double; below 2^52 so is adding the half, and
  // truncating then rounds the true value to nearest, ties away from zero.
  const auto power = static_cast<double>(static_cast<std::int64_t>(kPowersOfTen[static_cast<std::size_t>(decimals)]));
  const double scaled = std::fabs(static_cast<double>(value)) * power;
  if (!(scaled < 0x1p52)) return false;
  // Through a signed integer, which the machine converts to in one step.
  const auto units = static_cast<std::uint64_t>(static_cast<std::int64_t>(scaled + 0.5));
  const bool negative = value < 0.0f && units != 0;
  // Every column but the sign and the point can hold a digit.
  const std::int32_t digitRoom = width - 1 - (negative ? 1 : 0);
  if (digitRoom < decimals || units >= kPowersOfTen[static_cast<std::size_t>(digitRoom)]) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return true;
  }
  const std::uint64_t scale = kPowersOfTen[static_cast<std::size_t>(decimals)];
  const std::uint64_t whole = units / scale;
  // Blanks first over the whole field: of a width known when inlined, a
  // few stores rather than a call for the columns left of the digits.
  std::memset(out, ' ', static_cast<std::size_t>(width));
  char* p = out + width;
  if (decimals > 0) p = digitsBefore(p, units - whole * scale, decimals);
  *--p = '.';
  // A lone zero before the point only when there is a column left for it.
  if (whole != 0) {
    p = digitsBefore(p, whole, 1);
  } else if (p - out > (negative ? 1 : 0)) {
    *--p = '0';
  }
  if (negative) *--p = '-';
  return true;
}

namespace fixed_field_fast {

// The Count digits of units (below 10^Count) with a point after the first
// Point of them, from out on. units is taken as a fixed-point fraction of
// 10^(Count - lead), lead being the one or two digits of the first step;
// each multiplication by 100 then brings the next two digits above the
// point, with no division and no chain of them. With 57 fraction bits the
// error stays below 10^-8 of a unit of the top digits, so no digit is ever
// off for Count <= 9, and nothing overflows 64 bits.
template <std::int32_t Count, std::int32_t Point>
struct DigitsAroundPoint {
  static_assert(Count >= 1 && Count <= 9 && Point >= 0 && Point <= Count);
  static constexpr int kShift = 57;
  static constexpr std::int32_t kLead = 2 - Count % 2;
  static constexpr std::uint64_t kMultiplier =
      (std::uint64_t{1} << kShift) / kPowersOfTen[static_cast<std::size_t>(Count - kLead)] + 1;
  static constexpr std::uint64_t kFraction = (std::uint64_t{1} << kShift) - 1;

  // Where digit Digit goes: one column further on past the point.
  static constexpr std::int32_t column(std::int32_t digit) { return digit < Point ? digit : digit + 1; }

  template <std::int32_t Digit>
  [[gnu::always_inline]] static void put(char* out, std::uint64_t f) {
    const auto top = static_cast<std::size_t>(f >> kShift);
    if constexpr (Digit == 0 && kLead == 1) {
      out[column(0)] = static_cast<char>('0' + top);
    } else if constexpr (column(Digit + 1) == column(Digit) + 1) {
      std::memcpy(out + column(Digit), &kDigitPairs.text[top * 2], 2);
    } else {
      out[column(Digit)] = kDigitPairs.text[top * 2];
      out[column(Digit + 1)] = kDigitPairs.text[top * 2 + 1];
    }
    constexpr std::int32_t kNext = Digit + (Digit == 0 ? kLead : 2);
    if constexpr (kNext < Count) put<kNext>(out, (f & kFraction) * 100);
  }

  [[gnu::always_inline]] static void write(char* out, std::uint32_t units) {
    put<0>(out, std::uint64_t{units} * kMultiplier);
  }
};

}  // namespace fixed_field_fast

// Fw.d with the width and decimals known at compile time: the fast path,
// and the exact one for what it leaves.
template <std::int32_t Width, std::int32_t Decimals>
[[gnu::always_inline]] inline void writeFixedFieldOf(char* out, float value) {
  static_assert(Width >= 1 && Width <= kFastFixedMaxWidth && Decimals >= 0 && Decimals <= kFastFixedMaxDecimals);
  constexpr std::int32_t kDigitColumns = Width - 1;  // all but the point's
  if constexpr (kDigitColumns >= 1 && kDigitColumns <= 9 && Decimals < kDigitColumns) {
    // A positive value whose digits fill every column, as an easting or a
    // total field reading does in the listing's fields: rounded as the fast
    // path rounds, the units are 10^(w-2) to 10^(w-1) - 1.
    constexpr double kScale = static_cast<double>(kPowersOfTen[static_cast<std::size_t>(Decimals)]);
    constexpr double kFillsFrom = static_cast<double>(kPowersOfTen[static_cast<std::size_t>(kDigitColumns - 1)]) - 0.5;
    constexpr double kFillsBelow = static_cast<double>(kPowersOfTen[static_cast<std::size_t>(kDigitColumns)]) - 0.5;
    const double scaled = static_cast<double>(value) * kScale;
    if (scaled >= kFillsFrom && scaled < kFillsBelow) {
      const auto units = static_cast<std::uint32_t>(scaled + 0.5);
      fixed_field_fast::DigitsAroundPoint<kDigitColumns, kDigitColumns - Decimals>::write(out, units);
      out[kDigitColumns - Decimals] = '.';
      return;
    }
    // A positive value too wide for its field, as a seven-figure northing in
    // F9.2: asterisks, as the fast path writes them.
    if (scaled >= kFillsBelow && scaled < 0x1p52) {
      std::memset(out, '*', static_cast<std::size_t>(Width));
      return;
    }
  }
  if (!writeFixedFieldFast(out, Width, Decimals, value)) writeFixedFieldExact(out, Width, Decimals, value);
}

}  // namespace karven
