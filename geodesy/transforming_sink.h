#pragma once
// Points on AMG moved into the target CRS on their way to the output, a
// whole line per call into PROJ.
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "geodesy/transformation.h"

namespace karven {

class TransformingSink final : public PointSink {
 public:
  TransformingSink(Transformation& transformation, PointSink& next) : transformation_(transformation), next_(next) {}

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override { next_.lineEnded(); }
  void fileEnded() override { next_.fileEnded(); }
  void finish() override { next_.finish(); }

 private:
  Transformation& transformation_;
  PointSink& next_;
  std::string file_;
  float lineId_ = 0.0f;
  std::vector<SurveyPoint> moved_;
};

}  // namespace karven
