#pragma once
// Input of one field: Iw and Fw.d. Each returns false on a conversion error
// and then leaves the target unchanged.
#include <cstdint>
#include <string_view>

namespace karven {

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
