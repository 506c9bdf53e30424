// One line into XYZ records: golden records, field overflow, line ids, counts, repeated line records.
#include "convert/line_conversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "convert/amg.h"
#include "convert/xyz_sink.h"
#include "tests/convert/xyz_file.h"
#include "tests/support/recording_console.h"

namespace karven {
namespace {

using test_support::records;
using test_support::visible;
using test_support::XyzFile;

// Bounds in the local coordinates of the survey, before the grid origin is added: a line at x = 30
// lies on an east bound of 30 although its records say 1030.00. Points on a bound count as inside.
struct Sheet {
  float west, east, south, north;
};

// Start and end in local coordinates. Reading j of n, counted from 1, lies (j - 1)/n of the way
// along, so the last reading falls short of the end point: the fifth of 5 is at 4/5.
struct Line {
  float x0, y0, x1, y1, direction;
  std::vector<float> readings;
};

// Made on the heap and returned by pointer. The count is taken from the vector, so a test that
// wants a count at odds with the readings must overwrite it afterwards.
std::unique_ptr<LineBuffer> bufferWith(const Line& line) {
  auto buffer = std::make_unique<LineBuffer>();
  buffer->startX = line.x0;
  buffer->startY = line.y0;
  buffer->endX = line.x1;
  buffer->endY = line.y1;
  buffer->lineDirection = line.direction;
  buffer->readingCount = static_cast<std::int32_t>(line.readings.size());
  // std::copy does not check the room in the destination, so a line must not have more readings
  // than the buffer holds.
  std::copy(line.readings.begin(), line.readings.end(), buffer->readings.begin());
  return buffer;
}

MapSheet mapSheet(const Sheet& sheet) { return {sheet.west, sheet.east, sheet.south, sheet.north}; }

// The order matters, as all three are plain floats: origin easting, origin northing, bearing.
SurveyHeader headerWith(float originEasting, float originNorthing, float bearing) {
  SurveyHeader header;
  header.gridReference = {originEasting, originNorthing, bearing};
  return header;
}

// The count returned by the conversion, which leaves out the line records, beside the bytes that
// contain them.
struct Converted {
  std::int32_t points;
  std::string bytes;
};

// With the default header, origin (1000, 2000) and bearing 0, a local point is merely shifted: (0,
// 40) is written as 1000.00 and 2040.00. Each call has its own scratch file, so cases cannot mix.
Converted convert(const Line& line, const Sheet& sheet, const SurveyHeader& header = headerWith(1000, 2000, 0)) {
  XyzFile xyz;
  XyzSink sink(xyz.file);
  const auto buffer = bufferWith(line);
  const std::int32_t points = LineConversion().convert(*buffer, mapSheet(sheet), header, sink);
  // bytes() closes the file before reading it, so it has to come after the conversion.
  return {points, xyz.bytes()};
}

// Wide enough to hold all the lines of the tests that are not about clipping.
constexpr Sheet kWide{-2000, 2000, -2000, 2000};
// The nearest floats outside the bounds 10 and 30, so the cases using them fail if the comparison
// with the sheet has any tolerance.
const float kAbove30 = std::nextafter(30.0f, std::numeric_limits<float>::infinity());
const float kBelow10 = std::nextafter(10.0f, -std::numeric_limits<float>::infinity());

// Positions of the line records among the records written.
std::vector<std::size_t> lineRecordsOf(const std::string& bytes, std::size_t& recordCount) {
  std::vector<std::size_t> at;
  recordCount = 0;
  // recordCount grows by one per record and so is also the index of the record being looked at.
  // The last record needs its CR LF like the others, since the next start is found from it.
  for (std::size_t start = 0; start < bytes.size(); ++recordCount) {
    const std::size_t end = bytes.find("\r\n", start);
    if (bytes.compare(start, 5, "Line ") == 0) at.push_back(recordCount);
    start = end + 2;
  }
  return at;
}

TEST(LineConversion, GoldenRecords) {
  struct Case {
    const char* what;
    Line line;
    Sheet sheet;
    std::string expected;
  };
  // Five readings over 100 units give fractions 0, 0.4 and 0.8, hence northings 2000, 2040 and
  // 2080. For the middle reading alone, y runs from -40 to 160: the points are at -40, 40 and 120,
  // and the sheet from 0 to 80 keeps just 40.
  const Case cases[] = {
      {"one reading, at the start point", {0, 0, 0, 100, 0, {56432.1f}}, kWide,
       records({"Line       0.", "  1000.00   2000.00 56432.1"})},
      {"two readings: the first only", {0, 0, 0, 100, 0, {1.5f, 2.5f}}, kWide,
       records({"Line       0.", "  1000.00   2000.00     1.5"})},
      {"five readings: 1, 3 and 5, at 0, 2/5 and 4/5 of the way, not averaged",
       {0, 0, 0, 100, 0, {1.0f, 2.0f, 3.0f, 4.0f, 5.0f}}, kWide,
       records({"Line       0.", "  1000.00   2000.00     1.0", "  1000.00   2040.00     3.0",
                "  1000.00   2080.00     5.0"})},
      {"on the west bound, and on south and north", {10, 0, 10, 100, 0, {1, 2, 3, 4, 5}}, {10, 30, 0, 80},
       records({"Line      10.", "  1010.00   2000.00     1.0", "  1010.00   2040.00     3.0",
                "  1010.00   2080.00     5.0"})},
      {"on the east bound", {30, 0, 30, 100, 0, {1, 2, 3, 4, 5}}, {10, 30, 0, 80},
       records({"Line      30.", "  1030.00   2000.00     1.0", "  1030.00   2040.00     3.0",
                "  1030.00   2080.00     5.0"})},
      {"just east of the sheet", {kAbove30, 0, kAbove30, 100, 0, {1, 2, 3, 4, 5}}, {10, 30, 0, 80}, ""},
      {"just west of the sheet", {kBelow10, 0, kBelow10, 100, 0, {1, 2, 3, 4, 5}}, {10, 30, 0, 80}, ""},
      {"only the middle reading inside", {20, -40, 20, 160, 0, {1, 2, 3, 4, 5}}, {10, 30, 0, 80},
       records({"Line      20.", "  1020.00   2040.00     3.0"})},
      {"all outside: not even the line record", {500, 0, 500, 100, 0, {1, 2, 3}}, {10, 30, 0, 80}, ""},
      {"no readings", {0, 0, 0, 100, 0, {}}, kWide, ""},
      {"direction 90 names the line by its start northing", {0, 1200, 100, 1200, 90, {7, 8, 9, 10}}, kWide,
       records({"Line    1200.", "  1000.00   3200.00     7.0", "  1050.00   3200.00     9.0"})},
      {"direction 180 by its start easting", {-5, 10, -5, 90, 180, {-1.5f}}, kWide,
       records({"Line      -5.", "   995.00   2010.00    -1.5"})},
      {"a reading too wide for F7.1", {0, 0, 0, 100, 0, {123456.7f}}, kWide,
       records({"Line       0.", "  1000.00   2000.00 *******"})},
  };
  for (const Case& c : cases) {
    const Converted got = convert(c.line, c.sheet);
    EXPECT_EQ(visible(got.bytes), visible(c.expected)) << c.what;
    std::size_t recordCount = 0;
    const std::size_t lineRecords = lineRecordsOf(c.expected, recordCount).size();
    // The expected count comes from the golden text itself: all its records less the line records.
    // An empty text gives 0.
    EXPECT_EQ(static_cast<std::size_t>(got.points), recordCount - lineRecords) << c.what;
  }
}

TEST(LineConversion, NorthingOfSevenDigitsOverflowsItsFieldAndKeepsTheColumns) {
  // 6000000.00 needs ten characters and its field has nine, so asterisks fill it; 500000.00 fits
  // exactly. The reading after it must stay in its column.
  const Converted got = convert({0, 0, 0, 100, 0, {56432.1f}}, kWide, headerWith(500000, 6000000, 0));
  EXPECT_EQ(visible(got.bytes), visible(records({"Line       0.", "500000.00 ********* 56432.1"})));
}

TEST(LineConversion, LineIdByDirection) {
  struct Case {
    float direction;
    float lineId;
  };
  // Just 0 and 180, compared exactly, name the line by its start easting, here 11. Negative zero
  // equals zero and does the same, while 360 and 179.9 fall to the northing, 22.
  const Case cases[] = {{0.0f, 11.0f},  {180.0f, 11.0f}, {-0.0f, 11.0f}, {90.0f, 22.0f},
                        {270.0f, 22.0f}, {0.5f, 22.0f},   {360.0f, 22.0f}, {179.9f, 22.0f}};
  for (const Case& c : cases) {
    LineBuffer buffer;
    buffer.startX = 11.0f;
    buffer.startY = 22.0f;
    buffer.lineDirection = c.direction;
    EXPECT_EQ(lineIdOf(buffer), c.lineId) << c.direction;
  }
}

TEST(LineConversion, CountsAndNegativeCountsWriteNothing) {
  for (const std::int32_t count : {0, -1, -9999}) {
    XyzFile xyz;
    XyzSink sink(xyz.file);
    auto buffer = bufferWith({0, 0, 0, 100, 0, {1, 2, 3}});
    // The three readings stay in the buffer, so nothing but the count can hold the conversion
    // back.
    buffer->readingCount = count;
    EXPECT_EQ(LineConversion().convert(*buffer, mapSheet(kWide), headerWith(0, 0, 0), sink), 0) << count;
    EXPECT_EQ(xyz.bytes(), "") << count;
  }
}

TEST(LineConversion, LineRecordRepeatedBeforeEvery2048Points) {
  struct Case {
    std::int32_t readings;
    std::int32_t points;
    std::vector<std::size_t> lineRecordsAt;
  };
  // 4096 readings give 2048 points, which one line record covers. With 4097 there is a 2049th
  // point, and a second line record goes before it at index 1 + 2048 = 2049. The third, for point
  // 4097, is at 2049 + 1 + 2048 = 4098.
  const Case cases[] = {
      {4096, 2048, {0}},
      {4097, 2049, {0, 2049}},
      {4098, 2049, {0, 2049}},
      {8193, 4097, {0, 2049, 4098}},
  };
  for (const Case& c : cases) {
    // The line's length equals its number of readings, so they lie about one unit apart and the
    // sheet below takes them all. Its x of 0 is both west and east bound.
    const Line line{0, 0, 0, static_cast<float>(c.readings), 0, std::vector<float>(c.readings, 56000.0f)};
    const Converted got = convert(line, {0, 0, 0, 100000});
    std::size_t recordCount = 0;
    EXPECT_EQ(lineRecordsOf(got.bytes, recordCount), c.lineRecordsAt) << c.readings;
    EXPECT_EQ(got.points, c.points) << c.readings;
    EXPECT_EQ(recordCount, c.points + c.lineRecordsAt.size()) << c.readings;
  }
}

// Long lines are placed a batch of points at a time: each point must still be
// the one reading AMG alone gives, to the bit, wherever the sheet cuts the
// batches short and whichever point falls on the local origin.
TEST(LineConversion, EveryPointIsWhereAmgAloneWouldPutIt) {
  struct Case {
    const char* what;
    Line line;
    Sheet sheet;
    float bearing;
  };
  const auto readings = [](std::int32_t n) {
    std::vector<float> values(static_cast<std::size_t>(n));
    // Steps of 1/8 are exact in a float at this size, so each reading has its own value and a
    // point paired with its neighbour's reading is noticed.
    for (std::int32_t i = 0; i < n; ++i) values[static_cast<std::size_t>(i)] = 56000.0f + static_cast<float>(i) / 8;
    return values;
  };
  // In the line through the origin, reading 301 of 600 is at 300/600 = 0.5, and -300 + 0.5 * 600
  // is exactly 0. On the diagonal x equals y, so the narrower bounds, -500 and 300, decide where
  // it is cut.
  const Case cases[] = {
      {"a line of many batches, all inside", {1234.5f, -700, 1234.5f, 900, 0, readings(1001)}, kWide, 45},
      {"through the origin, west to east", {-300, 0, 300, 0, 90, readings(600)}, kWide, 12.5f},
      {"a diagonal the sheet enters and leaves, cutting batches short",
       {-1900, -1900, 1900, 1900, 45, readings(900)}, {-500, 300, -1000, 1000}, 300},
      {"inside only at every other stretch", {10, -2000, 10, 2000, 0, readings(777)}, {0, 20, -1500, 1500}, -90},
  };
  for (const Case& c : cases) {
    const SurveyHeader header = headerWith(412000.0f, 6350000.0f, c.bearing);
    const auto buffer = bufferWith(c.line);
    std::vector<SurveyPoint> placed;
    LineConversion().place(LineTrack::of(*buffer), mapSheet(c.sheet), header, placed);

    std::vector<SurveyPoint> expected;
    const auto n = static_cast<std::int32_t>(c.line.readings.size());
    for (std::int32_t j = 1; j <= n; j += 2) {
      // The comparison below allows no rounding difference, so the order of operations counts:
      // divide first, then multiply by the extent, then add the start, all in float.
      const float fraction = static_cast<float>(j - 1) / static_cast<float>(n);
      const float x = c.line.x0 + fraction * (c.line.x1 - c.line.x0);
      const float y = c.line.y0 + fraction * (c.line.y1 - c.line.y0);
      // The sheet is tested in local coordinates, before AMG turns and shifts the point.
      if (!mapSheet(c.sheet).contains(x, y)) continue;
      float easting;
      float northing;
      AMG(header, x, y, easting, northing);
      // The reading's number is kept counted from 1, while the vector is indexed from 0.
      expected.push_back({j, c.line.readings[static_cast<std::size_t>(j - 1)], x, y, easting, northing});
    }
    // Guards against a case whose line misses the sheet, which would pass without comparing a
    // point.
    ASSERT_FALSE(expected.empty()) << c.what;
    // Must stop the test on a difference, because the loop indexes both vectors by the same i.
    ASSERT_EQ(placed.size(), expected.size()) << c.what;
    for (std::size_t i = 0; i < placed.size(); ++i) {
      // Plain equality on purpose: EXPECT_FLOAT_EQ would let values differ by a few units in the
      // last place.
      EXPECT_EQ(placed[i].reading, expected[i].reading) << c.what << ", point " << i;
      EXPECT_EQ(placed[i].value, expected[i].value) << c.what << ", point " << i;
      EXPECT_EQ(placed[i].localX, expected[i].localX) << c.what << ", point " << i;
      EXPECT_EQ(placed[i].localY, expected[i].localY) << c.what << ", point " << i;
      EXPECT_EQ(placed[i].mapX, expected[i].mapX) << c.what << ", point " << i;
      EXPECT_EQ(placed[i].mapY, expected[i].mapY) << c.what << ", point " << i;
    }
  }
}

}  // namespace
}  // namespace karven
