#pragma once
// The quick-look picture of a run, gathered as the points come: the block
// means a surface is fitted through when the run finishes (or, in the
// points' picture, each pixel of the map box the mean of its points), the
// values' histogram, the lines' ends for their numbers, and the survey
// lines' tracks, handed to cairo's side a run of vertices at a time. That
// side (the GIS module, with its fonts) is made ready on a thread of its
// own meanwhile, so that loading it costs the run little; it draws and
// writes the picture when the run finishes. Memory is the image, the
// bounded grid and the histogram, whatever the survey's size.
#include <cstdint>
#include <functional>
#include <future>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/point_sink.h"
#include "gridding/binned_means.h"
#include "gridding/surface_grid.h"
#include "gridding/surface_gridding.h"
#include "gridding/value_histogram.h"
#include "picture/picture_layout.h"
#include "picture/picture_library.h"
#include "picture/picture_sketch.h"
#include "picture/picture_surface.h"
#include "picture/track_simplifier.h"

namespace karven {

class PictureSink final : public PointSink {
 public:
  // settings: how the picture's own surface is fitted (its threads, tension).
  PictureSink(const PictureRequest& request, std::string modulePath, const SurfaceSettings& settings = {});

  // The surface is the run's own grid, asked of source when the picture is
  // drawn, rather than one of the picture's: set before the first point, the
  // picture then gathers no block means. The grid may lie in any frame on
  // the map; a null one draws no surface. No effect on the points' picture.
  void useSurface(std::function<const SurfaceGrid*()> source) { surfaceSource_ = std::move(source); }

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override;
  void fileEnded() override {}
  // The pixels and tracks of lines worked out on the workers' threads.
  const LinePreparer* preparer() const override { return &sketcher_; }
  void preparedLine(float lineId, std::span<const SurveyPoint> points, const PreparedLine& line) override;
  // Drawn whole, and written in its staging directory.
  void finish() override;

 private:
  void startDrawing();
  PictureDrawing& drawing();
  // What the line's sketch gives, taken in line order.
  void take(std::span<const SurveyPoint> points, const PictureSketch& sketch);
  void appendVertex(const TrackVertex& vertex, bool alongTrack);
  void endTrack();
  void lineBegun(float lineId);
  void lineDone();
  void endStroke();
  bool drawingReady() const;
  void drawStrokes();

  PictureRequest request_;
  std::string modulePath_;
  PictureLayout layout_;
  PictureSketcher sketcher_{layout_, request_.points};
  std::unique_ptr<PictureLibrary> library_;  // made by the drawing's thread
  // Its destructor waits for the thread, also when a stop ends the run early.
  std::future<std::unique_ptr<PictureDrawing>> drawingMade_;
  std::unique_ptr<PictureDrawing> drawing_;
  SurfaceSettings surfaceSettings_;
  std::function<const SurfaceGrid*()> surfaceSource_;
  std::optional<BinnedMeans> means_;           // the points' picture
  std::optional<PictureSurface> blocks_;       // else, unless the surface is the run's
  ValueHistogram histogram_;
  std::vector<LineEnds> lineEnds_;
  bool lineOpen_ = false;  // its first point not yet met
  std::vector<TrackVertex> tracks_;      // not yet drawn
  std::vector<std::size_t> strokeEnds_;  // where the strokes ended so far end in tracks_
  // Lines handed over in parts are sketched here as they come.
  PictureSketch partial_;
  TrackSimplifier track_{partial_.vertices};
  std::vector<std::string> files_;
  std::int64_t lines_ = 0;
  bool finished_ = false;
};

}  // namespace karven
