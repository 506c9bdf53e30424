#include "convert/xyz_records.h"

#include <cmath>
#include <cstring>

#include "records/edit_output.h"

namespace karven {

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9};
constexpr std::uint64_t kUnitPowers[] = {1ull, 10ull, 100ull, 1000ull, 10000ull, 100000ull,
                                         1000000ull, 10000000ull, 100000000ull, 1000000000ull,
                                         10000000000ull, 100000000000ull, 1000000000000ull,
                                         10000000000000ull, 100000000000000ull, 1000000000000000ull,
                                         10000000000000000ull, 100000000000000000ull};

// "00" to "99", two digits a step.
struct DigitPairs {
  char text[200];
  constexpr DigitPairs() : text() {
    for (int i = 0; i < 100; ++i) {
      text[2 * i] = static_cast<char>('0' + i / 10);
      text[2 * i + 1] = static_cast<char>('0' + i % 10);
    }
  }
};
constexpr DigitPairs kDigitPairs;

// Writes the decimal digits of units leftwards, ending just before end; at least count of them.
[[gnu::always_inline]] inline char* digitsBefore(char* end, std::uint64_t units, std::int32_t count) {
  char* p = end;
  while (units >= 100 || count > 2) {
    const auto pair = static_cast<std::size_t>(units % 100) * 2;
    units /= 100;
    p -= 2;
    p[0] = kDigitPairs.text[pair];
    p[1] = kDigitPairs.text[pair + 1];
    count -= 2;
  }
  if (units >= 10 || count == 2) {
    const auto pair = static_cast<std::size_t>(units) * 2;
    p -= 2;
    p[0] = kDigitPairs.text[pair];
    p[1] = kDigitPairs.text[pair + 1];
  } else if (units > 0 || count == 1) {
    *--p = static_cast<char>('0' + units);
  }
  return p;
}

// Inlined with constant widths for the records, so that no division is left
// to the machine's divider.
[[gnu::always_inline]] inline void writeFixed(char* out, std::int32_t width, std::int32_t decimals, float value) {
  // A float has 24 significant bits and 10^9 = 2^9 x 5^9 adds 21 more, so the
  // scaled value is exact in a double; below 2^52 so is adding the half, and
  // truncating then rounds the true value to nearest, ties away from zero.
  const double scaled = std::fabs(static_cast<double>(value)) * kPowersOfTen[decimals];
  if (!(scaled < 0x1p52)) {
    // Too wide for the point record's fields; infinities and NaN as the general output has them.
    writeFixedField(out, width, decimals, value);
    return;
  }
  const auto units = static_cast<std::uint64_t>(scaled + 0.5);
  const bool negative = value < 0.0f && units != 0;
  // Every column but the sign and the point can hold a digit.
  const std::int32_t digitRoom = width - 1 - (negative ? 1 : 0);
  if (digitRoom < decimals || units >= kUnitPowers[digitRoom]) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  const std::uint64_t scale = kUnitPowers[decimals];
  const std::uint64_t whole = units / scale;
  char* p = out + width;
  if (decimals > 0) p = digitsBefore(p, units - whole * scale, decimals);
  *--p = '.';
  // A lone zero before the point only when there is a column left for it.
  if (whole != 0) {
    p = digitsBefore(p, whole, 1);
  } else if (p - out > (negative ? 1 : 0)) {
    *--p = '0';
  }
  if (negative) *--p = '-';
  std::memset(out, ' ', static_cast<std::size_t>(p - out));
}

}  // namespace

void writeFixedFieldFast(char* out, std::int32_t width, std::int32_t decimals, float value) {
  writeFixed(out, width, decimals, value);
}

void formatLineRecord(char (&record)[kLineRecordLength], float lineId) {
  std::memcpy(record, kLineRecordText.data(), kLineRecordText.size());
  writeFixed(record + 5, 8, 0, lineId);
}

void formatPointRecord(char (&record)[kPointRecordLength], float easting, float northing, float reading) {
  writeFixed(record, 9, 2, easting);
  record[9] = ' ';
  writeFixed(record + 10, 9, 2, northing);
  record[19] = ' ';
  writeFixed(record + 20, 7, 1, reading);
}

void writeLineRecord(RecordFile& output, float lineId) {
  char record[kLineRecordLength];
  formatLineRecord(record, lineId);
  output.writeRecord({record, sizeof record});
}

void writePointRecord(RecordFile& output, float easting, float northing, float reading) {
  char record[kPointRecordLength];
  formatPointRecord(record, easting, northing, reading);
  output.writeRecord({record, sizeof record});
}

}  // namespace karven
