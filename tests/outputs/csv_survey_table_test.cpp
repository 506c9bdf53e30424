// The CSV table of surveys beside the points: a row per survey as the run
// hands it over, with the header as written and as used and the footprint
// of the points, quoted as RFC 4180 quotes and as Python's csv reads it.
#include "outputs/csv_survey_table.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "outputs/csv_sink.h"
#include "outputs/survey_tracking.h"
#include "tests/support/program_run.h"

namespace karven {
namespace {

using test_support::ScratchDir;

SurveyHeader ridgeHeader() {
  SurveyHeader h;
  h.location.assign("QUARTZ RIDGE");
  h.surveyId.assign("QR88");
  h.date.assign("23-SEP-1988");
  h.operatorName.assign("A. KOVACS");
  h.objective.assign("REEF EXTENSION");
  h.flight.assign("RIDGE-1");
  h.acquisition.assign("PROTON MAG G856");
  h.recovery.assign("BASE REMOVED");
  h.acqMode.assign("WALKING");
  h.surMode.assign("LINES");
  h.baseFile.assign("BASE0923.DAT");
  h.logFile.assign("RIDGE.LOG");
  h.baseLevel = 57430.2f;
  h.sampleInterval = {5.0f, 0.0f, 100.0f};
  h.gridReference = {257200.0f, 5928290.0f, 15.0f};
  h.preciseGridReference = {257200.1, 5928290.0, 15.0};
  return h;
}

SurveyPoint at(std::int32_t reading, double x, double y) { return {reading, 57000.5f, 0.0, 0.0, x, y}; }

TEST(CsvSurveyTable, ARowPerSurveyInTheRunsOrder) {
  ScratchDir dir;
  RecordFile points;
  RecordFile table;
  ASSERT_TRUE(points.createNew(dir.file("OUT.csv")));
  ASSERT_TRUE(table.createNew(dir.file(surveysTableName("OUT.csv"))));
  SurveyTracking output(std::make_unique<CsvSurveyTable>(std::make_unique<CsvSink>(points, MapColumns{}), table,
                                                         MapColumns{}));
  output.fileStarted("RIDGE.KUV");
  const std::vector<SurveyPoint> first = {at(1, 257200.0, 5928290.0), at(2, 257200.0, 5928340.0)};
  const std::vector<SurveyPoint> second = {at(3, 257200.0, 5928390.0)};
  output.lineStarted(0.0f);
  output.points(first);
  output.points(second);
  output.lineEnded();
  const std::vector<SurveyPoint> alone = {at(1, 257300.0, 5928290.0)};
  output.takeLine(100.0f, alone);
  output.fileEnded();

  SurveyRecord ridge;
  ridge.file = "RIDGE.KUV";
  ridge.sha256 = "0e5f2a";
  HeaderAdjustment adjustment;
  adjustment.originNorthing = 5928300.5;
  adjustment.bearingCorrection = 11.25;
  ridge.takeHeader(ridgeHeader(), adjustment);
  ridge.grid = AmgGrid{AmgDatum::agd66, 55};
  ridge.operation = "AGD66 to GDA94 (11), UTM zone 55S";
  ridge.accuracy = 0.1;
  ridge.areaOfUse = "Australia - Victoria";
  ridge.lines = 2;
  ridge.readings = 4;
  ridge.points = 4;
  output.surveyEnded(ridge);

  SurveyRecord gone;
  gone.file = "GONE,\"OLD\".KUV";
  gone.status = SurveyStatus::skipped;
  gone.reason = "File cannot be read - No such file or directory";
  output.surveyEnded(gone);

  // Started, but not a point inside the sheet: no footprint.
  output.fileStarted("EMPTY.KUV");
  output.fileEnded();
  SurveyRecord empty;
  empty.file = "EMPTY.KUV";
  empty.status = SurveyStatus::faulted;
  empty.reason = "a line record cannot be read";
  output.surveyEnded(empty);
  output.finish();

  const std::string expected =
      "fid,file,sha256,location,survey_id,date,operator,objective,flight,acquisition,recovery,acquisition_mode,"
      "survey_mode,base_file,log_file,base_level,sample_interval_1,sample_interval_2,sample_interval_3,"
      "written_easting,written_northing,written_bearing,used_easting,used_northing,used_bearing,bearing_correction,"
      "datum,zone,operation,accuracy,area_of_use,lines,readings,points,status,reason,footprint\r\n"
      "1,RIDGE.KUV,0e5f2a,QUARTZ RIDGE,QR88,23-SEP-1988,A. KOVACS,REEF EXTENSION,RIDGE-1,PROTON MAG G856,"
      "BASE REMOVED,WALKING,LINES,BASE0923.DAT,RIDGE.LOG,57430.2,5,0,100,257200.1,5928290,15,257200.1,5928300.5,"
      "26.25,11.25,AGD66,55,\"AGD66 to GDA94 (11), UTM zone 55S\",0.1,Australia - Victoria,2,4,4,converted,,"
      "\"POLYGON ((257200.000 5928290.000,257300.000 5928290.000,257200.000 5928390.000,257200.000 "
      "5928290.000))\"\r\n"
      "2,\"GONE,\"\"OLD\"\".KUV\",,,,,,,,,,,,,,,,,,,,,,,,0,,,,,,0,0,0,skipped,"
      "File cannot be read - No such file or directory,\r\n"
      "3,EMPTY.KUV,,,,,,,,,,,,,,,,,,,,,,,,0,,,,,,0,0,0,faulted,a line record cannot be read,\r\n";
  EXPECT_EQ(dir.read("OUT.surveys.csv"), expected);
  EXPECT_EQ(dir.read("OUT.csv").substr(0, 56), "easting,northing,value,line,reading,local_x,local_y,file");

  // Every row as many fields as the header, the quoted ones whole.
  const auto r = test_support::runProgram(
      "/usr/bin/env",
      {"python3", "-c",
       "import csv,sys\nrows=list(csv.reader(open(sys.argv[1],newline='')))\n"
       "print(len(rows),set(len(r) for r in rows),rows[2][1],rows[1][28],sep='|')",
       dir.file("OUT.surveys.csv")},
      "", dir.path());
  EXPECT_EQ(r.out, "4|{37}|GONE,\"OLD\".KUV|AGD66 to GDA94 (11), UTM zone 55S\n") << r.err;
}

TEST(CsvSurveyTable, ItsNameIsBesideTheCsv) {
  EXPECT_EQ(surveysTableName("OUT.csv"), "OUT.surveys.csv");
  EXPECT_EQ(surveysTableName("D:\\RUNS\\OUT.CSV"), "D:\\RUNS\\OUT.surveys.CSV");
  EXPECT_EQ(surveysTableName("OUT"), "OUT.surveys.csv");
  EXPECT_EQ(surveysTableName(".csv"), ".csv.surveys.csv");
}

}  // namespace
}  // namespace karven
