// Footprints gathered on the way to a survey output.
#include "outputs/survey_tracking.h"

namespace karven {

void SurveyTracking::fileStarted(std::string_view name) {
  footprint_.clear();
  started_ = true;
  output_->fileStarted(name);
}

void SurveyTracking::lineStarted(float lineId) {
  lineHasPoints_ = false;
  output_->lineStarted(lineId);
}

void SurveyTracking::see(std::span<const SurveyPoint> points) {
  if (points.empty()) return;
  if (!lineHasPoints_) first_ = {points.front().mapX, points.front().mapY};
  last_ = {points.back().mapX, points.back().mapY};
  lineHasPoints_ = true;
}

void SurveyTracking::points(std::span<const SurveyPoint> points) {
  see(points);
  output_->points(points);
}

void SurveyTracking::lineEnded() {
  if (lineHasPoints_) footprint_.addLine(first_, last_);
  lineHasPoints_ = false;
  output_->lineEnded();
}

void SurveyTracking::preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) {
  lineHasPoints_ = false;
  see(points);
  if (lineHasPoints_) footprint_.addLine(first_, last_);
  lineHasPoints_ = false;
  output_->preparedLine(lineId, points, line);
}

void SurveyTracking::surveyEnded(const SurveyRecord& survey) {
  SurveyRecord tracked = survey;
  tracked.footprint = started_ ? footprint_.ring() : std::vector<MapPosition>{};
  started_ = false;
  footprint_.clear();
  output_->surveyEnded(tracked);
}

}  // namespace karven
