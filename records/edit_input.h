#pragma once
// Input of one field: Iw and Fw.d. Each returns false on a conversion error
// and then leaves the target unchanged.
#include <cstdint>
#include <string_view>

namespace karven {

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
