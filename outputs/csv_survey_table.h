#pragma once
// The table of surveys beside a CSV of points, NAME.surveys.csv: a header
// row, then a row per survey as it ends (RFC 4180, CR LF ended): its id, the
// columns of the table of surveys, and its footprint as WKT. The points go on
// to the CSV of points.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "geodesy/map_columns.h"
#include "outputs/survey_table.h"
#include "records/record_file.h"

namespace karven {

class CsvSurveyTable final : public SurveyOutput {
 public:
  // Writes the header row to table, which stays open until finish; columns
  // are the points' map coordinates (degrees get 9 decimals, else 3).
  CsvSurveyTable(std::unique_ptr<PointSink> points, RecordFile& table, const MapColumns& columns);

  void fileStarted(std::string_view name) override { points_->fileStarted(name); }
  void lineStarted(float lineId) override { points_->lineStarted(lineId); }
  void points(std::span<const SurveyPoint> points) override { points_->points(points); }
  void lineEnded() override { points_->lineEnded(); }
  void fileEnded() override { points_->fileEnded(); }
  void finish() override;

  // Its row, written out at once.
  void surveyEnded(const SurveyRecord& survey) override;

 private:
  std::unique_ptr<PointSink> points_;
  RecordFile& table_;
  std::int32_t mapDecimals_;
  std::int64_t nextId_ = 1;
};

// NAME.surveys.csv beside NAME.csv (the extension in the letter case given),
// NAME.surveys.csv beside any other NAME.
std::string surveysTableName(std::string_view csvName);

}  // namespace karven
