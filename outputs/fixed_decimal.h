#pragma once
// Fixed-point decimal text of a double: the characters
// std::to_chars(out, ..., value, std::chars_format::fixed, decimals) writes,
// made without its general digit generation for values below 10^9 and 1, 3
// or 9 decimals, which is every number a CSV row holds.
#include <cstddef>
#include <cstdint>

namespace karven {

// Room for any double in fixed notation with up to 9 decimals.
inline constexpr std::size_t kFixedDecimalRoom = 340;

// Writes at out, which has kFixedDecimalRoom characters; returns the end.
char* writeFixedDecimal(char* out, double value, std::int32_t decimals);

}  // namespace karven
