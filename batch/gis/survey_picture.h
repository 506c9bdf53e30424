#pragma once
// The quick-look picture of a run, drawn with cairo: the survey lines'
// tracks into a layer of their own as they come; the binned means in their
// colours, the value range and everything around the map when the run
// finishes.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/binned_means.h"
#include "batch/colour_map.h"
#include "batch/gis/cairo_handles.h"
#include "batch/gis_library.h"
#include "batch/picture_layout.h"
#include "batch/value_histogram.h"

namespace karven::gis {

class SurveyPicture final : public PictureDrawing {
 public:
  explicit SurveyPicture(const PictureRequest& request);

  void drawTracks(std::span<const TrackVertex> vertices) override;
  void finish(const PictureContents& contents) override;

 private:
  const BinnedMeans& means() const { return contents_->means; }
  const ValueHistogram& histogram() const { return contents_->histogram; }
  double columnOf(double x) const { return layout_.columnOf(x); }
  double rowOf(double y) const { return layout_.rowOf(y); }

  void drawPage(cairo_t* cr, const ValueRange& range);
  void drawMap(cairo_t* cr, const ValueRange& range);
  void drawSheets(cairo_t* cr);
  void drawAxes(cairo_t* cr);
  void drawScaleBar(cairo_t* cr);
  void drawColourBar(cairo_t* cr, const ValueRange& range);
  void drawTitle(cairo_t* cr, const ValueRange& range);
  Surface pointLayer(const ValueRange& range) const;

  PictureRequest request_;
  PictureLayout layout_;
  Surface tracks_;
  Context trackPen_;
  const PictureContents* contents_ = nullptr;  // while it finishes
  bool finished_ = false;
};

}  // namespace karven::gis
