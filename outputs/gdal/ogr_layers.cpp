// The points and lines layers of a GIS output, written through OGR in transactions.
#include "outputs/gdal/ogr_layers.h"

#include <ogr_geometry.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>

#include <charconv>

#include "platform/stop.h"

namespace karven::gis {

namespace {

// Large enough that a commit is rare beside the features, small enough that
// a transaction's journal stays modest.
constexpr std::int64_t kFeaturesPerTransaction = 250000;

// The point layer's fields in order, then the line layer's (its first two).
enum PointField { kFile, kLine, kReading, kLocalX, kLocalY, kValue };

// A float as the survey file wrote it: the shortest decimal that reads back
// as the float, held in a double (a reading of 56000.2 is 56000.2, not
// 56000.19921875).
double asWritten(float value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  double written = value;
  std::from_chars(text, end, written);
  return written;
}

}  // namespace

OgrLayers::OgrLayers(const VectorFormat& format, const std::string& path, std::string_view shownAs,
                     const std::string& wkt, GdalErrors& errors)
    : errors_(errors), shownAs_(shownAs) {
  errors_.clear();
  GDALDriver* const driver = GetGDALDriverManager()->GetDriverByName(format.driver.c_str());
  if (driver == nullptr) fail("no GDAL driver " + format.driver);
  dataset_.reset(driver->Create(path.c_str(), 0, 0, 0, GDT_Unknown, nullptr));
  if (!dataset_) fail("GDAL cannot create it");
  OGRSpatialReference crs;
  OGRSpatialReference* layerCrs = nullptr;
  if (!wkt.empty()) {
    if (crs.importFromWkt(wkt.c_str()) != OGRERR_NONE) fail("GDAL cannot read the CRS");
    // Easting (or longitude) first, as the positions are.
    crs.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    layerCrs = &crs;
  }
  pointLayer_ = dataset_->CreateLayer("points", layerCrs, wkbPoint, nullptr);
  if (pointLayer_ == nullptr) fail("GDAL cannot create the point layer");
  createFields(*pointLayer_, true);
  if (format.severalLayers) {
    lineLayer_ = dataset_->CreateLayer("lines", layerCrs, wkbLineString, nullptr);
    if (lineLayer_ == nullptr) fail("GDAL cannot create the line layer");
    createFields(*lineLayer_, false);
  }
  point_.reset(OGRFeature::CreateFeature(pointLayer_->GetLayerDefn()));
  point_->SetGeometryDirectly(new OGRPoint(0.0, 0.0));
  if (lineLayer_ != nullptr) {
    line_.reset(OGRFeature::CreateFeature(lineLayer_->GetLayerDefn()));
    line_->SetGeometryDirectly(new OGRLineString);
  }
  transactions_ = dataset_->TestCapability(ODsCTransactions) != 0;
  startTransaction();
}

OgrLayers::~OgrLayers() {
  if (!dataset_) return;
  if (inTransaction_) dataset_->CommitTransaction();
  point_.reset();
  line_.reset();
  dataset_.reset();
}

void OgrLayers::fail(std::string_view what) {
  stopRun(shownAs_ + ": " + std::string(what) + ": " + errors_.takeFailures());
}

void OgrLayers::createFields(OGRLayer& layer, bool forPoints) {
  struct Field {
    const char* name;
    OGRFieldType type;
  };
  const Field fields[] = {{"file", OFTString},    {"line", OFTReal},    {"reading", OFTInteger},
                          {"local_x", OFTReal}, {"local_y", OFTReal}, {"value", OFTReal}};
  for (const Field& field : std::span(fields, forPoints ? 6 : 2)) {
    OGRFieldDefn definition(field.name, field.type);
    if (layer.CreateField(&definition) != OGRERR_NONE) fail(std::string("GDAL cannot create the field ") + field.name);
  }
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
    write(*pointLayer_, *point_);
    if (line != nullptr) line->addPoint(point.mapX, point.mapY);
  }
}

void OgrLayers::lineEnded() {
  if (!line_) return;
  // A line string needs two points; a line with one inside the sheet has only its point.
  if (line_->GetGeometryRef()->toLineString()->getNumPoints() < 2) return;
  line_->SetField(kFile, file_.c_str());
  line_->SetField(kLine, lineId_);
  write(*lineLayer_, *line_);
}

void OgrLayers::write(OGRLayer& layer, OGRFeature& feature) {
  // A new feature each time, not the one written before.
  feature.SetFID(OGRNullFID);
  if (layer.CreateFeature(&feature) != OGRERR_NONE) fail("GDAL cannot write a feature");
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
  commit();
  point_.reset();
  line_.reset();
  // GDAL reports what goes wrong in the close (a spatial index built then,
  // a last write) only through its error handler.
  dataset_.reset();
  if (errors_.failed()) fail("GDAL cannot close it");
}

}  // namespace karven::gis
