#pragma once
// Points on AMG moved into the target CRS on their way to the output, a
// whole line per call into PROJ, by the operation chosen for their survey file.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/transformation.h"

namespace karven {

class TransformingSink final : public PointSink {
 public:
  explicit TransformingSink(PointSink& next) : next_(next) {}

  // The operation for the survey file whose points come next.
  void use(Transformation* transformation) { transformation_ = transformation; }

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override { next_.lineEnded(); }
  void fileEnded() override { next_.fileEnded(); }
  void finish() override { next_.finish(); }

 private:
  Transformation* transformation_ = nullptr;
  PointSink& next_;
  std::string file_;
  float lineId_ = 0.0f;
  std::vector<SurveyPoint> moved_;
};

}  // namespace karven
