#pragma once
// The exact decimal value of a float, and rounding of it to nearest with
// ties away from zero. Every float has a finite decimal expansion, so the
// rounding decision is made on the true value, never on a rounded print.
#include <cstdint>
#include <string>

namespace karven {

struct Decimal {
  std::string digits;     // significant digits, no leading zeros; empty for zero
  std::int32_t exponent;  // |value| = 0.digits x 10^exponent
  bool negative;
};

Decimal exactDecimal(float value);

// round(|value| x 10^decimals) as decimal digits without leading zeros ("" for 0).
std::string roundedScaled(float value, std::int32_t decimals);

// |value| rounded to `significant` digits: exactly that many digits, and the
// exponent as in Decimal (a carry raises it). Zero gives all zeros, exponent 0.
Decimal roundedSignificant(float value, std::int32_t significant);

}  // namespace karven
