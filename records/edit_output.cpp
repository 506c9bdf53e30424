// Aw, Iw and Fw.d fields written: the fast F path, the exact one, and integers through F.
#include "records/edit_output.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <string>
#include <utility>

#include "records/exact_decimal.h"
#include "records/fixed_field_fast.h"

namespace karven {
namespace {

void fillAsterisks(char* out, std::int32_t width) { std::memset(out, '*', static_cast<std::size_t>(width)); }

}  // namespace

void writeTextField(char* out, std::int32_t width, std::string_view text) {
  const auto w = static_cast<std::size_t>(width);
  if (w > text.size()) {
    std::memset(out, ' ', w - text.size());
    if (!text.empty()) std::memcpy(out + (w - text.size()), text.data(), text.size());
  } else {
    if (w > 0) std::memcpy(out, text.data(), w);
  }
}

void writeIntegerField(char* out, std::int32_t width, std::int32_t value) {
  char digits[11];  // -2147483648
  const char* end = std::to_chars(digits, digits + sizeof digits, value).ptr;
  const auto needed = static_cast<std::int32_t>(end - digits);
  if (needed > width) {
    fillAsterisks(out, width);
    return;
  }
  const auto blanks = static_cast<std::size_t>(width - needed);
  std::memset(out, ' ', blanks);
  std::memcpy(out + blanks, digits, static_cast<std::size_t>(needed));
}

namespace {

// The scaled value |value| x 10^d is digits, without leading zeros, followed
// by zeros more zeros; both are empty for zero.
void layOutFixed(char* out, std::int32_t width, std::int32_t decimals, bool negative, std::string_view digits,
                 std::size_t zeros = 0) {
  const auto d = static_cast<std::size_t>(decimals);
  const std::size_t scaledSize = digits.size() + zeros;
  const auto scaledAt = [&](std::size_t i) { return i < digits.size() ? digits[i] : '0'; };
  const std::size_t intDigits = scaledSize > d ? scaledSize - d : 0;
  // sign, integer digits, point, fraction; a lone 0 before the point only if there is room.
  std::size_t needed = (negative ? 1 : 0) + intDigits + 1 + d;
  const bool leadingZero = intDigits == 0 && needed + 1 <= static_cast<std::size_t>(width);
  if (leadingZero) ++needed;
  if (needed > static_cast<std::size_t>(width)) {
    fillAsterisks(out, width);
    return;
  }
  char* p = out;
  for (std::size_t i = needed; i < static_cast<std::size_t>(width); ++i) *p++ = ' ';
  if (negative) *p++ = '-';
  if (leadingZero) *p++ = '0';
  for (std::size_t i = 0; i < intDigits; ++i) *p++ = scaledAt(i);
  *p++ = '.';
  // Fraction digits, with zeros in front when the scaled value is short.
  const std::size_t fractionHave = scaledSize - intDigits;
  for (std::size_t i = fractionHave; i < d; ++i) *p++ = '0';
  for (std::size_t i = intDigits; i < scaledSize; ++i) *p++ = scaledAt(i);
}

// The fast path with its decimals fixed, so that the scale it divides by is
// a constant the compiler multiplies by instead.
template <std::int32_t... Decimals>
bool writeFixedFieldFastBy(char* out, std::int32_t width, std::int32_t decimals, float value,
                           std::integer_sequence<std::int32_t, Decimals...>) {
  bool written = false;
  ((decimals == Decimals ? (written = writeFixedFieldFast(out, width, Decimals, value), true) : false) || ...);
  return written;
}

}  // namespace

void writeFixedField(char* out, std::int32_t width, std::int32_t decimals, float value) {
  if (width <= kFastFixedMaxWidth && decimals >= 0 && decimals <= kFastFixedMaxDecimals &&
      writeFixedFieldFastBy(out, width, decimals, value,
                            std::make_integer_sequence<std::int32_t, kFastFixedMaxDecimals + 1>{})) {
    return;
  }
  writeFixedFieldExact(out, width, decimals, value);
}

void writeFixedFieldExact(char* out, std::int32_t width, std::int32_t decimals, float value) {
  if (!std::isfinite(value)) {
    fillAsterisks(out, width);
    return;
  }
  const std::string scaled = roundedScaled(value, decimals);  // "" when it rounds to zero
  layOutFixed(out, width, decimals, value < 0.0f && !scaled.empty(), scaled);
}

void writeFixedFieldOfInteger(char* out, std::int32_t width, std::int32_t decimals, std::int32_t value) {
  const std::uint32_t magnitude = value < 0 ? 0u - static_cast<std::uint32_t>(value) : static_cast<std::uint32_t>(value);
  if (magnitude == 0) {
    layOutFixed(out, width, decimals, false, {});
    return;
  }
  char digits[10];  // 2147483648
  const char* end = std::to_chars(digits, digits + sizeof digits, magnitude).ptr;
  // Scaled by 10^d: the digits with d zeros after them, never built as a text.
  layOutFixed(out, width, decimals, value < 0, {digits, static_cast<std::size_t>(end - digits)},
              static_cast<std::size_t>(decimals));
}

}  // namespace karven
