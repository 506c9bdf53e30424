#pragma once
// The run's points binned to cells of the asked size and written, when the
// run finishes, as a single-band GeoTIFF of their means through GDAL: no
// data where no point fell, the CRS of the vector formats, the value range
// in its metadata. A quick grid, not an interpolation.
#include <span>
#include <string>
#include <string_view>

#include "convert/point_sink.h"
#include "gridding/binned_means.h"
#include "gridding/grid_request.h"
#include "gridding/value_histogram.h"
#include "outputs/gdal/gdal_errors.h"

namespace karven::gis {

class GeotiffGrid final : public PointSink {
 public:
  GeotiffGrid(const GridRequest& request, GdalErrors& errors);

  void fileStarted(std::string_view) override {}
  void lineStarted(float) override {}
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override {}
  // Written whole at the finish, in its staging directory until then.
  void fileEnded() override {}
  void finish() override;

 private:
  std::string path_;
  std::string shownAs_;
  std::string wkt_;
  Provenance provenance_;
  GdalErrors& errors_;
  BinnedMeans means_;
  ValueHistogram histogram_;
};

}  // namespace karven::gis
