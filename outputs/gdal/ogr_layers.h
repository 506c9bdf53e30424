#pragma once
// A GIS vector output through OGR: a point layer with the file, line,
// reading index, local position, value and survey id of each point, and,
// where the driver takes several layers, a line layer with one line string
// per survey line, through the readings its shape needs (every other within
// a millimetre on the ground of it), and a layer of the surveys, one feature each, whose id the
// points and lines carry. A driver that takes layers only in turn gets the
// lines and surveys after the points, kept meanwhile in a GeoPackage beside
// its file. Features are written in large transactions where
// the dataset has them, so that millions of points stay fast.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "geodesy/simplified_track.h"
#include "outputs/gdal/gdal_errors.h"
#include "outputs/gdal/gdal_handles.h"
#include "outputs/provenance.h"
#include "outputs/survey_table.h"
#include "outputs/vector_format.h"

namespace karven::gis {

class GeoPackagePoints;

class OgrLayers final : public SurveyOutput {
 public:
  // A new dataset at path through the format's driver; wkt, when not empty,
  // is the CRS of its layers. A failure stops the run, naming the output
  // as shownAs.
  // A GeoPackage carries the provenance.
  OgrLayers(const VectorFormat& format, const std::string& path, std::string_view shownAs, const std::string& wkt,
            const Provenance& provenance,
            GdalErrors& errors);
  // The existing GeoPackage at path, which must be one karven-convert wrote
  // in the CRS of wkt; the run's surveys come after those in it.
  struct Appending {};
  // The append's provenance goes beside that of the runs before it.
  OgrLayers(Appending, const std::string& path, std::string_view shownAs, const std::string& wkt,
            const Provenance& provenance, GdalErrors& errors);
  // A run stopped part-way: what was written is committed and the dataset
  // closed; when appending, it is rolled back instead (its file is thrown away).
  ~OgrLayers() override;

  // The survey takes the next id.
  void fileStarted(std::string_view name) override;
  void lineStarted(float lineId) override;
  void points(std::span<const SurveyPoint> points) override;
  void lineEnded() override;
  // GDAL's files stay in their staging directory until the end (or until
  // the run stops part-way, when what was written is published as GDAL
  // closed it): nothing would come under the output's name sooner.
  void fileEnded() override {}
  void finish() override;

  // The survey's feature, under the id its points carry (a skipped one
  // takes the next); nothing where the driver takes one layer.
  void surveyEnded(const SurveyRecord& survey) override;

 private:
  [[noreturn]] void fail(std::string_view what);
  // A failed write, flush or close of one of its files that GDAL let pass.
  void stopIfWritesFailed();
  void prepareFeatures();
  void write(OGRLayer& layer, OGRFeature& feature);
  void written();
  [[noreturn]] void pointsFailed();
  // A GeoPackage's points' index, once GDAL has closed it; what failed.
  std::string buildIndex();
  void startTransaction();
  void commit();
  void writeDeferredLayers();
  // Where the lines' shapes are judged: in the CRS the driver gives its
  // layers, where it moves the vertices from the run's.
  void judgeTracks(const OGRSpatialReference* run);
  void dropDeferred();

  GdalErrors& errors_;
  std::string shownAs_;
  std::string path_;
  std::string checkedIn_;  // the directory of its files, as checked_writes.h keeps them
  std::uint64_t failuresSeen_ = 0;
  Dataset dataset_;
  // Where the lines and surveys wait, for a driver that takes layers in turn.
  Dataset deferred_;
  std::string deferredPath_;
  OGRSpatialReference* crs_ = nullptr;  // the layers', owned; null: none
  OGRLayer* pointLayer_ = nullptr;
  OGRLayer* lineLayer_ = nullptr;
  OGRLayer* surveyLayer_ = nullptr;
  // A GeoPackage's points go straight to SQLite.
  std::unique_ptr<GeoPackagePoints> gpkgPoints_;
  // The fields' places (-1: none) in the layers as made or found.
  struct PointFields {
    int file, line, reading, localX, localY, value, survey;
  } pointFields_{};
  struct LineFields {
    int file, line, survey;
  } lineFields_{};
  Feature point_;
  Feature line_;
  SimplifiedTrack track_{0.0};  // the started line's
  CoordinateTransformation judgedIn_;  // from the run's CRS to the layers'; none: the same
  std::vector<double> judgedX_;
  std::vector<double> judgedY_;
  std::vector<int> judgedMoved_;
  Feature survey_;
  // Where the surveys layer's own fields begin.
  int surveyBase_ = 0;
  bool appending_ = false;
  bool transactions_ = false;
  bool inTransaction_ = false;
  std::int64_t sinceCommit_ = 0;
  std::string file_;
  double lineId_ = 0.0;
  std::int64_t nextSurveyId_ = 1;
  std::int64_t surveyId_ = 0;  // the started survey's, 0 when none
};

}  // namespace karven::gis
