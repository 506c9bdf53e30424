#pragma once
// A GeoPackage point layer's spatial index (the gpkg_rtree_index extension)
// built in one pass over its table: the points' boxes packed into full nodes
// in the table's order, level by level as they fill, and written straight
// into the R-tree's own tables; its memory is a node a level.
// Inserted a row at a time through the extension's triggers, SQLite spends
// most of a large layer's time placing each point; packed, the index costs
// little more than reading the table once. The triggers that keep it up to
// date afterwards are made once it is built.
#include <sqlite3.h>

#include <string>

namespace karven::gis {

struct PackedLayer {
  std::string table;
  std::string geometryColumn;
  std::string fidColumn;
};

// Makes the layer's index anew from its rows (whatever index it had is
// dropped first), registers the extension, and sets the layer's extent and
// feature count from the rows, all in one transaction of db: a failure
// leaves the file as it was. Empty when done, else what failed.
std::string buildPackedRtree(sqlite3* db, const PackedLayer& layer);

}  // namespace karven::gis
