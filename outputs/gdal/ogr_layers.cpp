// The points, lines and surveys layers of a GIS output, written through OGR in transactions.
#include "outputs/gdal/ogr_layers.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <sqlite3.h>

#include <cmath>
#include <variant>

#include "outputs/as_written.h"
#include "outputs/gdal/checked_writes.h"
#include "outputs/gdal/existing_layers.h"
#include "outputs/gdal/geopackage_points.h"
#include "outputs/gdal/layer_schema.h"
#include "outputs/gdal/provenance_options.h"
#include "outputs/gdal/packed_rtree.h"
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

// A millimetre on the ground in the units of a CRS; in metres without one
// (AMG or an unnamed grid).
double groundMillimetre(const OGRSpatialReference* crs) {
  if (crs == nullptr) return millimetreInProjectedUnits(1.0);
  if (crs->IsGeographic()) {
    return millimetreInGeographicUnits(crs->GetSemiMajor(), crs->GetSemiMinor(), crs->GetAngularUnits());
  }
  return millimetreInProjectedUnits(crs->GetLinearUnits());
}

}  // namespace

OgrLayers::OgrLayers(const VectorFormat& format, const std::string& path, std::string_view shownAs,
                     const std::string& wkt, const Provenance& provenance, GdalErrors& errors)
    : errors_(errors), shownAs_(shownAs), path_(path), checkedIn_(directoryOf(path)) {
  errors_.clear();
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName(format.driver.c_str());
  if (driver == nullptr) fail("no GDAL driver " + format.driver);
  failuresSeen_ = checkedWriteFailures();
  const bool marked = EQUAL(format.driver.c_str(), kMarkedDriver);
  // A GeoPackage keeps the provenance as metadata items, set below.
  const ProvenanceOptions described = marked ? ProvenanceOptions{} : provenanceOptions(*driver, provenance);
  const char* const datasetOptions[] = {described.dataset.c_str(), nullptr};
  dataset_.reset(driver->Create(checkedPath(*driver, path).c_str(), 0, 0, 0, GDT_Unknown,
                                described.dataset.empty() ? nullptr : const_cast<char**>(datasetOptions)));
  if (!dataset_) fail("GDAL cannot create it");
  OGRSpatialReference crs;
  OGRSpatialReference* layerCrs = nullptr;
  if (!wkt.empty()) {
    if (crs.importFromWkt(wkt.c_str()) != OGRERR_NONE) fail("GDAL cannot read the CRS");
    // Easting (or longitude) first, as the positions are.
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    layerCrs = &crs;
  }
  const LayerMaking making{marked, format.severalLayers, false, ""};
  // A GeoPackage's points are indexed once they are all written (GeoPackagePoints).
  const LayerMaking pointMaking{marked, format.severalLayers, marked, described.layer};
  std::string failed;
  pointLayer_ = createLayer(*dataset_, LayerKind::points, layerCrs, pointMaking, failed);
  if (pointLayer_ == nullptr) fail(failed);
  // A spreadsheet's layers are tables: the points would have no position.
  if (pointLayer_->GetLayerDefn()->GetGeomFieldCount() == 0) stopRun(shownAs_ + ": its layers hold no geometry");
  judgeTracks(layerCrs);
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
    lineLayer_ = createLayer(*target, LayerKind::lines, layerCrs, making, failed);
    if (lineLayer_ == nullptr) fail(failed);
    surveyLayer_ = createLayer(*target, LayerKind::surveys, layerCrs, making, failed);
    if (surveyLayer_ == nullptr) fail(failed);
    if (deferred_ && deferred_->StartTransaction() != OGRERR_NONE) fail("GDAL cannot start a transaction");
  }
  if (marked && !provenance.empty()) {
    // The dataset's items go to gpkg_metadata; gpkg_contents' descriptions
    // stay the marks an append recognises the layers by.
    for (const auto& [name, value] : provenance.items()) dataset_->SetMetadataItem(name.c_str(), value.c_str());
  }
  if (marked) {
    gpkgPoints_ = std::make_unique<GeoPackagePoints>(*dataset_, *pointLayer_, false, failed);
    if (!failed.empty()) fail(failed);
  }
  prepareFeatures();
}

OgrLayers::OgrLayers(Appending, const std::string& path, std::string_view shownAs, const std::string& wkt,
                     const Provenance& provenance, GdalErrors& errors)
    : errors_(errors), shownAs_(shownAs), path_(path), appending_(true) {
  std::string reason;
  dataset_ = openExistingLayers(path, wkt, true, errors_, reason);
  if (!dataset_) fail(reason);
  pointLayer_ = dataset_->GetLayerByName(layerName(LayerKind::points));
  lineLayer_ = dataset_->GetLayerByName(layerName(LayerKind::lines));
  surveyLayer_ = dataset_->GetLayerByName(layerName(LayerKind::surveys));
  nextSurveyId_ = nextSurveyId(*dataset_);
  judgeTracks(pointLayer_->GetSpatialRef());
  if (!provenance.empty()) {
    int n = 1;
    while (dataset_->GetMetadataItem((appendPrefix(n) + "PROGRAM").c_str()) != nullptr) ++n;
    for (const auto& [name, value] : provenance.items(appendPrefix(n))) {
      dataset_->SetMetadataItem(name.c_str(), value.c_str());
    }
  }
  gpkgPoints_ = std::make_unique<GeoPackagePoints>(*dataset_, *pointLayer_, true, reason);
  if (!reason.empty()) fail(reason);
  prepareFeatures();
}

void OgrLayers::prepareFeatures() {
  const OGRFeatureDefn* const points = pointLayer_->GetLayerDefn();
  pointFields_ = {points->GetFieldIndex("file"),    points->GetFieldIndex("line"),    points->GetFieldIndex("reading"),
                  points->GetFieldIndex("local_x"), points->GetFieldIndex("local_y"), points->GetFieldIndex("value"),
                  points->GetFieldIndex("survey_fid")};
  point_.reset(OGRFeature::CreateFeature(pointLayer_->GetLayerDefn()));
  point_->SetGeometryDirectly(new OGRPoint(0.0, 0.0));
  if (lineLayer_ != nullptr) {
    const OGRFeatureDefn* const lines = lineLayer_->GetLayerDefn();
    lineFields_ = {lines->GetFieldIndex("file"), lines->GetFieldIndex("line"), lines->GetFieldIndex("survey_fid")};
    line_.reset(OGRFeature::CreateFeature(lineLayer_->GetLayerDefn()));
    line_->SetGeometryDirectly(new OGRLineString);
  }
  if (surveyLayer_ != nullptr) {
    // A driver may put fields of its own before ours (KML's Name and Description).
    surveyBase_ = firstFieldIndex(*surveyLayer_, LayerKind::surveys);
    if (surveyBase_ < 0) fail("its surveys layer lost its fields");
    survey_.reset(OGRFeature::CreateFeature(surveyLayer_->GetLayerDefn()));
  }
  transactions_ = dataset_->TestCapability(ODsCTransactions) != 0;
  startTransaction();
}

OgrLayers::~OgrLayers() {
  if (!dataset_) return;
  if (gpkgPoints_) gpkgPoints_->close();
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
  // Stopped part-way, the lines and surveys that waited go in after the
  // points, as at the finish, so that what is kept holds them too.
  if (deferred_ && !appending_) {
    try {
      writeDeferredLayers();
    } catch (const Stop&) {
    }
  }
  dataset_.reset();
  dropDeferred();
  // What was written is kept, indexed; an append's copy is thrown away.
  if (gpkgPoints_ && !appending_) buildIndex();
}

std::string OgrLayers::buildIndex() {
  sqlite3* db = nullptr;
  std::string failed;
  if (sqlite3_open_v2(path_.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
    failed = buildPackedRtree(db, gpkgPoints_->layer());
  } else {
    failed = db != nullptr ? sqlite3_errmsg(db) : "SQLite cannot open it";
  }
  if (sqlite3_close(db) != SQLITE_OK && failed.empty()) failed = sqlite3_errmsg(db);
  gpkgPoints_.reset();
  return failed;
}

void OgrLayers::judgeTracks(const OGRSpatialReference* run) {
  // The driver's CRS shows in the points' layer, which is always its own.
  const OGRSpatialReference* const layers = pointLayer_->GetSpatialRef();
  if (run != nullptr && layers != nullptr && !layers->IsSame(run)) {
    OGRSpatialReference target(*layers);
    target.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    judgedIn_.reset(OGRCreateCoordinateTransformation(run, &target));
    if (judgedIn_) {
      track_ = SimplifiedTrack(groundMillimetre(&target));
      return;
    }
  }
  track_ = SimplifiedTrack(groundMillimetre(run != nullptr ? run : layers));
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
    OGRLayer* const target = createLayer(*dataset_, kind, crs_, {false, true, false, {}}, failed);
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
  point_->SetField(pointFields_.survey, static_cast<GIntBig>(surveyId_));
  if (pointFields_.file >= 0) point_->SetField(pointFields_.file, file_.c_str());
  if (line_) {
    line_->SetField(lineFields_.survey, static_cast<GIntBig>(surveyId_));
    if (lineFields_.file >= 0) line_->SetField(lineFields_.file, file_.c_str());
  }
  if (gpkgPoints_ && !gpkgPoints_->surveyStarted(surveyId_, file_)) pointsFailed();
}

void OgrLayers::lineStarted(float lineId) {
  lineId_ = asWritten(lineId);
  point_->SetField(pointFields_.line, lineId_);
  if (gpkgPoints_) gpkgPoints_->lineStarted(lineId_);
  track_.clear();
}

void OgrLayers::points(std::span<const SurveyPoint> points) {
  const bool tracked = static_cast<bool>(line_);
  if (tracked && judgedIn_) {
    // Judged where the driver will put them; a failed one is not finite.
    judgedX_.clear();
    judgedY_.clear();
    for (const SurveyPoint& point : points) {
      judgedX_.push_back(point.mapX);
      judgedY_.push_back(point.mapY);
    }
    judgedMoved_.assign(points.size(), 0);
    judgedIn_->Transform(points.size(), judgedX_.data(), judgedY_.data(), nullptr, judgedMoved_.data());
    for (std::size_t i = 0; i < points.size(); ++i) {
      if (judgedMoved_[i] == 0) judgedX_[i] = NAN;
    }
  }
  const auto track = [&](std::size_t i, const SurveyPoint& point) {
    if (!tracked) return;
    const MapPosition kept{point.mapX, point.mapY};
    track_.add(judgedIn_ ? MapPosition{judgedX_[i], judgedY_[i]} : kept, kept);
  };
  std::size_t i = 0;
  if (gpkgPoints_) {
    for (const SurveyPoint& point : points) {
      if (!gpkgPoints_->insert(point.reading, point.localX, point.localY, asWritten(point.value), point.mapX,
                               point.mapY)) {
        pointsFailed();
      }
      written();
      track(i++, point);
    }
    return;
  }
  OGRPoint* const position = point_->GetGeometryRef()->toPoint();
  for (const SurveyPoint& point : points) {
    point_->SetField(pointFields_.reading, point.reading);
    point_->SetField(pointFields_.localX, point.localX);
    point_->SetField(pointFields_.localY, point.localY);
    point_->SetField(pointFields_.value, asWritten(point.value));
    position->setX(point.mapX);
    position->setY(point.mapY);
    // A new feature each time, not the one written before.
    point_->SetFID(OGRNullFID);
    write(*pointLayer_, *point_);
    track(i++, point);
  }
}

void OgrLayers::lineEnded() {
  if (!line_) return;
  // A line string needs two points; a line with one inside the sheet has only its point.
  const std::vector<MapPosition>& vertices = track_.vertices();
  if (vertices.size() < 2) return;
  OGRLineString* const line = line_->GetGeometryRef()->toLineString();
  line->setNumPoints(static_cast<int>(vertices.size()), FALSE);
  for (std::size_t i = 0; i < vertices.size(); ++i) line->setPoint(static_cast<int>(i), vertices[i].x, vertices[i].y);
  line_->SetField(lineFields_.line, lineId_);
  line_->SetFID(OGRNullFID);
  write(*lineLayer_, *line_);
}

void OgrLayers::surveyEnded(const SurveyRecord& survey) {
  const std::int64_t id = surveyId_ != 0 ? surveyId_ : nextSurveyId_++;
  surveyId_ = 0;
  if (!survey_) return;
  const std::vector<SurveyValue> values = surveyValues(survey);
  for (std::size_t i = 0; i < values.size(); ++i) setValue(*survey_, surveyBase_ + static_cast<int>(i), values[i]);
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
  written();
}

void OgrLayers::written() {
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

void OgrLayers::pointsFailed() {
  // The words of a feature OGR failed to write: the points go through GDAL's connection.
  stopRun(shownAs_ + ": GDAL cannot write a feature: " + gpkgPoints_->failure());
}

void OgrLayers::commit() {
  if (!inTransaction_) return;
  if (gpkgPoints_ && !gpkgPoints_->record()) pointsFailed();
  inTransaction_ = false;
  if (dataset_->CommitTransaction() != OGRERR_NONE) fail("GDAL cannot commit the features");
}

void OgrLayers::finish() {
  point_.reset();
  line_.reset();
  survey_.reset();
  if (deferred_) writeDeferredLayers();
  if (gpkgPoints_ && !gpkgPoints_->close()) pointsFailed();
  commit();
  // GDAL reports what goes wrong in the close (a spatial index built then,
  // a last write) only through its error handler.
  dataset_.reset();
  stopIfWritesFailed();
  if (errors_.failed()) fail("GDAL cannot close it");
  if (gpkgPoints_) {
    if (const std::string failed = buildIndex(); !failed.empty()) {
      stopRun(shownAs_ + ": GDAL cannot close it: the points' spatial index: " + failed);
    }
  }
}

}  // namespace karven::gis
