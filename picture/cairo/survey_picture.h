#pragma once
// The quick-look picture of a run, drawn with cairo: the survey lines'
// tracks into a layer of their own as they come; the surface (or the binned
// means) in their colours, the tracks and line numbers over it, the value
// range and everything around the map when the run finishes.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "gridding/binned_means.h"
#include "gridding/value_histogram.h"
#include "picture/cairo/cairo_handles.h"
#include "picture/cairo/page_stream.h"
#include "picture/colour_map.h"
#include "picture/picture_layout.h"
#include "picture/picture_library.h"
#include "picture/surface_pixels.h"

namespace karven::picture {

class SurveyPicture final : public PictureDrawing {
 public:
  explicit SurveyPicture(const PictureRequest& request);

  void drawTracks(std::span<const TrackVertex> vertices) override;
  void finish(const PictureContents& contents) override;

 private:
  const BinnedMeans& means() const { return *contents_->means; }
  const ValueHistogram& histogram() const { return contents_->histogram; }
  double columnOf(double x) const { return layout_.columnOf(x); }
  double rowOf(double y) const { return layout_.rowOf(y); }

  // Points coloured in the pixels by them, from column and row of the map box on.
  struct Layer {
    Surface surface;
    std::int32_t column = 0;
    std::int32_t row = 0;
  };

  void drawFrame(cairo_t* cr);
  void drawContents(cairo_t* cr, const ValueRange& range);
  void drawMap(cairo_t* cr, const ValueRange& range);
  void drawPoints(cairo_t* cr, const ValueRange& range);
  void drawSurface(cairo_t* cr, const ValueRange& range);
  void drawLineLabels(cairo_t* cr);
  void paintTracks(cairo_t* cr, double alpha);
  double trackAlpha() const;
  void drawSheets(cairo_t* cr);
  void drawAxes(cairo_t* cr);
  void drawScaleBar(cairo_t* cr);
  void drawColourBar(cairo_t* cr, const ValueRange& range);
  void drawTitle(cairo_t* cr, const ValueRange& range);
  Layer pointLayer(const ValueRange& range) const;

  PictureRequest request_;
  PictureLayout layout_;
  std::unique_ptr<PageStream> stream_;  // an SVG's or PDF's file; outlives its page
  Surface page_;
  Context pageContext_;  // until it is finished
  Surface tracks_;
  Context trackPen_;
  // Where the tracks ran, in pixels of the map box; none: left > right.
  double trackLeft_ = 1e300;
  double trackRight_ = -1e300;
  double trackTop_ = 1e300;
  double trackBottom_ = -1e300;
  double trackLength_ = 0.0;  // in pixels, of every track so far
  TrackVertex lastVertex_;
  const PictureContents* contents_ = nullptr;  // while it finishes
  const SurfacePixels* surface_ = nullptr;     // the same; none in the points' picture or without a surface
  bool finished_ = false;
};

}  // namespace karven::picture
