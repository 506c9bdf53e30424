// A GeoPackage's points inserted through SQLite, their geometries made as GeoPackage blobs.
#include "outputs/gdal/geopackage_points.h"

#include <ogrsf_frmts.h>

#include <algorithm>
#include <bit>
#include <cstring>
#include <limits>

namespace karven::gis {

namespace {

std::string quoted(const char* name) {
  std::string text = "\"";
  for (const char* c = name; *c != '\0'; ++c) {
    if (*c == '"') text.push_back('"');
    text.push_back(*c);
  }
  return text + "\"";
}

constexpr bool kLittle = std::endian::native == std::endian::little;

}  // namespace

GeoPackagePoints::GeoPackagePoints(GDALDataset& dataset, OGRLayer& layer, bool appended, std::string& failed)
    : layer_{layer.GetName(), layer.GetGeometryColumn(), layer.GetFIDColumn()} {
  // A new layer's table is made with its first feature, or here.
  if (layer.SyncToDisk() != OGRERR_NONE) {
    failed = "GDAL cannot make the points' table";
    return;
  }
  db_ = static_cast<sqlite3*>(dataset.GetInternalHandle("SQLITE_HANDLE"));
  if (db_ == nullptr) {
    failed = "GDAL gives no SQLite connection to the GeoPackage";
    return;
  }
  hasFile_ = layer.GetLayerDefn()->GetFieldIndex("file") >= 0;
  const std::string table = quoted(layer_.table.c_str());
  Statement srs;
  if (!srs.prepare(db_, "SELECT srs_id FROM gpkg_geometry_columns WHERE lower(table_name) = lower(?)", failed)) return;
  sqlite3_bind_text(srs.get(), 1, layer_.table.c_str(), -1, SQLITE_TRANSIENT);
  if (sqlite3_step(srs.get()) != SQLITE_ROW) {
    failed = "the points' table has no geometry column";
    return;
  }
  const std::int32_t srsId = sqlite3_column_int(srs.get(), 0);
  // Triggers that would run for each row: the index's, and those that keep
  // GDAL's count of the features. Both are made again with the index.
  std::vector<std::string> triggers = {"trigger_insert_feature_count_" + layer_.table,
                                       "trigger_delete_feature_count_" + layer_.table};
  if (appended) {
    for (const char* suffix : {"insert", "update1", "update2", "update3", "update4", "update5", "update6", "update7",
                               "delete"}) {
      triggers.push_back("rtree_" + layer_.table + "_" + layer_.geometryColumn + "_" + suffix);
    }
  }
  for (const std::string& trigger : triggers) {
    if (!execute(db_, "DROP TRIGGER IF EXISTS " + quoted(trigger.c_str()), failed)) return;
  }
  std::string columns = "INSERT INTO " + table + " (" + quoted(layer_.geometryColumn.c_str()) +
                        ", \"line\", \"reading\", \"local_x\", \"local_y\", \"value\", \"survey_fid\"" +
                        (hasFile_ ? ", \"file\"" : "") + ") VALUES ";
  const std::string row = hasFile_ ? "(?, ?, ?, ?, ?, ?, ?, ?)" : "(?, ?, ?, ?, ?, ?, ?)";
  std::string batch = columns;
  for (std::size_t i = 0; i < kBatch; ++i) batch += (i == 0 ? "" : ", ") + row;
  if (!batch_.prepare(db_, batch, failed) || !one_.prepare(db_, columns + row, failed)) return;
  rows_.reserve(kBatch);
  const std::string named = " WHERE lower(table_name) = lower(?)";
  if (!extent_.prepare(db_, "UPDATE gpkg_contents SET min_x = ?, min_y = ?, max_x = ?, max_y = ?" + named, failed)) {
    return;
  }
  Statement existing;
  if (!existing.prepare(db_, "SELECT min_x, min_y, max_x, max_y FROM gpkg_contents" + named, failed)) return;
  sqlite3_bind_text(existing.get(), 1, layer_.table.c_str(), -1, SQLITE_TRANSIENT);
  minX_ = minY_ = std::numeric_limits<double>::infinity();
  maxX_ = maxY_ = -std::numeric_limits<double>::infinity();
  if (sqlite3_step(existing.get()) == SQLITE_ROW && sqlite3_column_type(existing.get(), 0) != SQLITE_NULL) {
    minX_ = sqlite3_column_double(existing.get(), 0);
    minY_ = sqlite3_column_double(existing.get(), 1);
    maxX_ = sqlite3_column_double(existing.get(), 2);
    maxY_ = sqlite3_column_double(existing.get(), 3);
  }
  std::string ignored;
  Statement counted;
  if (counted.prepare(db_, "SELECT feature_count, (SELECT COUNT(*) FROM " + table + ") FROM gpkg_ogr_contents" + named,
                      ignored) &&
      count_.prepare(db_, "UPDATE gpkg_ogr_contents SET feature_count = ?" + named, ignored)) {
    sqlite3_bind_text(counted.get(), 1, layer_.table.c_str(), -1, SQLITE_TRANSIENT);
    if (sqlite3_step(counted.get()) == SQLITE_ROW) features_ = sqlite3_column_int64(counted.get(), 1);
  } else {
    count_.reset();
  }
  // The blob's header: magic, version 0, no envelope, the byte order of
  // its number; then the point in well-known binary.
  blob_[0] = 'G';
  blob_[1] = 'P';
  blob_[2] = 0;
  blob_[3] = kLittle ? 1 : 0;
  std::memcpy(blob_.data() + 4, &srsId, 4);
  blob_[8] = kLittle ? 1 : 0;
  const std::uint32_t point = 1;
  std::memcpy(blob_.data() + 9, &point, 4);
  failed.clear();
}

bool GeoPackagePoints::surveyStarted(std::int64_t surveyId, const std::string& file) {
  // A batch holds one file's name.
  if (hasFile_ && !rows_.empty() && !flush()) return false;
  surveyId_ = surveyId;
  file_ = file;
  return true;
}

bool GeoPackagePoints::insert(std::int32_t reading, double localX, double localY, double value, double x, double y) {
  std::memcpy(blob_.data() + 13, &x, 8);
  std::memcpy(blob_.data() + 21, &y, 8);
  rows_.push_back({blob_, line_, localX, localY, value, surveyId_, reading});
  ++features_;
  minX_ = std::min(minX_, x);
  maxX_ = std::max(maxX_, x);
  minY_ = std::min(minY_, y);
  maxY_ = std::max(maxY_, y);
  return rows_.size() < kBatch || flush();
}

void GeoPackagePoints::bind(sqlite3_stmt* statement, int first, const Row& row) const {
  sqlite3_bind_blob(statement, first, row.geometry.data(), static_cast<int>(row.geometry.size()), SQLITE_STATIC);
  sqlite3_bind_double(statement, first + 1, row.line);
  sqlite3_bind_int(statement, first + 2, row.reading);
  sqlite3_bind_double(statement, first + 3, row.localX);
  sqlite3_bind_double(statement, first + 4, row.localY);
  sqlite3_bind_double(statement, first + 5, row.value);
  sqlite3_bind_int64(statement, first + 6, row.surveyId);
  if (hasFile_) sqlite3_bind_text(statement, first + 7, file_.c_str(), static_cast<int>(file_.size()), SQLITE_STATIC);
}

bool GeoPackagePoints::flush() {
  const int columns = hasFile_ ? 8 : 7;
  bool ok = true;
  if (rows_.size() == kBatch) {
    for (std::size_t i = 0; i < kBatch; ++i) bind(batch_.get(), static_cast<int>(i) * columns + 1, rows_[i]);
    ok = sqlite3_step(batch_.get()) == SQLITE_DONE;
    sqlite3_reset(batch_.get());
  } else {
    for (const Row& row : rows_) {
      bind(one_.get(), 1, row);
      ok = ok && sqlite3_step(one_.get()) == SQLITE_DONE;
      sqlite3_reset(one_.get());
    }
  }
  rows_.clear();
  return ok;
}

bool GeoPackagePoints::record() {
  if (batch_.get() == nullptr) return true;  // closed, all recorded
  if (!flush()) return false;
  std::string failed;
  if (count_.get() != nullptr) {
    sqlite3_bind_int64(count_.get(), 1, features_);
    sqlite3_bind_text(count_.get(), 2, layer_.table.c_str(), -1, SQLITE_TRANSIENT);
    if (!count_.run(db_, failed)) return false;
  }
  if (minX_ > maxX_) return true;
  sqlite3_bind_double(extent_.get(), 1, minX_);
  sqlite3_bind_double(extent_.get(), 2, minY_);
  sqlite3_bind_double(extent_.get(), 3, maxX_);
  sqlite3_bind_double(extent_.get(), 4, maxY_);
  sqlite3_bind_text(extent_.get(), 5, layer_.table.c_str(), -1, SQLITE_TRANSIENT);
  return extent_.run(db_, failed);
}

bool GeoPackagePoints::close() {
  const bool flushed = batch_.get() == nullptr || record();
  batch_.reset();
  one_.reset();
  count_.reset();
  extent_.reset();
  return flushed;
}

}  // namespace karven::gis
