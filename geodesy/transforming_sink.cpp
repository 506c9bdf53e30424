// Points moved into the target CRS a line at a time.
#include "geodesy/transforming_sink.h"

#include "platform/stop.h"

namespace karven {

void TransformingSink::fileStarted(std::string_view name) {
  file_ = std::string(name);
  next_.fileStarted(name);
}

void TransformingSink::lineStarted(float lineId) {
  lineId_ = lineId;
  next_.lineStarted(lineId);
}

void TransformingSink::points(std::span<const SurveyPoint> points) {
  if (transformation_ == nullptr) stopRun(file_ + ": no operation was chosen for its points");
  moved_.assign(points.begin(), points.end());
  transformation_->transform(moved_, file_, lineId_);
  next_.points(moved_);
}

}  // namespace karven
