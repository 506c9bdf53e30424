#pragma once
// 10^0 to 10^19: every power of ten an unsigned 64-bit integer holds.
#include <array>
#include <cstdint>

namespace karven {

inline constexpr std::array<std::uint64_t, 20> kPowersOfTen = [] {
  std::array<std::uint64_t, 20> powers{};
  std::uint64_t p = 1;
  for (std::uint64_t& power : powers) {
    power = p;
    p *= 10;  // past the last entry it wraps, and is not kept
  }
  return powers;
}();

}  // namespace karven
