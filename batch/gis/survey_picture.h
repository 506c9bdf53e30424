#pragma once
// The quick-look picture of a run, drawn with cairo. The map box's pixels
// bin the points as they come (each pixel the mean of its points) and the
// survey lines are drawn as thin tracks into a layer of their own; the
// value range, the colours and everything around the map are drawn when
// the run finishes. Memory is the image and the histogram, whatever the
// survey's size.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "batch/binned_means.h"
#include "batch/colour_map.h"
#include "batch/gis/cairo_handles.h"
#include "batch/gis_library.h"
#include "batch/value_histogram.h"
#include "convert/point_sink.h"

namespace karven::gis {

class SurveyPicture final : public PointSink {
 public:
  explicit SurveyPicture(const PictureRequest& request);

  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override;
  // Drawn whole at the finish, in its staging directory until then.
  void fileEnded() override {}
  void finish() override;

 private:
  // Where the map box lies on the page, in pixels from its top left.
  struct Layout {
    std::int32_t width = 0;
    std::int32_t height = 0;
    std::int32_t left = 0;
    std::int32_t top = 0;
    double scale = 1.0;  // of the text and the margins, with the width
    double pixelsPerX = 1.0;
    double pixelsPerY = 1.0;
  };
  static Layout layOut(const PictureRequest& request);
  double columnOf(double x) const { return (x - request_.extent.minEasting) * layout_.pixelsPerX; }
  double rowOf(double y) const { return (request_.extent.maxNorthing - y) * layout_.pixelsPerY; }

  void drawPage(cairo_t* cr, const ValueRange& range);
  void drawMap(cairo_t* cr, const ValueRange& range);
  void drawSheets(cairo_t* cr);
  void drawAxes(cairo_t* cr);
  void drawScaleBar(cairo_t* cr);
  void drawColourBar(cairo_t* cr, const ValueRange& range);
  void drawTitle(cairo_t* cr, const ValueRange& range);
  Surface pointLayer(const ValueRange& range) const;

  PictureRequest request_;
  Layout layout_;
  BinnedMeans means_;
  ValueHistogram histogram_;
  Surface tracks_;
  Context trackPen_;
  std::int64_t pathPoints_ = 0;
  bool lineOpen_ = false;
  double lastColumn_ = 0.0;
  double lastRow_ = 0.0;
  std::vector<std::string> files_;
  std::int64_t lines_ = 0;
  bool finished_ = false;
};

}  // namespace karven::gis
