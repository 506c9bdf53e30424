#pragma once
// A survey output's points passed on as they come, and each survey's record
// passed on to its table with the footprint of the points it was given.
#include <memory>
#include <span>
#include <string_view>

#include "outputs/survey_footprint.h"
#include "outputs/survey_table.h"

namespace karven {

class SurveyTracking final : public SurveyOutput {
 public:
  explicit SurveyTracking(std::unique_ptr<SurveyOutput> output) : output_(std::move(output)) {}

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override;
  void fileEnded() override { output_->fileEnded(); }
  void finish() override { output_->finish(); }
  // No formatter: a formatted line would pass by without its points.
  const LinePreparer* preparer() const override { return output_->preparer(); }
  void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) override;

  // The record as given, with the footprint of the points since the file started.
  void surveyEnded(const SurveyRecord& survey) override;

 private:
  void see(std::span<const SurveyPoint> points);

  std::unique_ptr<SurveyOutput> output_;
  SurveyFootprint footprint_;
  bool started_ = false;  // a file started whose record has not come
  bool lineHasPoints_ = false;
  MapPosition first_;
  MapPosition last_;
};

}  // namespace karven
