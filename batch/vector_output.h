#pragma once
// A GIS output: GDAL's layers written in their staging directory, published
// beside the claimed name when they are finished, and also when the run
// stops part-way, so that what was written is kept as GDAL closed it.
#include <memory>
#include <span>
#include <string>
#include <string_view>

#include "batch/gis_library.h"
#include "batch/progress.h"
#include "batch/staged_output.h"
#include "convert/point_sink.h"

namespace karven {

class VectorOutput final : public PointSink {
 public:
  explicit VectorOutput(BatchProgress& progress) : progress_(progress) {}
  ~VectorOutput() override;

  // See StagedOutput::claim.
  bool claim(std::string_view name) {
    name_ = std::string(name);
    return staged_.claim(name);
  }
  // The dataset, created through the driver; a failure stops the run.
  void open(GisLibrary& library, const VectorFormat& format, const Crs* crs);

  void fileStarted(std::string_view name) override { layers_->fileStarted(name); }
  void lineStarted(float lineId) override { layers_->lineStarted(lineId); }
  void points(std::span<const SurveyPoint> points) override { layers_->points(points); }
  void lineEnded() override { layers_->lineEnded(); }
  void fileEnded() override { layers_->fileEnded(); }
  void finish() override;

 private:
  BatchProgress& progress_;
  std::string name_;
  StagedOutput staged_;
  std::unique_ptr<PointSink> layers_;
};

}  // namespace karven
