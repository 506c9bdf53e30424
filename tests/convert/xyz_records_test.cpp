// The line and point records against what their formats write, and golden records.
#include "convert/xyz_records.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "records/format.h"
#include "records/record_file.h"
#include "tests/records/awkward_floats.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

TEST(XyzRecords, RecordsAsTheirFormatsWriteThem) {
  ScratchDir dir;
  const std::vector<float> values = test_support::randomValues(5000);
  const std::vector<float> awkward = test_support::awkwardValues();
  RecordFile viaFormat;
  RecordFile viaFast;
  ASSERT_TRUE(viaFormat.createNew(dir.file("FORMAT.XYZ")));
  ASSERT_TRUE(viaFast.createNew(dir.file("FAST.XYZ")));
  const Format pointFormat(kPointRecordFormat);
  const Format lineFormat(kLineRecordFormat);
  const FixedText<5> lineText(kLineRecordText);
  // Writes the same point record and line record to both files, one through the general formats
  // and one through the dedicated functions. The reading serves as line id too, which puts all the
  // values given as readings through the line format.
  auto both = [&](float easting, float northing, float reading) {
    viaFormat.write(pointFormat, {value(easting), value(northing), value(reading)});
    writePointRecord(viaFast, easting, northing, reading);
    viaFormat.write(lineFormat, {value(lineText), value(reading)});
    writeLineRecord(viaFast, reading);
  };
  // Separate triples here, overlapping ones for the awkward values, so that apart from those at
  // the ends each awkward value is tried as easting, northing and reading.
  for (std::size_t i = 0; i + 2 < values.size(); i += 3) both(values[i], values[i + 1], values[i + 2]);
  for (std::size_t i = 0; i + 2 < awkward.size(); ++i) both(awkward[i], awkward[i + 1], awkward[i + 2]);
  // Both files are closed first, so that what is read back is complete.
  viaFormat.close();
  viaFast.close();
  const std::string expected = dir.read("FORMAT.XYZ");
  // Two empty files would compare as equal.
  ASSERT_FALSE(expected.empty());
  // Comparing inside EXPECT_TRUE keeps a failure from printing both files in full.
  EXPECT_TRUE(dir.read("FAST.XYZ") == expected) << "the fast records differ from the formatted write";
}

TEST(XyzRecords, GoldenRecords) {
  struct Case {
    float easting, northing, reading;
    const char* record;
  };
  // Overflow depends on the sign as well: -99999.99 just fills nine characters, -100000.00 needs
  // ten.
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
    // The record is a bare array without a closing zero, so its length must be passed.
    EXPECT_EQ(std::string(record, sizeof record), c.record);
  }
  // 99999.5 is a tie and rounds up to 100000; 12345678. needs nine characters where eight are
  // available.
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
