// RDDATA on survey lines: notes and distances, endings inside a line, malformed data, capacities.
#include "survey/rddata.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/survey/survey_fixtures.h"
#include "tests/survey/survey_run.h"

namespace karven {
namespace {

using test_support::appendReadings;
using test_support::distanceRecord;
using test_support::fixtureRecords;
using test_support::joinRecords;
using test_support::lineRecords;
using test_support::noteRecord;
using test_support::padded;
using test_support::readFixture;
using test_support::SurveyRun;

constexpr std::size_t kMinimalHeaderRecords = 14;
constexpr float kUntouched = -999.0f;

std::vector<std::string> minimalHeader() { return fixtureRecords("header_minimal.kuv"); }

std::vector<std::string> minimalHeaderOnly() {
  std::vector<std::string> records = minimalHeader();
  records.resize(kMinimalHeaderRecords);
  return records;
}

// Values a call must not change unless it reads over them.
void markUntouched(LineBuffer& buffer) {
  buffer.readings.fill(kUntouched);
  buffer.readingCount = 9;
  buffer.noteCount = 5;
  buffer.distanceCount = 6;
  buffer.startX = kUntouched;
  buffer.lineDirection = kUntouched;
}

TEST(RddataTest, LinesWithNotesAndDistances) {
  SurveyRun run(readFixture("lines.kuv"));
  const LineBuffer& line = *run.buffer;

  // 14 readings take two records, and the note after them belongs to the line.
  run.next();
  EXPECT_FALSE(run.errorFlag);
  EXPECT_FALSE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
  EXPECT_EQ(line.startX, 100.0f);
  EXPECT_EQ(line.startY, 0.0f);
  EXPECT_EQ(line.endX, 100.0f);
  EXPECT_EQ(line.endY, 350.0f);
  EXPECT_EQ(line.lineDirection, 0.0f);
  EXPECT_EQ(line.lineParameter, 1.23456f);
  ASSERT_EQ(line.readingCount, 14);
  EXPECT_EQ(line.readings[0], 56432.1f);
  EXPECT_EQ(line.readings[1], -1.5f);
  EXPECT_EQ(line.readings[2], 56000.0f);
  EXPECT_EQ(line.readings[11], 56009.0f);
  EXPECT_EQ(line.readings[12], 56010.0f);
  EXPECT_EQ(line.readings[13], 56011.0f);
  ASSERT_EQ(line.noteCount, 1);
  EXPECT_EQ(line.noteText[0].view(), "FENCE");
  EXPECT_EQ(line.notePosition[0], 7);
  EXPECT_EQ(line.distanceCount, 0);

  // A line followed directly by the next line's first record.
  run.next();
  EXPECT_FALSE(run.errorFlag);
  EXPECT_FALSE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
  EXPECT_EQ(line.startX, 150.0f);
  EXPECT_EQ(line.startY, 350.0f);
  EXPECT_EQ(line.lineDirection, 180.0f);
  EXPECT_EQ(line.lineParameter, 0.5f);
  ASSERT_EQ(line.readingCount, 3);
  EXPECT_EQ(line.readings[2], 56003.0f);
  EXPECT_EQ(line.noteCount, 0);
  EXPECT_EQ(line.distanceCount, 0);

  // The last line comes back complete, with the end of the file; its notes
  // and distances in file order, whatever their mix.
  run.next();
  EXPECT_FALSE(run.errorFlag);
  EXPECT_TRUE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
  EXPECT_EQ(line.startX, 200.0f);
  EXPECT_EQ(line.lineParameter, 2.5f) << "five implied decimals";
  ASSERT_EQ(line.readingCount, 5);
  EXPECT_EQ(line.readings[0], 56100.0f);
  EXPECT_EQ(line.readings[4], 56104.0f);
  ASSERT_EQ(line.distanceCount, 2);
  EXPECT_EQ(line.distanceValue[0], 125.5f);
  EXPECT_EQ(line.distancePosition[0], 3);
  EXPECT_EQ(line.distanceValue[1], 250.0f);
  EXPECT_EQ(line.distancePosition[1], 5);
  ASSERT_EQ(line.noteCount, 1);
  EXPECT_EQ(line.noteText[0].view(), "CREEK");
  EXPECT_EQ(line.notePosition[0], 4);
  EXPECT_EQ(run.console.output(), "");
}

TEST(RddataTest, HeaderFollowedByNothing) {
  SurveyRun run(joinRecords(minimalHeaderOnly()));
  markUntouched(*run.buffer);
  run.next();
  EXPECT_TRUE(run.endFlag);
  EXPECT_FALSE(run.errorFlag);
  EXPECT_FALSE(run.lineRead);
  EXPECT_EQ(run.buffer->noteCount, 0);
  EXPECT_EQ(run.buffer->distanceCount, 0);
  EXPECT_EQ(run.buffer->readingCount, 9);
  EXPECT_EQ(run.buffer->startX, kUntouched);
  EXPECT_EQ(run.buffer->readings[0], kUntouched);
}

// Wherever the file ends inside a line, it is the end of the file and no
// line was read, which the fault tells from a file that ends before a line;
// the count keeps the previous line's value until its own record is read.
TEST(RddataTest, FileEndingInsideALine) {
  const std::vector<std::string> records = fixtureRecords("lines.kuv");
  // The first line: five line records and two records of readings.
  for (std::size_t kept = 0; kept < 7; ++kept) {
    SurveyRun run(joinRecords(records, kMinimalHeaderRecords + kept));
    markUntouched(*run.buffer);
    run.next();
    EXPECT_TRUE(run.endFlag) << kept;
    EXPECT_FALSE(run.errorFlag) << kept;
    EXPECT_FALSE(run.lineRead) << kept;
    EXPECT_EQ(run.fault, kept == 0 ? DataFault::none : DataFault::cutOff) << kept;
    EXPECT_EQ(run.file.recordNumber(), static_cast<std::int64_t>(kMinimalHeaderRecords + kept)) << kept;
    EXPECT_EQ(run.buffer->readingCount, kept < 5 ? 9 : 14) << kept;
    EXPECT_EQ(run.buffer->lineDirection, kept < 3 ? kUntouched : 0.0f) << kept;
  }
  // All readings read, and nothing after them: the file's last line.
  SurveyRun run(joinRecords(records, kMinimalHeaderRecords + 7));
  run.next();
  EXPECT_TRUE(run.endFlag);
  EXPECT_FALSE(run.errorFlag);
  EXPECT_TRUE(run.lineRead);
  EXPECT_EQ(run.fault, DataFault::none);
  EXPECT_EQ(run.buffer->readings[13], 56011.0f);
}

// Blank records after the last line, or a DOS end-of-file mark, begin no
// line: the file ends after its last line.
TEST(RddataTest, BlankRecordsAtTheEndAreNoLine) {
  std::vector<std::string> records = fixtureRecords("lines.kuv");
  records.resize(kMinimalHeaderRecords + 7);
  for (const std::vector<std::string>& tail : {std::vector<std::string>{""}, {"   ", ""}, {"\x1a"}}) {
    std::vector<std::string> file = records;
    file.insert(file.end(), tail.begin(), tail.end());
    SurveyRun run(joinRecords(file));
    run.next();
    ASSERT_TRUE(run.lineRead);
    EXPECT_FALSE(run.endFlag);
    run.next();
    EXPECT_TRUE(run.endFlag) << tail.size();
    EXPECT_FALSE(run.errorFlag) << tail.size();
    EXPECT_FALSE(run.lineRead) << tail.size();
    EXPECT_EQ(run.fault, DataFault::none) << tail.size();
  }
}

TEST(RddataTest, MalformedData) {
  const std::vector<std::string> good = fixtureRecords("lines.kuv");
  const std::size_t line = kMinimalHeaderRecords;
  const struct {
    const char* what;
    std::size_t at;
    const char* record;
    bool lineRead;
    DataFault fault;
  } cases[] = {
      {"start position", line, "# LINE START :      1O0.0       0.0", false, DataFault::startPosition},
      {"end position", line + 1, "# LINE END   :      100.0     35O.0", false, DataFault::endPosition},
      {"direction", line + 2, "# DIRECTION  :      NORTH", false, DataFault::direction},
      {"line parameter", line + 3, "# LINE PARAM :    1.2.456", false, DataFault::lineParameter},
      {"reading count", line + 4, "# READINGS   :      14.0", false, DataFault::readingCount},
      {"reading", line + 6, "560100 56O11", false, DataFault::reading},
      {"decimal point in a reading", line + 6, "560100560.11", false, DataFault::reading},
      {"note position", line + 7, "# NOTE       :      FENCE      SEVEN", true, DataFault::note},
      {"distance value", line + 7, "# DISTANCE   :     12.5 M         3", true, DataFault::distance},
  };
  for (const auto& c : cases) {
    std::vector<std::string> records = good;
    records[c.at] = c.record;
    SurveyRun run(joinRecords(records));
    markUntouched(*run.buffer);
    run.next();
    EXPECT_TRUE(run.errorFlag) << c.what;
    EXPECT_FALSE(run.endFlag) << c.what;
    EXPECT_EQ(run.lineRead, c.lineRead) << c.what;
    EXPECT_EQ(run.fault, c.fault) << c.what;
    // The record that holds the fault, counted from 1.
    EXPECT_EQ(run.file.recordNumber(), static_cast<std::int64_t>(c.at + 1)) << c.what;
    EXPECT_EQ(run.console.output(), "") << c.what;
  }
}

TEST(RddataTest, ReadingsPerLineUpToTheBufferCapacity) {
  std::vector<std::string> records = minimalHeaderOnly();
  for (const std::string& r : lineRecords(kMaxReadings)) records.push_back(r);
  appendReadings(records, kMaxReadings);
  records.push_back(noteRecord("END", kMaxReadings));

  SurveyRun run(joinRecords(records));
  run.next();
  EXPECT_FALSE(run.errorFlag);
  EXPECT_TRUE(run.endFlag);
  EXPECT_TRUE(run.lineRead);
  ASSERT_EQ(run.buffer->readingCount, kMaxReadings);
  EXPECT_EQ(run.buffer->readings[0], 50000.0f);
  EXPECT_EQ(run.buffer->readings[kMaxReadings - 1], 50099.9f);
  EXPECT_EQ(run.buffer->noteCount, 1);
  EXPECT_EQ(run.console.output(), "");
}

TEST(RddataTest, LineTooLargeForTheBufferIsRefusedUnread) {
  std::vector<std::string> records = minimalHeaderOnly();
  for (const std::string& r : lineRecords(kMaxReadings + 1)) records.push_back(r);
  appendReadings(records, 24);

  SurveyRun run(joinRecords(records));
  markUntouched(*run.buffer);
  run.next();
  EXPECT_TRUE(run.errorFlag);
  EXPECT_FALSE(run.lineRead);
  EXPECT_EQ(run.console.output(), "\r\nMemory Exceeded in RDDATA");
  EXPECT_EQ(run.fault, DataFault::tooManyReadings);
  EXPECT_EQ(run.buffer->readings[0], kUntouched);
  EXPECT_EQ(run.buffer->readings[kMaxReadings - 1], kUntouched);
  EXPECT_EQ(run.nextRecord(), records[kMinimalHeaderRecords + 5]) << "no reading record may be read";
}

// A count of zero or less still takes one record, and stores nothing.
TEST(RddataTest, LineWithoutReadings) {
  for (const int count : {0, -3}) {
    std::vector<std::string> records = minimalHeaderOnly();
    for (const std::string& r : lineRecords(count)) records.push_back(r);
    records.push_back("560000560010");
    records.push_back(noteRecord("EMPTY", 0));
    records.push_back(lineRecords(1)[0]);

    SurveyRun run(joinRecords(records));
    markUntouched(*run.buffer);
    run.next();
    EXPECT_FALSE(run.errorFlag) << count;
    EXPECT_FALSE(run.endFlag) << count;
    EXPECT_TRUE(run.lineRead) << count;
    EXPECT_EQ(run.buffer->readingCount, count);
    EXPECT_EQ(run.buffer->readings[0], kUntouched) << count;
    EXPECT_EQ(run.buffer->noteCount, 1) << count;
    EXPECT_EQ(run.nextRecord(), records.back()) << count;
  }
}

// 200 notes and 200 distances fit; one more of either is refused, and
// nothing is stored past the tables.
TEST(RddataTest, NoteAndDistanceCapacity) {
  const struct {
    int notes;
    int distances;
    bool refused;
  } cases[] = {
      {kMaxNotes, kMaxDistances, false},
      {kMaxNotes + 1, 0, true},
      {0, kMaxDistances + 1, true},
  };
  for (const auto& c : cases) {
    std::vector<std::string> records = minimalHeaderOnly();
    for (const std::string& r : lineRecords(2)) records.push_back(r);
    appendReadings(records, 2);
    for (int k = 1; k <= std::max(c.notes, c.distances); ++k) {
      if (k <= c.notes) records.push_back(noteRecord("N" + std::to_string(k), k));
      if (k <= c.distances) records.push_back(distanceRecord(std::to_string(k) + ".25", k));
    }
    SurveyRun run(joinRecords(records));
    run.next();
    const std::string what = std::to_string(c.notes) + " notes, " + std::to_string(c.distances) + " distances";
    const LineBuffer& line = *run.buffer;
    EXPECT_EQ(run.errorFlag, c.refused) << what;
    EXPECT_EQ(line.noteCount, std::min(c.notes, kMaxNotes)) << what;
    EXPECT_EQ(line.distanceCount, std::min(c.distances, kMaxDistances)) << what;
    if (c.refused) {
      EXPECT_EQ(run.console.output(), "\r\nMemory Exceeded in RDDATA") << what;
      EXPECT_EQ(run.fault, c.notes > kMaxNotes ? DataFault::tooManyNotes : DataFault::tooManyDistances) << what;
    } else {
      EXPECT_TRUE(run.endFlag) << what;
      EXPECT_EQ(run.console.output(), "") << what;
      EXPECT_EQ(line.noteText[kMaxNotes - 1].view(), padded("N200", 5));
      EXPECT_EQ(line.notePosition[kMaxNotes - 1], 200);
      EXPECT_EQ(line.distanceValue[kMaxDistances - 1], 200.25f);
      EXPECT_EQ(line.distancePosition[kMaxDistances - 1], 200);
    }
  }
}

}  // namespace
}  // namespace karven
