// RDHEAD: full and short blocks, record endings, the base level, wrong keys, malformed and cut-off blocks.
#include "survey/rdhead.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "records/record_file.h"
#include "tests/support/recording_console.h"
#include "tests/survey/survey_fixtures.h"

namespace karven {
namespace {

using test_support::fixtureRecords;
using test_support::joinRecords;
using test_support::padded;
using test_support::readFixture;

// Records of header_full.kuv, by position.
constexpr std::size_t kGriddingRecord = 0;
constexpr std::size_t kBaseLevelRecord = 4;
constexpr std::size_t kFlightRecord = 10;
constexpr std::size_t kObjectiveRecord = 11;
constexpr std::size_t kSampleIntervalRecord = 13;
constexpr std::size_t kSurModeRecord = 14;
constexpr std::size_t kGridReferenceRecord = 16;
constexpr std::size_t kHeaderRecords = 17;

struct HeaderRead {
  SurveyHeader header;
  bool errorFlag = true;
  bool endFlag = true;
  std::string nextRecord;  // what the file holds after the call; "(end)" at end of file
};

// A header whose every value differs from the fixtures', to see what a call overwrote.
SurveyHeader oldHeader() {
  SurveyHeader h;
  const auto old = [](auto&... texts) { (texts.assign("OLD"), ...); };
  old(h.logFile, h.baseFile, h.inputFile, h.acquisition, h.recovery, h.gridding, h.flight, h.operatorName,
      h.location, h.objective, h.date, h.surveyId, h.acqMode, h.surMode);
  h.baseLevel = 77.5f;
  h.sampleInterval = {-1.0f, -1.0f, -1.0f};
  h.gridReference = {-1.0f, -1.0f, -1.0f};
  h.isGridded = false;
  h.baseFileUsed = false;
  return h;
}

HeaderRead readHeader(const std::string& text, SurveyHeader start = oldHeader()) {
  HeaderRead r;
  r.header = start;
  RecordFile file;
  file.openText(text, "survey.kuv");
  RDHEAD(file, r.header, r.errorFlag, r.endFlag);
  std::string_view record;
  r.nextRecord = file.nextRecord(record) ? std::string(record) : "(end)";
  return r;
}

TEST(RdheadTest, FullBlockWithGridPairAndBaseLevel) {
  const HeaderRead r = readHeader(readFixture("header_full.kuv"));
  const SurveyHeader& h = r.header;
  EXPECT_FALSE(r.errorFlag);
  EXPECT_FALSE(r.endFlag);
  EXPECT_TRUE(h.isGridded);
  EXPECT_EQ(h.gridding.view(), padded("MINIMUM CURVATURE", 20));
  EXPECT_EQ(h.inputFile.view(), padded("C:\\SURVEYS\\BC8904.RAW", 50));
  EXPECT_EQ(h.recovery.view(), padded("DIURNAL", 20));
  EXPECT_EQ(h.baseFile.view(), padded("BASE0412.DAT", 40));
  EXPECT_TRUE(h.baseFileUsed);
  EXPECT_EQ(h.baseLevel, 56210.5f);
  EXPECT_EQ(h.acquisition.view(), padded("PROTON MAGNETOMETER", 20));
  EXPECT_EQ(h.logFile.view(), padded("LOG0412.TXT", 40));
  EXPECT_EQ(h.operatorName.view(), padded("J. SMITH", 20));
  EXPECT_EQ(h.date.view(), padded("12-APR-1989", 24));
  EXPECT_EQ(h.location.view(), padded("BIRCH CREEK", 26));
  EXPECT_EQ(h.flight.view(), padded("F17", 20));
  EXPECT_EQ(h.objective.view(), padded("REGIONAL MAPPING", 26));
  EXPECT_EQ(h.acqMode.view(), padded("WALKING", 10));
  EXPECT_EQ(h.sampleInterval, (std::array<float, 3>{1.0f, 0.5f, 25.0f}));
  EXPECT_EQ(h.surMode.view(), padded("TOTAL", 10));
  EXPECT_EQ(h.surveyId.view(), padded("BC89-04", 10));
  EXPECT_EQ(h.gridReference, (std::array<float, 3>{412000.0f, 6350000.0f, 45.0f}));
  EXPECT_EQ(r.nextRecord.substr(0, 15), "# BOUNDARIES : ") << "the file must stand at the first data record";
}

TEST(RdheadTest, BlockWithoutOptionalRecords) {
  const HeaderRead r = readHeader(readFixture("header_minimal.kuv"));
  const SurveyHeader& h = r.header;
  EXPECT_FALSE(r.errorFlag);
  EXPECT_FALSE(r.endFlag);
  EXPECT_FALSE(h.isGridded);
  // The first record was read as a grid record before it was taken as the recovery record.
  EXPECT_EQ(h.gridding.view(), padded("DIURNAL CORRECTED", 20));
  EXPECT_EQ(h.inputFile.view(), padded("OLD", 50));
  EXPECT_EQ(h.recovery.view(), padded("DIURNAL CORR", 20)) << "only 12 characters are read";
  EXPECT_FALSE(h.baseFileUsed);
  EXPECT_EQ(h.baseLevel, 0.0f);
  EXPECT_EQ(h.acquisition.view(), padded("FLUXGATE", 20));
  EXPECT_EQ(h.flight.view(), padded("J0413", 20)) << "JOB ID stands in for FLIGHT";
  EXPECT_EQ(h.surveyId.view(), padded("BC89-05", 10));
  EXPECT_EQ(h.gridReference, (std::array<float, 3>{412500.0f, 6351000.0f, -12.5f}));
  EXPECT_EQ(r.nextRecord.substr(0, 15), "# LINE START : ");
}

TEST(RdheadTest, RecordEndingsOtherThanCrLf) {
  const std::vector<std::string> records = fixtureRecords("header_minimal.kuv");
  std::string lf, cr, unended;
  for (std::size_t i = 0; i < 14; ++i) {
    lf += records[i] + "\n";
    cr += records[i] + "\r";
    unended += records[i] + (i + 1 < 14 ? "\r\n" : "");
  }
  for (const std::string& text : {lf, cr, unended}) {
    const HeaderRead r = readHeader(text);
    EXPECT_FALSE(r.errorFlag) << test_support::visible(text.substr(0, 40));
    EXPECT_FALSE(r.endFlag) << test_support::visible(text.substr(0, 40));
    EXPECT_EQ(r.header.gridReference, (std::array<float, 3>{412500.0f, 6351000.0f, -12.5f}));
    EXPECT_EQ(r.nextRecord, "(end)");
  }
}

TEST(RdheadTest, BaseFileUnusedOnlyWhenExactlyUnused) {
  const struct {
    const char* value;
    bool used;
  } cases[] = {
      {"UNUSED", false},
      {"UNUSED                     ", false},
      {"unused", true},
      {"UNUSED.DAT", true},
      {" UNUSED", true},
      {"", true},
  };
  std::vector<std::string> records = fixtureRecords("header_minimal.kuv");
  for (const auto& c : cases) {
    records[1] = std::string("# BASE-FILE  : ") + c.value;
    const HeaderRead r = readHeader(joinRecords(records));
    EXPECT_FALSE(r.errorFlag) << c.value;
    EXPECT_EQ(r.header.baseFileUsed, c.used) << "'" << c.value << "'";
  }
}

TEST(RdheadTest, BaseLevelThatCannotBeReadKeepsItsValue) {
  std::vector<std::string> records = fixtureRecords("header_full.kuv");
  records[kBaseLevelRecord] = "# BASE LEVEL :        ABC";
  const HeaderRead r = readHeader(joinRecords(records));
  EXPECT_FALSE(r.errorFlag);
  EXPECT_FALSE(r.endFlag);
  EXPECT_EQ(r.header.baseLevel, 77.5f);
  EXPECT_EQ(r.header.acquisition.view(), padded("PROTON MAGNETOMETER", 20));
  EXPECT_EQ(r.header.gridReference, (std::array<float, 3>{412000.0f, 6350000.0f, 45.0f}));
}

// Every key is checked over its 15 characters: one blank more or less before
// the colon fails the block at that record, and the file stands after it.
TEST(RdheadTest, KeyWrongByOneBlankFailsAtThatRecord) {
  const std::vector<std::string> good = fixtureRecords("header_full.kuv");
  for (std::size_t at = 0; at < kHeaderRecords; ++at) {
    const std::size_t colon = good[at].find(':');
    ASSERT_NE(colon, std::string::npos);
    std::string oneMore = good[at];
    oneMore.insert(colon, " ");
    std::string oneLess = good[at];
    if (oneLess[colon - 1] == ' ') {
      oneLess.erase(colon - 1, 1);
    } else {
      oneLess.erase(colon + 1, 1);  // "# ACQUISITION: ": the blank after the colon
    }
    for (const std::string& wrong : {oneMore, oneLess}) {
      std::vector<std::string> records = good;
      records[at] = wrong;
      const HeaderRead r = readHeader(joinRecords(records));
      EXPECT_TRUE(r.errorFlag) << wrong;
      EXPECT_FALSE(r.endFlag) << wrong;
      EXPECT_EQ(r.nextRecord, good[at + 1]) << wrong;
    }
  }
}

TEST(RdheadTest, MalformedBlocks) {
  const std::vector<std::string> full = fixtureRecords("header_full.kuv");
  const struct {
    const char* what;
    std::size_t at;
    const char* record;  // replaces the record at; nullptr removes it
  } cases[] = {
      {"grid pair without its input file", 1, nullptr},
      {"input file without the grid record before it", kGriddingRecord, nullptr},
      {"letters in the sample intervals", kSampleIntervalRecord, "# SAMP INT   :     1.00    ABCD   25.00"},
      {"letters in the grid reference", kGridReferenceRecord, "# GRID REF.  :   412000.0 NORTH           45.0"},
      {"neither FLIGHT nor JOB ID", kFlightRecord, "# JOB NO     : F17"},
      {"key in lower case", kObjectiveRecord, "# objective  : REGIONAL MAPPING"},
  };
  for (const auto& c : cases) {
    std::vector<std::string> records = full;
    if (c.record) {
      records[c.at] = c.record;
    } else {
      records.erase(records.begin() + static_cast<std::ptrdiff_t>(c.at));
    }
    const HeaderRead r = readHeader(joinRecords(records));
    EXPECT_TRUE(r.errorFlag) << c.what;
    EXPECT_FALSE(r.endFlag) << c.what;
  }
}

// A failed block keeps what it read: the fields before the bad record and
// the bad record's own value are new, the rest are as they were.
TEST(RdheadTest, FailedBlockKeepsWhatItRead) {
  std::vector<std::string> records = fixtureRecords("header_full.kuv");
  records[kObjectiveRecord] = "# OBJECTIVE : REGIONAL MAPPING";
  const HeaderRead r = readHeader(joinRecords(records));
  ASSERT_TRUE(r.errorFlag);
  const SurveyHeader& h = r.header;
  EXPECT_TRUE(h.isGridded);
  EXPECT_EQ(h.baseLevel, 56210.5f);
  EXPECT_EQ(h.location.view(), padded("BIRCH CREEK", 26));
  EXPECT_EQ(h.flight.view(), padded("F17", 20));
  EXPECT_EQ(h.objective.view(), padded("EGIONAL MAPPING", 26));
  EXPECT_EQ(h.acqMode.view(), padded("OLD", 10));
  EXPECT_EQ(h.surveyId.view(), padded("OLD", 10));
  EXPECT_EQ(h.sampleInterval, (std::array<float, 3>{-1.0f, -1.0f, -1.0f}));
  EXPECT_EQ(h.gridReference, (std::array<float, 3>{-1.0f, -1.0f, -1.0f}));
}

// Wherever the file ends inside the block (an empty file included) the
// outcome is the end of the file, never an error.
TEST(RdheadTest, FileEndingInsideTheBlock) {
  const std::vector<std::string> full = fixtureRecords("header_full.kuv");
  for (std::size_t kept = 0; kept < kHeaderRecords; ++kept) {
    const HeaderRead r = readHeader(joinRecords(full, kept));
    EXPECT_TRUE(r.endFlag) << kept << " records";
    EXPECT_FALSE(r.errorFlag) << kept << " records";
  }
  const std::vector<std::string> minimal = fixtureRecords("header_minimal.kuv");
  for (std::size_t kept = 0; kept < 14; ++kept) {
    const HeaderRead r = readHeader(joinRecords(minimal, kept));
    EXPECT_TRUE(r.endFlag) << kept << " records";
    EXPECT_FALSE(r.errorFlag) << kept << " records";
  }
}

TEST(RdheadTest, FileEndingAfterSurModeKeepsTheFieldsRead) {
  const HeaderRead r = readHeader(joinRecords(fixtureRecords("header_full.kuv"), kSurModeRecord + 1));
  EXPECT_TRUE(r.endFlag);
  EXPECT_FALSE(r.errorFlag);
  EXPECT_EQ(r.header.surMode.view(), padded("TOTAL", 10));
  EXPECT_EQ(r.header.sampleInterval, (std::array<float, 3>{1.0f, 0.5f, 25.0f}));
  EXPECT_EQ(r.header.gridding.view(), padded("MINIMUM CURVATURE", 20));
  EXPECT_EQ(r.header.surveyId.view(), padded("OLD", 10));
  EXPECT_EQ(r.header.gridReference, (std::array<float, 3>{-1.0f, -1.0f, -1.0f}));
}

}  // namespace
}  // namespace karven
