#include "app/xyz_records.h"

#include <cmath>
#include <cstring>

#include "records/edit_output.h"

namespace karven {

namespace {

constexpr double kPowersOfTen[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8, 1e9,
                                   1e10, 1e11, 1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18};

}  // namespace

void writeFixedFieldFast(char* out, std::int32_t width, std::int32_t decimals, float value) {
  if (!std::isfinite(value)) {
    writeFixedField(out, width, decimals, value);
    return;
  }
  // A float has 24 significant bits and 10^9 = 2^9 x 5^9 adds 21 more, so the
  // product is exact in a double and std::round rounds the true value, ties
  // away from zero.
  const double scaled = std::round(std::fabs(static_cast<double>(value)) * kPowersOfTen[decimals]);
  const bool negative = value < 0.0f && scaled != 0.0;
  // The widest value that fits: every column but the sign and the point holds a digit.
  const std::int32_t digitRoom = width - 1 - (negative ? 1 : 0);
  if (digitRoom < decimals || scaled >= kPowersOfTen[digitRoom]) {
    std::memset(out, '*', static_cast<std::size_t>(width));
    return;
  }
  auto units = static_cast<std::uint64_t>(scaled);
  char* p = out + width;
  for (std::int32_t i = 0; i < decimals; ++i) {
    *--p = static_cast<char>('0' + units % 10);
    units /= 10;
  }
  *--p = '.';
  if (units == 0) {
    // A lone zero before the point only when there is a column left for it.
    if (p - out > (negative ? 1 : 0)) *--p = '0';
  } else {
    while (units != 0) {
      *--p = static_cast<char>('0' + units % 10);
      units /= 10;
    }
  }
  if (negative) *--p = '-';
  std::memset(out, ' ', static_cast<std::size_t>(p - out));
}

void formatLineRecord(char (&record)[kLineRecordLength], float lineId) {
  std::memcpy(record, kLineRecordText.data(), kLineRecordText.size());
  writeFixedFieldFast(record + 5, 8, 0, lineId);
}

void formatPointRecord(char (&record)[kPointRecordLength], float easting, float northing, float reading) {
  writeFixedFieldFast(record, 9, 2, easting);
  record[9] = ' ';
  writeFixedFieldFast(record + 10, 9, 2, northing);
  record[19] = ' ';
  writeFixedFieldFast(record + 20, 7, 1, reading);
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
