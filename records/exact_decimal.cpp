#include "records/exact_decimal.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace karven {
namespace {

constexpr std::uint64_t kPow10[20] = {1ull,
                                      10ull,
                                      100ull,
                                      1000ull,
                                      10000ull,
                                      100000ull,
                                      1000000ull,
                                      10000000ull,
                                      100000000ull,
                                      1000000000ull,
                                      10000000000ull,
                                      100000000000ull,
                                      1000000000000ull,
                                      10000000000000ull,
                                      100000000000000ull,
                                      1000000000000000ull,
                                      10000000000000000ull,
                                      100000000000000000ull,
                                      1000000000000000000ull,
                                      10000000000000000000ull};

std::string toDigits(unsigned __int128 v) {
  if (v == 0) return {};
  char buf[48];
  int n = 0;
  while (v != 0) {
    buf[n++] = static_cast<char>('0' + static_cast<int>(v % 10));
    v /= 10;
  }
  std::string s(static_cast<std::size_t>(n), '0');
  for (int i = 0; i < n; ++i) s[static_cast<std::size_t>(i)] = buf[n - 1 - i];
  return s;
}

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
  // glibc prints the exact expansion; a float needs at most 112 significant digits.
  char buf[200];
  std::snprintf(buf, sizeof buf, "%.130e", v);
  const char* e = buf;
  while (*e != 'e') ++e;
  std::string digits;
  for (const char* p = buf; p < e; ++p) {
    if (*p != '.') digits.push_back(*p);
  }
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  out.digits = digits;
  out.exponent = std::atoi(e + 1) + 1;
  return out;
}

std::string roundedScaled(float value, std::int32_t decimals) {
  // Exact integer arithmetic on the float's significand when it fits 128 bits.
  const std::uint32_t bits = std::bit_cast<std::uint32_t>(value);
  const std::int32_t biased = static_cast<std::int32_t>((bits >> 23) & 0xFF);
  std::uint64_t mant = bits & 0x7FFFFF;
  if (biased == 0xFF) return {};  // not finite; callers write asterisks before this
  std::int32_t exp2;
  if (biased == 0) {
    exp2 = -149;
  } else {
    mant |= 0x800000;
    exp2 = biased - 150;
  }
  if (mant == 0) return {};
  if (decimals >= 0 && decimals <= 19 && exp2 <= 36) {
    unsigned __int128 n = static_cast<unsigned __int128>(mant) * kPow10[decimals];
    if (exp2 >= 0) return toDigits(n << exp2);
    const std::int32_t shift = -exp2;
    unsigned __int128 q;
    bool roundUp;
    if (shift >= 127) {
      q = 0;
      roundUp = false;  // n < 2^88, far below half of 2^127
    } else {
      q = n >> shift;
      const unsigned __int128 rem = n - (q << shift);
      roundUp = (rem << 1) >= (static_cast<unsigned __int128>(1) << shift);
    }
    if (roundUp) ++q;
    return toDigits(q);
  }
  // General path on the exact decimal expansion.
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
