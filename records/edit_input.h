#pragma once
// Input of one field: Iw and Fw.d. Each returns false on a conversion error
// and then leaves the target unchanged.
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

namespace karven {

namespace all_digits {

// The N characters at text as the last N of eight, behind '0's; false
// unless they are all digits.
template <std::size_t N>
[[gnu::always_inline]] inline bool read(const char* text, std::int32_t& out) {
  // Loaded as whole words and joined in registers: a copy of N bytes into
  // one word would go through memory and stall the load that reads it back.
  std::uint64_t digits = 0;
  if constexpr (N == 8) {
    std::memcpy(&digits, text, 8);
  } else if constexpr (N >= 4) {
    std::uint32_t low = 0;
    std::memcpy(&low, text, 4);
    std::uint64_t high = 0;
    for (std::size_t i = 4; i < N; ++i) high |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * (i - 4));
    digits = low | (high << 32);
  } else {
    for (std::size_t i = 0; i < N; ++i) digits |= std::uint64_t{static_cast<unsigned char>(text[i])} << (8 * i);
  }
  constexpr std::uint64_t zeros = 0x3030303030303030u;
  std::uint64_t bytes = digits;
  if constexpr (N < 8) bytes = (zeros & ((std::uint64_t{1} << (8 * (8 - N))) - 1)) | (digits << (8 * (8 - N)));
  // Every byte 0x30 to 0x39: its high half 3, and adding 6 leaves it 3.
  constexpr std::uint64_t high = 0xF0F0F0F0F0F0F0F0u;
  if ((bytes & high) != zeros || ((bytes + 0x0606060606060606u) & high) != zeros) return false;
  // Pairs, then fours, then the eight: neighbours added, scaled.
  std::uint64_t v = bytes - zeros;
  v = (v * 10) + (v >> 8);
  v = (((v & 0x000000FF000000FFu) * (100 + (1000000ull << 32))) +
       (((v >> 16) & 0x000000FF000000FFu) * (1 + (10000ull << 32)))) >>
      32;
  out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace all_digits

// Whether all_digits::read can be used on this machine: it needs the first
// byte of a word stored lowest.
inline constexpr bool kAllDigitsWords = std::endian::native == std::endian::little;

// One to eight digits and nothing else, the most common reading: all its
// bytes converted at once. False for anything else, and on a machine that
// stores the first byte of a word anywhere but lowest.
inline bool readAllDigits(std::string_view field, std::int32_t& out) {
  if constexpr (!kAllDigitsWords) return false;
  const char* text = field.data();
  switch (field.size()) {
    case 6: return all_digits::read<6>(text, out);
    case 1: return all_digits::read<1>(text, out);
    case 2: return all_digits::read<2>(text, out);
    case 3: return all_digits::read<3>(text, out);
    case 4: return all_digits::read<4>(text, out);
    case 5: return all_digits::read<5>(text, out);
    case 7: return all_digits::read<7>(text, out);
    case 8: return all_digits::read<8>(text, out);
    default: return false;
  }
}

// Leading blanks, an optional sign, then only digits, as survey readings are
// written: converted on the spot. False for anything else, which the general
// Iw input below then decides.
inline bool readPlainInteger(std::string_view field, std::int32_t& out) {
  const char* p = field.data();
  const char* end = p + field.size();
  while (p < end && *p == ' ') ++p;
  bool negative = false;
  if (p < end && (*p == '-' || *p == '+')) negative = *p++ == '-';
  if (p == end || end - p > 9) return false;
  std::int32_t v = 0;
  for (; p < end; ++p) {
    const unsigned d = static_cast<unsigned>(*p - '0');
    if (d > 9) return false;
    v = v * 10 + static_cast<std::int32_t>(d);
  }
  out = negative ? -v : v;
  return true;
}

// Iw: blanks anywhere ignored, one optional sign, decimal digits; all blank is 0.
bool readIntegerField(std::string_view field, std::int32_t& out);
// Iw into a real item.
bool readIntegerField(std::string_view field, float& out);

// Fw.d: blanks ignored, optional sign, digits, optional point, optional
// exponent (E or D and a signed integer, or a sign directly followed by
// digits); without a point the last d digits are the fraction.
bool readRealField(std::string_view field, std::int32_t decimals, float& out);
// Fw.d into an integer item: truncated toward zero.
bool readRealField(std::string_view field, std::int32_t decimals, std::int32_t& out);

}  // namespace karven
