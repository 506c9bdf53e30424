// The points, lines and surveys layers of a GIS output, written through OGR in transactions.
#include "outputs/gdal/ogr_layers.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <variant>

#include "outputs/as_written.h"
#include "outputs/gdal/checked_writes.h"
#include "outputs/gdal/existing_layers.h"
#include "outputs/gdal/layer_schema.h"
#include "outputs/survey_columns.h"
#include "platform/stop.h"

namespace karven::gis {

namespace {

// Large enough that a commit is rare beside the features, small enough that
// a transaction's journal stays modest.
constexpr std::int64_t kFeaturesPerTransaction = 250000;

// Only a GeoPackage is appended to, so only its layers are marked.
constexpr const char* kMarkedDriver = "GPKG";

void setValue(OGRFeature& feature, int field, const SurveyValue& value) {
  if (const auto* text = std::get_if<std::string>(&value)) {
    feature.SetField(field, text->c_str());
  } else if (const auto* real = std::get_if<double>(&value)) {
    feature.SetField(field, *real);
  } else if (const auto* integer = std::get_if<std::int64_t>(&value)) {
    feature.SetField(field, static_cast<GIntBig>(*integer));
  } else {
    feature.SetFieldNull(field);
  }
}

}  // namespace

OgrLayers::OgrLayers(const VectorFormat& format, const std::string& path, std::string_view shownAs,
                     const std::string& wkt, const Provenance& provenance, GdalErrors& errors)
    : errors_(errors), shownAs_(shownAs), checkedIn_(directoryOf(path)) {
  errors_.clear();
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName(format.driver.c_str());
  if (driver == nullptr) fail("no GDAL driver " + format.driver);
  failuresSeen_ = checkedWriteFailures();
  dataset_.reset(driver->Create(checkedPath(*driver, path).c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset_) fail("GDAL cannot create it");
  OGRSpatialReference crs;
  OGRSpatialReference* layerCrs = nullptr;
  if (!wkt.empty()) {
    if (crs.importFromWkt(wkt.c_str()) != OGRERR_NONE) fail("GDAL cannot read the CRS");
    // Easting (or longitude) first, as the positions are.
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    layerCrs = &crs;
  }
  const bool marked = EQUAL(format.driver.c_str(), kMarkedDriver);
  std::string failed;
  pointLayer_ = createLayer(*dataset_, LayerKind::points, layerCrs, marked, failed);
  if (pointLayer_ == nullptr) fail(failed);
  // A spreadsheet's layers are tables: the points would have no position.
  if (pointLayer_->GetLayerDefn()->GetGeomFieldCount() == 0) stopRun(shownAs_ + ": its layers hold no geometry");
  if (format.severalLayers) {
    GDALDataset* target = dataset_.get();
    if (format.layersInTurn) {
      GDALDriver* const gpkg = GetGDALDriverManager()->GetDriverByName("GPKG");
      if (gpkg == nullptr) fail("no GDAL driver GPKG");
      deferredPath_ = path + ".deferred.gpkg";
      deferred_.reset(gpkg->Create(deferredPath_.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
      if (!deferred_) fail("GDAL cannot create " + deferredPath_);
      if (layerCrs != nullptr) crs_ = layerCrs->Clone();
      target = deferred_.get();
    }
    lineLayer_ = createLayer(*target, LayerKind::lines, layerCrs, marked, failed);
    if (lineLayer_ == nullptr) fail(failed);
    surveyLayer_ = createLayer(*target, LayerKind::surveys, layerCrs, marked, failed);
    if (surveyLayer_ == nullptr) fail(failed);
    if (deferred_ && deferred_->StartTransaction() != OGRERR_NONE) fail("GDAL cannot start a transaction");
  }
  if (marked && !provenance.empty()) {
    // The dataset's items go to gpkg_metadata; gpkg_contents' descriptions
    // stay the marks an append recognises the layers by.
    for (const auto& [name, value] : provenance.items()) dataset_->SetMetadataItem(name.c_str(), value.c_str());
  }
  prepareFeatures();
}

OgrLayers::OgrLayers(Appending, const std::string& path, std::string_view shownAs, const std::string& wkt,
                     GdalErrors& errors)
    : errors_(errors), shownAs_(shownAs), appending_(true) {
  std::string reason;
  dataset_ = openExistingLayers(path, wkt, true, errors_, reason);
  if (!dataset_) fail(reason);
  pointLayer_ = dataset_->GetLayerByName(layerName(LayerKind::points));
  lineLayer_ = dataset_->GetLayerByName(layerName(LayerKind::lines));
  surveyLayer_ = dataset_->GetLayerByName(layerName(LayerKind::surveys));
  nextSurveyId_ = nextSurveyId(*dataset_);
  prepareFeatures();
}

void OgrLayers::prepareFeatures() {
  point_.reset(OGRFeature::CreateFeature(pointLayer_->GetLayerDefn()));
  point_->SetGeometryDirectly(new OGRPoint(0.0, 0.0));
  if (lineLayer_ != nullptr) {
    line_.reset(OGRFeature::CreateFeature(lineLayer_->GetLayerDefn()));
    line_->SetGeometryDirectly(new OGRLineString);
  }
  if (surveyLayer_ != nullptr) survey_.reset(OGRFeature::CreateFeature(surveyLayer_->GetLayerDefn()));
  transactions_ = dataset_->TestCapability(ODsCTransactions) != 0;
  startTransaction();
}

OgrLayers::~OgrLayers() {
  if (!dataset_) return;
  if (inTransaction_) {
    if (appending_) {
      dataset_->RollbackTransaction();
    } else {
      dataset_->CommitTransaction();
    }
  }
  point_.reset();
  line_.reset();
  survey_.reset();
  dataset_.reset();
  dropDeferred();
}

void OgrLayers::dropDeferred() {
  if (crs_ != nullptr) crs_->Release();
  crs_ = nullptr;
  if (deferredPath_.empty()) return;
  deferred_.reset();
  VSIUnlink(deferredPath_.c_str());
  deferredPath_.clear();
}

// The lines and surveys, after the points, in layers of their own.
void OgrLayers::writeDeferredLayers() {
  if (deferred_->CommitTransaction() != OGRERR_NONE) fail("GDAL cannot commit the features");
  for (OGRLayer* const source : {lineLayer_, surveyLayer_}) {
    const LayerKind kind = source == lineLayer_ ? LayerKind::lines : LayerKind::surveys;
    std::string failed;
    OGRLayer* const target = createLayer(*dataset_, kind, crs_, false, failed);
    if (target == nullptr) fail(failed);
    source->ResetReading();
    for (const auto& feature : *source) {
      Feature copy(OGRFeature::CreateFeature(target->GetLayerDefn()));
      if (copy->SetFrom(feature.get(), TRUE) != OGRERR_NONE) fail("GDAL cannot copy a feature");
      copy->SetFID(kind == LayerKind::surveys ? feature->GetFID() : OGRNullFID);
      write(*target, *copy);
    }
  }
  lineLayer_ = nullptr;
  surveyLayer_ = nullptr;
  dropDeferred();
}

void OgrLayers::fail(std::string_view what) {
  // A write that failed underneath says more than GDAL's word on it.
  stopIfWritesFailed();
  stopRun(shownAs_ + ": " + std::string(what) + ": " + errors_.takeFailures());
}

void OgrLayers::stopIfWritesFailed() {
  if (checkedIn_.empty() || checkedWriteFailures() == failuresSeen_) return;
  failuresSeen_ = checkedWriteFailures();
  const std::string failed = takeWriteFailures(checkedIn_, directoryOf(shownAs_));
  if (!failed.empty()) stopRun("cannot write file " + failed);
}

void OgrLayers::fileStarted(std::string_view name) {
  file_ = std::string(name);
  surveyId_ = nextSurveyId_++;
  point_->SetField(kPointSurvey, static_cast<GIntBig>(surveyId_));
  if (line_) line_->SetField(kLineSurvey, static_cast<GIntBig>(surveyId_));
}

void OgrLayers::lineStarted(float lineId) {
  lineId_ = asWritten(lineId);
  point_->SetField(kFile, file_.c_str());
  point_->SetField(kLine, lineId_);
  if (line_) line_->GetGeometryRef()->toLineString()->empty();
}

void OgrLayers::points(std::span<const SurveyPoint> points) {
  OGRPoint* const position = point_->GetGeometryRef()->toPoint();
  OGRLineString* const line = line_ ? line_->GetGeometryRef()->toLineString() : nullptr;
  for (const SurveyPoint& point : points) {
    point_->SetField(kReading, point.reading);
    point_->SetField(kLocalX, point.localX);
    point_->SetField(kLocalY, point.localY);
    point_->SetField(kValue, asWritten(point.value));
    position->setX(point.mapX);
    position->setY(point.mapY);
    // A new feature each time, not the one written before.
    point_->SetFID(OGRNullFID);
    write(*pointLayer_, *point_);
    if (line != nullptr) line->addPoint(point.mapX, point.mapY);
  }
}

void OgrLayers::lineEnded() {
  if (!line_) return;
  // A line string needs two points; a line with one inside the sheet has only its point.
  if (line_->GetGeometryRef()->toLineString()->getNumPoints() < 2) return;
  line_->SetField(kLineFile, file_.c_str());
  line_->SetField(kLineLine, lineId_);
  line_->SetFID(OGRNullFID);
  write(*lineLayer_, *line_);
}

void OgrLayers::surveyEnded(const SurveyRecord& survey) {
  const std::int64_t id = surveyId_ != 0 ? surveyId_ : nextSurveyId_++;
  surveyId_ = 0;
  if (!survey_) return;
  const std::vector<SurveyValue> values = surveyValues(survey);
  for (std::size_t i = 0; i < values.size(); ++i) setValue(*survey_, static_cast<int>(i), values[i]);
  if (survey.footprint.empty()) {
    survey_->SetGeometryDirectly(nullptr);
  } else {
    auto* const ring = new OGRLinearRing;
    for (const MapPosition& corner : survey.footprint) ring->addPoint(corner.x, corner.y);
    auto* const footprint = new OGRPolygon;
    footprint->addRingDirectly(ring);
    survey_->SetGeometryDirectly(footprint);
  }
  survey_->SetFID(id);
  write(*surveyLayer_, *survey_);
}

void OgrLayers::write(OGRLayer& layer, OGRFeature& feature) {
  if (layer.CreateFeature(&feature) != OGRERR_NONE) fail("GDAL cannot write a feature");
  // A write GDAL let pass stops the run here rather than at the end.
  stopIfWritesFailed();
  if (transactions_ && ++sinceCommit_ >= kFeaturesPerTransaction) {
    commit();
    startTransaction();
  }
}

void OgrLayers::startTransaction() {
  if (!transactions_) return;
  if (dataset_->StartTransaction() != OGRERR_NONE) fail("GDAL cannot start a transaction");
  inTransaction_ = true;
  sinceCommit_ = 0;
}

void OgrLayers::commit() {
  if (!inTransaction_) return;
  inTransaction_ = false;
  if (dataset_->CommitTransaction() != OGRERR_NONE) fail("GDAL cannot commit the features");
}

void OgrLayers::finish() {
  point_.reset();
  line_.reset();
  survey_.reset();
  if (deferred_) writeDeferredLayers();
  commit();
  // GDAL reports what goes wrong in the close (a spatial index built then,
  // a last write) only through its error handler.
  dataset_.reset();
  stopIfWritesFailed();
  if (errors_.failed()) fail("GDAL cannot close it");
}

}  // namespace karven::gis
