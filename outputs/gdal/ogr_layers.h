#pragma once
// A GIS vector output through OGR: a point layer with the file, line,
// reading index, local position and value of each point, and, where the
// driver takes several layers, a line layer with one line string per survey
// line. Features are written in large transactions where the dataset has
// them, so that millions of points stay fast.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "convert/point_sink.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/gdal/gdal_handles.h"
#include "outputs/vector_format.h"

namespace karven::gis {

class OgrLayers final : public PointSink {
 public:
  // A new dataset at path through the format's driver; wkt, when not empty,
  // is the CRS of both layers. A failure stops the run, naming the output
  // as shownAs.
  OgrLayers(const VectorFormat& format, const std::string& path, std::string_view shownAs, const std::string& wkt,
            GdalErrors& errors);
  // A run stopped part-way: what was written is committed and the dataset closed.
  ~OgrLayers() override;

  void fileStarted(std::string_view name) override { file_ = std::string(name); }
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override;
  // GDAL's files stay in their staging directory until the end (or until
  // the run stops part-way, when what was written is published as GDAL
  // closed it): nothing would come under the output's name sooner.
  void fileEnded() override {}
  void finish() override;

 private:
  [[noreturn]] void fail(std::string_view what);
  void createFields(OGRLayer& layer, bool forPoints);
  void write(OGRLayer& layer, OGRFeature& feature);
  void startTransaction();
  void commit();

  GdalErrors& errors_;
  std::string shownAs_;
  Dataset dataset_;
  OGRLayer* pointLayer_ = nullptr;
  OGRLayer* lineLayer_ = nullptr;
  Feature point_;
  Feature line_;
  bool transactions_ = false;
  bool inTransaction_ = false;
  std::int64_t sinceCommit_ = 0;
  std::string file_;
  double lineId_ = 0.0;
};

}  // namespace karven::gis
