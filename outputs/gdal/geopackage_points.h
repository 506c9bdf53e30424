#pragma once
// The points of a GeoPackage, inserted straight into their table by
// prepared statements on GDAL's own connection, each geometry a GeoPackage
// blob made here: through OGR a feature costs several times the insert.
// They go in batches of rows a statement, as SQLite's work for a statement
// (the table's AUTOINCREMENT counter among it) is then shared by the batch.
// The statements run in the dataset's transactions; the spatial index is
// built once all are written (packed_rtree.h), the layer made without one.
#include <sqlite3.h>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "outputs/gdal/packed_rtree.h"
#include "outputs/gdal/sqlite_statement.h"

class GDALDataset;
class OGRLayer;

namespace karven::gis {

class GeoPackagePoints {
 public:
  // The layer of dataset (a GeoPackage) whose table takes the points, its
  // table made if GDAL had not made it yet. An appended layer's index
  // triggers go until the index is built again. Empty failed when ready.
  GeoPackagePoints(GDALDataset& dataset, OGRLayer& layer, bool appended, std::string& failed);

  bool surveyStarted(std::int64_t surveyId, const std::string& file);
  void lineStarted(double line) { line_ = line; }
  // Kept for the batch; false when a batch's insert failed.
  bool insert(std::int32_t reading, double localX, double localY, double value, double x, double y);
  // The batch so far into the table, and the layer's extent and GDAL's
  // count of its features as they now stand: before each commit, so that a
  // file kept as it stood when the index could not be built holds them.
  bool record();
  // What failed in the last insert.
  std::string failure() const { return sqlite3_errmsg(db_); }
  // Before GDAL closes the connection; what was kept is flushed first.
  bool close();

  const PackedLayer& layer() const { return layer_; }

 private:
  struct Row {
    std::array<unsigned char, 29> geometry;
    double line, localX, localY, value;
    std::int64_t surveyId;
    std::int32_t reading;
  };
  static constexpr std::size_t kBatch = 64;

  void bind(sqlite3_stmt* statement, int first, const Row& row) const;
  bool flush();

  sqlite3* db_ = nullptr;
  Statement batch_;  // kBatch rows
  Statement one_;    // a row
  Statement count_;   // none where GDAL keeps no count
  Statement extent_;
  std::int64_t features_ = 0;
  double minX_ = 0.0, minY_ = 0.0, maxX_ = 0.0, maxY_ = 0.0;
  PackedLayer layer_;
  std::array<unsigned char, 29> blob_{};
  std::vector<Row> rows_;
  bool hasFile_ = false;  // a layer an earlier version made, the file's name in each row
  std::string file_;
  std::int64_t surveyId_ = 0;
  double line_ = 0.0;
};

}  // namespace karven::gis
