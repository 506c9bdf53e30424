#pragma once
// The run's points averaged in the grid's cells as they come, and the
// surface fitted through those means when the run finishes: the points are
// not kept, so memory is the cells' and the surface's, whatever the number
// of readings. The fitted surface is handed on to be written, and kept for
// whatever else draws from it after the finish.
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/point_sink.h"
#include "gridding/block_means.h"
#include "gridding/surface_gridding.h"
#include "gridding/value_histogram.h"

namespace karven {

class SurfaceSink final : public PointSink {
 public:
  // Given the fitted surface and the readings' histogram at the finish; the
  // surface outlives the sink for whoever keeps it (the picture drawn from it).
  using Write = std::function<void(std::shared_ptr<const SurfaceGrid> surface, const ValueHistogram& readings)>;

  // shownAs: the grid's name in the diagnostic when there is too little to fit.
  SurfaceSink(std::string shownAs, const RasterFrame& frame, const SurfaceSettings& settings, Write write);

  void fileStarted(std::string_view) override {}
  void lineStarted(float) override {}
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override {}
  void fileEnded() override {}
  // Fewer than three cells with points stop the run, naming the grid.
  void finish() override;

  const ValueHistogram& readings() const { return histogram_; }

 private:
  std::string shownAs_;
  SurfaceSettings settings_;
  Write write_;
  std::optional<BlockMeans> blocks_;  // let go once fitted
  ValueHistogram histogram_;
  bool fitted_ = false;
};

}  // namespace karven
