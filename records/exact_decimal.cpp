// A float's exact decimal digits, and their rounding to a number of decimals or of significant digits.
#include "records/exact_decimal.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string_view>

namespace karven {
namespace {

// Adds one unit in the last place of a digit string; true when it grew a digit.
bool incrementDigits(std::string& d) {
  for (std::size_t i = d.size(); i > 0; --i) {
    if (d[i - 1] != '9') {
      ++d[i - 1];
      return false;
    }
    d[i - 1] = '0';
  }
  d.insert(d.begin(), '1');
  return true;
}

}  // namespace

Decimal exactDecimal(float value) {
  Decimal out{{}, 0, std::signbit(value)};
  const double v = std::fabs(static_cast<double>(value));
  if (v == 0.0 || !std::isfinite(v)) return out;
  // The exact expansion of a float has at most 112 significant digits, so
  // 131 of them, correctly rounded, are all of it and zeros.
  char buf[160];
  const std::string_view printed(buf, static_cast<std::size_t>(
                                          std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific, 130).ptr - buf));
  // d.ddd...e+XX or e-XX
  const std::size_t e = printed.find('e');
  out.digits.assign(1, printed[0]);
  out.digits.append(printed.substr(2, e - 2));
  while (out.digits.back() == '0') out.digits.pop_back();
  const std::string_view exponent = printed.substr(printed[e + 1] == '+' ? e + 2 : e + 1);
  std::from_chars(exponent.data(), exponent.data() + exponent.size(), out.exponent);
  ++out.exponent;
  return out;
}

std::string roundedScaled(float value, std::int32_t decimals) {
  const Decimal d = exactDecimal(value);
  const std::int64_t keep = static_cast<std::int64_t>(d.exponent) + decimals;
  if (keep < 0) return {};
  std::string kept = d.digits.substr(0, static_cast<std::size_t>(std::min<std::int64_t>(keep, static_cast<std::int64_t>(d.digits.size()))));
  kept.resize(static_cast<std::size_t>(keep), '0');
  const bool up = static_cast<std::size_t>(keep) < d.digits.size() && d.digits[static_cast<std::size_t>(keep)] >= '5';
  if (up) incrementDigits(kept);
  std::size_t first = kept.find_first_not_of('0');
  return first == std::string::npos ? std::string{} : kept.substr(first);
}

Decimal roundedSignificant(float value, std::int32_t significant) {
  Decimal d = exactDecimal(value);
  if (d.digits.empty()) {
    d.digits.assign(static_cast<std::size_t>(significant), '0');
    d.exponent = 0;
    return d;
  }
  const bool up = d.digits.size() > static_cast<std::size_t>(significant) &&
                  d.digits[static_cast<std::size_t>(significant)] >= '5';
  d.digits.resize(static_cast<std::size_t>(significant), '0');
  if (up && incrementDigits(d.digits)) {
    d.digits.pop_back();
    ++d.exponent;
  }
  return d;
}

}  // namespace karven
