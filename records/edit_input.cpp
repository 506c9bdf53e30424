// Iw and Fw.d fields converted: signs, blanks, implied decimals, exponents, correctly rounded reals.
#include "records/edit_input.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <system_error>

#include "records/powers_of_ten.h"

namespace karven {
namespace {

constexpr int kMaxDigits = 30;

bool isBlank(char c) { return c == ' '; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }

// Integer digits with one optional sign before them; blanks anywhere ignored.
bool parseInteger(std::string_view field, std::int64_t& out) {
  bool negative = false, sawSign = false, sawDigit = false;
  std::int64_t v = 0;
  for (char c : field) {
    if (isBlank(c)) continue;
    if ((c == '+' || c == '-') && !sawSign && !sawDigit) {
      sawSign = true;
      negative = c == '-';
    } else if (isDigit(c)) {
      sawDigit = true;
      v = v * 10 + (c - '0');
      if (v > 2147483648LL) return false;
    } else {
      return false;
    }
  }
  if (sawSign && !sawDigit) return false;
  out = negative ? -v : v;
  return out >= std::numeric_limits<std::int32_t>::min() && out <= std::numeric_limits<std::int32_t>::max();
}

// The parts of an F field: sign, mantissa digits, where the point stands, exponent.
struct RealParts {
  bool negative = false;
  char digits[kMaxDigits];
  int digitCount = 0;
  int pointAt = -1;  // digits before the point, -1 when there is none
  long exponent = 0;
  bool empty = true;  // all blank
};

bool splitReal(std::string_view field, RealParts& r) {
  std::size_t i = 0;
  const std::size_t n = field.size();
  auto skipBlanks = [&] {
    while (i < n && isBlank(field[i])) ++i;
  };
  skipBlanks();
  if (i == n) return true;
  r.empty = false;
  if (field[i] == '+' || field[i] == '-') {
    r.negative = field[i] == '-';
    ++i;
  }
  bool sawDigit = false;
  int allDigits = 0;
  for (; i < n; ++i) {
    const char c = field[i];
    if (isBlank(c)) continue;
    if (isDigit(c)) {
      sawDigit = true;
      if (++allDigits > kMaxDigits) return false;
      if (r.digitCount == 0 && c == '0' && r.pointAt < 0) continue;  // leading zeros carry nothing
      if (r.digitCount >= kMaxDigits) return false;
      r.digits[r.digitCount++] = c;
    } else if (c == '.' && r.pointAt < 0) {
      r.pointAt = r.digitCount;
    } else {
      break;
    }
  }
  if (!sawDigit) return false;
  if (i == n) return true;
  // Exponent: E or D and a signed integer, or a sign directly followed by digits.
  const char c = field[i];
  if (c == 'E' || c == 'e' || c == 'D' || c == 'd') {
    ++i;
    skipBlanks();
  } else if (c != '+' && c != '-') {
    return false;
  }
  bool expNegative = false;
  if (i < n && (field[i] == '+' || field[i] == '-')) {
    expNegative = field[i] == '-';
    ++i;
  }
  bool sawExpDigit = false;
  long e = 0;
  for (; i < n; ++i) {
    if (isBlank(field[i])) continue;
    if (!isDigit(field[i])) return false;
    sawExpDigit = true;
    if (e < 100000) e = e * 10 + (field[i] - '0');
  }
  if (!sawExpDigit) return false;
  r.exponent = expNegative ? -e : e;
  return true;
}

// digits x 10^scale, correctly rounded. Too large for the type is an error;
// too small reads as a zero of the value's sign.
template <typename Real>
bool nearestReal(const char* first, const char* last, bool negative, long scale, Real& out) {
  Real v;
  if (std::from_chars(first, last, v).ec == std::errc::result_out_of_range) {
    // Of at most kMaxDigits digits, only a positive scale passes the top of
    // the range and only the others fall below its bottom.
    if (scale > 0) return false;
    v = negative ? -Real(0) : Real(0);
  }
  out = v;
  return true;
}

bool realValue(std::string_view field, std::int32_t decimals, double* asDouble, float* asFloat) {
  RealParts r;
  if (!splitReal(field, r)) return false;
  if (r.empty || r.digitCount == 0) {
    if (asDouble) *asDouble = 0.0;
    if (asFloat) *asFloat = r.negative ? -0.0f : 0.0f;
    return true;
  }
  // value = digits x 10^scale
  long scale = r.exponent;
  if (r.pointAt >= 0) {
    scale -= (r.digitCount - r.pointAt);
  } else {
    scale -= decimals;
  }
  if (asFloat && r.digitCount <= 7 && scale >= -10 && scale <= 10) {
    // Both operands exact in single precision: one correctly rounded operation.
    std::int32_t m = 0;
    for (int k = 0; k < r.digitCount; ++k) m = m * 10 + (r.digits[k] - '0');
    float v = static_cast<float>(m);
    const auto power = static_cast<float>(static_cast<std::int64_t>(kPowersOfTen[static_cast<std::size_t>(std::abs(scale))]));
    v = scale < 0 ? v / power : v * power;
    *asFloat = r.negative ? -v : v;
    return true;
  }
  char text[kMaxDigits + 24];
  char* p = text;
  if (r.negative) *p++ = '-';
  p = std::copy_n(r.digits, r.digitCount, p);
  *p++ = 'e';
  p = std::to_chars(p, text + sizeof text, scale).ptr;
  return asFloat ? nearestReal(text, p, r.negative, scale, *asFloat) : nearestReal(text, p, r.negative, scale, *asDouble);
}

}  // namespace

bool readIntegerField(std::string_view field, std::int32_t& out) {
  if (readPlainInteger(field, out)) return true;
  std::int64_t v;
  if (!parseInteger(field, v)) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

bool readIntegerField(std::string_view field, float& out) {
  std::int32_t plain;
  if (readPlainInteger(field, plain)) {
    out = static_cast<float>(plain);
    return true;
  }
  std::int64_t v;
  if (!parseInteger(field, v)) return false;
  out = static_cast<float>(v);
  return true;
}

bool readRealField(std::string_view field, std::int32_t decimals, float& out) {
  return realValue(field, decimals, nullptr, &out);
}

bool readRealField(std::string_view field, std::int32_t decimals, std::int32_t& out) {
  double v;
  if (!realValue(field, decimals, &v, nullptr)) return false;
  v = std::trunc(v);
  if (!(v >= -2147483648.0 && v <= 2147483647.0)) return false;
  out = static_cast<std::int32_t>(v);
  return true;
}

}  // namespace karven
