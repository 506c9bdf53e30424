#include "convert/xyz_records.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "records/edit_output.h"
#include "records/format.h"
#include "records/record_file.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

std::string fast(std::int32_t width, std::int32_t decimals, float value) {
  std::string field(static_cast<std::size_t>(width), '?');
  writeFixedFieldFast(field.data(), width, decimals, value);
  return field;
}

std::string general(std::int32_t width, std::int32_t decimals, float value) {
  std::string field(static_cast<std::size_t>(width), '?');
  writeFixedField(field.data(), width, decimals, value);
  return field;
}

// Values where a fast formatter goes wrong: ties at each number of
// decimals, values just either side of them, zero and rounding to zero,
// the edge of each field's width, and values far too wide.
std::vector<float> awkwardValues() {
  std::vector<float> values = {0.0f, -0.0f, 0.004f, -0.004f, 0.005f, -0.005f, 0.05f, -0.05f, 0.5f, -0.5f,
                               0.125f, -0.125f, 0.375f, 0.25f, -0.25f, 0.75f, 1.25f, 2.5f, -2.5f, 1e-30f,
                               -1e-30f, 999999.99f, 999999.994f, 999999.996f, -99999.99f, -99999.996f,
                               99999.95f, 99999.96f, -9999.95f, 9999999.0f, 6000000.0f, 1e8f, -1e8f, 1e30f,
                               -1e30f, std::numeric_limits<float>::max(), -std::numeric_limits<float>::max(),
                               std::numeric_limits<float>::denorm_min(), 4503599627370496.0f, 4503599627370497.0f, 1e16f, 9.999999e16f, 1e17f, std::numeric_limits<float>::infinity(),
                               -std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()};
  // Every odd multiple of 1/8 and 1/4 up to 100000 sits on a tie for two or one decimals.
  for (int k = 1; k < 800000; k += 2 * 97) {
    values.push_back(static_cast<float>(k) / 8.0f);
    values.push_back(-static_cast<float>(k) / 8.0f);
    values.push_back(static_cast<float>(k) / 4.0f);
  }
  for (const float v : std::vector<float>(values)) {
    values.push_back(std::nextafter(v, std::numeric_limits<float>::infinity()));
    values.push_back(std::nextafter(v, -std::numeric_limits<float>::infinity()));
  }
  return values;
}

std::vector<float> randomValues(std::size_t count) {
  std::mt19937 random(20240611u);
  std::vector<float> values;
  // Any bit pattern, and realistic magnitudes of positions and readings.
  std::uniform_int_distribution<std::uint32_t> bits;
  std::uniform_real_distribution<float> position(-1.2e6f, 1.2e6f);
  std::uniform_real_distribution<float> reading(-12000.0f, 120000.0f);
  for (std::size_t i = 0; i < count; ++i) {
    values.push_back(std::bit_cast<float>(bits(random)));
    values.push_back(position(random));
    values.push_back(reading(random));
    values.push_back(std::round(position(random) * 100.0f) / 100.0f);
  }
  return values;
}

TEST(XyzRecords, FastFieldsMatchTheGeneralFieldOutput) {
  struct Descriptor {
    std::int32_t width, decimals;
  };
  const Descriptor descriptors[] = {{9, 2}, {7, 1}, {8, 0}, {3, 1}, {2, 1}, {4, 1}, {1, 0}, {12, 5}, {18, 0}, {18, 2}};
  std::vector<float> values = awkwardValues();
  const std::vector<float> more = randomValues(50000);
  values.insert(values.end(), more.begin(), more.end());
  for (const Descriptor d : descriptors) {
    int mismatches = 0;
    for (const float v : values) {
      const std::string want = general(d.width, d.decimals, v);
      const std::string got = fast(d.width, d.decimals, v);
      if (got != want && ++mismatches <= 10) {
        ADD_FAILURE() << "F" << d.width << "." << d.decimals << " of " << std::hexfloat << v << ": got \"" << got
                      << "\", general gives \"" << want << "\"";
      }
    }
    EXPECT_EQ(mismatches, 0) << "F" << d.width << "." << d.decimals;
  }
}

TEST(XyzRecords, RecordsAsTheirFormatsWriteThem) {
  ScratchDir dir;
  const std::vector<float> values = randomValues(5000);
  const std::vector<float> awkward = awkwardValues();
  RecordFile viaFormat;
  RecordFile viaFast;
  ASSERT_TRUE(viaFormat.createNew(dir.file("FORMAT.XYZ")));
  ASSERT_TRUE(viaFast.createNew(dir.file("FAST.XYZ")));
  const Format pointFormat(kPointRecordFormat);
  const Format lineFormat(kLineRecordFormat);
  const FixedText<5> lineText(kLineRecordText);
  auto both = [&](float easting, float northing, float reading) {
    viaFormat.write(pointFormat, {value(easting), value(northing), value(reading)});
    writePointRecord(viaFast, easting, northing, reading);
    viaFormat.write(lineFormat, {value(lineText), value(reading)});
    writeLineRecord(viaFast, reading);
  };
  for (std::size_t i = 0; i + 2 < values.size(); i += 3) both(values[i], values[i + 1], values[i + 2]);
  for (std::size_t i = 0; i + 2 < awkward.size(); ++i) both(awkward[i], awkward[i + 1], awkward[i + 2]);
  viaFormat.close();
  viaFast.close();
  const std::string expected = dir.read("FORMAT.XYZ");
  ASSERT_FALSE(expected.empty());
  EXPECT_TRUE(dir.read("FAST.XYZ") == expected) << "the fast records differ from the formatted write";
}

TEST(XyzRecords, GoldenRecords) {
  struct Case {
    float easting, northing, reading;
    const char* record;
  };
  const Case points[] = {
      {512345.66f, 0.015f, 56432.1f, "512345.66      0.01 56432.1"},  // the floats are .65625 and 0.01499...
      {0.125f, -0.125f, -0.25f, "     0.13     -0.13    -0.3"},         // ties away from zero
      {-0.004f, 0.0f, -0.04f, "     0.00      0.00     0.0"},          // no minus on a zero
      {1000000.0f, 6000000.0f, 123456.7f, "********* ********* *******"},
      {-99999.99f, -100000.0f, -9999.9f, "-99999.99 ********* -9999.9"},
  };
  for (const Case& c : points) {
    char record[kPointRecordLength];
    formatPointRecord(record, c.easting, c.northing, c.reading);
    EXPECT_EQ(std::string(record, sizeof record), c.record);
  }
  const std::pair<float, const char*> lines[] = {
      {1200.0f, "Line    1200."}, {-5.0f, "Line      -5."}, {0.4f, "Line       0."},
      {-0.4f, "Line       0."}, {12345678.0f, "Line ********"}, {99999.5f, "Line  100000."}};
  for (const auto& [lineId, text] : lines) {
    char record[kLineRecordLength];
    formatLineRecord(record, lineId);
    EXPECT_EQ(std::string(record, sizeof record), text) << lineId;
  }
}

}  // namespace
}  // namespace karven
