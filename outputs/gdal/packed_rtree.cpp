// A GeoPackage point layer's R-tree written node by node from its table.
#include "outputs/gdal/packed_rtree.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <deque>
#include <limits>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "outputs/gdal/sqlite_statement.h"

namespace karven::gis {

namespace {

// SQLite's R-tree of two dimensions: a cell is a 64-bit id and four 32-bit
// floats (min x, max x, min y, max y), all big-endian, after a node's
// header of its depth (the root's only) and its count of cells.
constexpr int kNodeHeader = 4;
constexpr int kCellBytes = 8 + 4 * 4;

struct Box {
  float minX = std::numeric_limits<float>::infinity();
  float maxX = -std::numeric_limits<float>::infinity();
  float minY = std::numeric_limits<float>::infinity();
  float maxY = -std::numeric_limits<float>::infinity();
  void add(const Box& other) {
    minX = std::min(minX, other.minX);
    maxX = std::max(maxX, other.maxX);
    minY = std::min(minY, other.minY);
    maxY = std::max(maxY, other.maxY);
  }
};

struct Cell {
  std::int64_t id = 0;  // a feature's id in a leaf, a child node's number above
  Box box;
};

// The float boxes hold their doubles: a minimum rounded down, a maximum up.
float down(double value) {
  float rounded = static_cast<float>(value);
  if (rounded > value) rounded = std::nextafter(rounded, -std::numeric_limits<float>::infinity());
  return rounded;
}

float up(double value) {
  float rounded = static_cast<float>(value);
  if (rounded < value) rounded = std::nextafter(rounded, std::numeric_limits<float>::infinity());
  return rounded;
}

void putBig(unsigned char* at, std::uint64_t value, int bytes) {
  for (int i = bytes - 1; i >= 0; --i) {
    at[i] = static_cast<unsigned char>(value & 0xffu);
    value >>= 8;
  }
}

void putFloat(unsigned char* at, float value) { putBig(at, std::bit_cast<std::uint32_t>(value), 4); }

double readDouble(const unsigned char* at, bool littleEndian) {
  unsigned char bytes[8];
  std::memcpy(bytes, at, 8);
  if (littleEndian != (std::endian::native == std::endian::little)) std::reverse(bytes, bytes + 8);
  return std::bit_cast<double>(bytes);
}

std::uint32_t readWord(const unsigned char* at, bool littleEndian) {
  unsigned char bytes[4];
  std::memcpy(bytes, at, 4);
  if (littleEndian != (std::endian::native == std::endian::little)) std::reverse(bytes, bytes + 4);
  return std::bit_cast<std::uint32_t>(bytes);
}

// The position of a GeoPackage point geometry; none for an empty one or
// anything else.
std::optional<std::pair<double, double>> pointOf(const unsigned char* blob, int size) {
  if (size < 8 || blob[0] != 'G' || blob[1] != 'P') return std::nullopt;
  const unsigned flags = blob[3];
  if ((flags & 0x10u) != 0) return std::nullopt;
  static constexpr int kEnvelopeBytes[] = {0, 32, 48, 48, 64};
  const unsigned envelope = (flags >> 1) & 0x7u;
  if (envelope >= std::size(kEnvelopeBytes)) return std::nullopt;
  const int wkb = 8 + kEnvelopeBytes[envelope];
  if (size < wkb + 21) return std::nullopt;
  const bool little = blob[wkb] == 1;
  // Point, with or without Z and M (ISO codes and the extended ones).
  const std::uint32_t type = readWord(blob + wkb + 1, little);
  if ((type & 0x0fffffffu) % 1000 != 1) return std::nullopt;
  const double x = readDouble(blob + wkb + 5, little);
  const double y = readDouble(blob + wkb + 13, little);
  if (std::isnan(x) || std::isnan(y)) return std::nullopt;
  return std::pair{x, y};
}

std::string quoted(const std::string& name) {
  std::string text = "\"";
  for (const char c : name) {
    if (c == '"') text.push_back('"');
    text.push_back(c);
  }
  return text + "\"";
}

std::string literal(const std::string& text) {
  std::string out = "'";
  for (const char c : text) {
    if (c == '\'') out.push_back('\'');
    out.push_back(c);
  }
  return out + "'";
}

// The extension's triggers, as the GeoPackage standard gives them.
std::vector<std::string> triggersOf(const PackedLayer& layer, const std::string& rtree) {
  const std::string t = quoted(layer.table);
  const std::string c = quoted(layer.geometryColumn);
  const std::string i = quoted(layer.fidColumn);
  const std::string r = quoted(rtree);
  const std::string values = "(NEW." + i + ",ST_MinX(NEW." + c + "), ST_MaxX(NEW." + c + "),ST_MinY(NEW." + c +
                             "), ST_MaxY(NEW." + c + "))";
  const auto name = [&](const char* suffix) { return quoted(rtree + "_" + suffix); };
  return {
      "CREATE TRIGGER " + name("insert") + " AFTER INSERT ON " + t + " WHEN (new." + c + " NOT NULL AND NOT ST_IsEmpty(NEW." +
          c + ")) BEGIN INSERT OR REPLACE INTO " + r + " VALUES " + values + "; END",
      "CREATE TRIGGER " + name("update1") + " AFTER UPDATE OF " + c + " ON " + t + " WHEN OLD." + i + " = NEW." + i +
          " AND (NEW." + c + " NOTNULL AND NOT ST_IsEmpty(NEW." + c + ")) BEGIN INSERT OR REPLACE INTO " + r +
          " VALUES " + values + "; END",
      "CREATE TRIGGER " + name("update2") + " AFTER UPDATE OF " + c + " ON " + t + " WHEN OLD." + i + " = NEW." + i +
          " AND (NEW." + c + " ISNULL OR ST_IsEmpty(NEW." + c + ")) BEGIN DELETE FROM " + r + " WHERE id = OLD." + i +
          "; END",
      "CREATE TRIGGER " + name("update3") + " AFTER UPDATE ON " + t + " WHEN OLD." + i + " != NEW." + i + " AND (NEW." +
          c + " NOTNULL AND NOT ST_IsEmpty(NEW." + c + ")) BEGIN DELETE FROM " + r + " WHERE id = OLD." + i +
          "; INSERT OR REPLACE INTO " + r + " VALUES " + values + "; END",
      "CREATE TRIGGER " + name("update4") + " AFTER UPDATE ON " + t + " WHEN OLD." + i + " != NEW." + i + " AND (NEW." +
          c + " ISNULL OR ST_IsEmpty(NEW." + c + ")) BEGIN DELETE FROM " + r + " WHERE id IN (OLD." + i + ", NEW." + i +
          "); END",
      "CREATE TRIGGER " + name("delete") + " AFTER DELETE ON " + t + " WHEN old." + c + " NOT NULL BEGIN DELETE FROM " +
          r + " WHERE id = OLD." + i + "; END",
  };
}

// Every name the extension's triggers have had, so that an index made by
// another writer goes whole.
constexpr const char* kTriggerSuffixes[] = {"insert",  "update1", "update2", "update3", "update4",
                                            "update5", "update6", "update7", "delete"};

class Builder {
 public:
  Builder(sqlite3* db, const std::string& rtree) : db_(db), rtree_(rtree) {}

  bool start(std::string& failed) {
    if (!node_.prepare(db_, "INSERT OR REPLACE INTO " + quoted(rtree_ + "_node") + " VALUES (?, ?)", failed) ||
        !rowid_.prepare(db_, "INSERT INTO " + quoted(rtree_ + "_rowid") + " VALUES (?, ?)", failed) ||
        !parent_.prepare(db_, "INSERT INTO " + quoted(rtree_ + "_parent") + " VALUES (?, ?)", failed)) {
      return false;
    }
    // The node size SQLite chose for the file's pages, as its empty root has it.
    Statement size;
    if (!size.prepare(db_, "SELECT length(data) FROM " + quoted(rtree_ + "_node") + " WHERE nodeno = 1", failed)) {
      return false;
    }
    if (sqlite3_step(size.get()) != SQLITE_ROW) {
      failed = "the new R-tree has no root";
      return false;
    }
    nodeBytes_ = sqlite3_column_int(size.get(), 0);
    maxCells_ = (nodeBytes_ - kNodeHeader) / kCellBytes;
    if (maxCells_ < 2) {
      failed = "the new R-tree's nodes are too small";
      return false;
    }
    // A full leaf's rows in one statement: SQLite's work for a statement is
    // then shared by the leaf.
    std::string rows = "INSERT INTO " + quoted(rtree_ + "_rowid") + " VALUES ";
    for (int i = 0; i < maxCells_; ++i) rows += i == 0 ? "(?, ?)" : ", (?, ?)";
    if (!leafRows_.prepare(db_, rows, failed)) return false;
    blob_.assign(static_cast<std::size_t>(nodeBytes_), 0);
    return true;
  }

  bool add(std::int64_t id, double x, double y, std::string& failed) {
    return addTo(0, {id, {down(x), up(x), down(y), up(y)}}, failed);
  }

  // The nodes left part-filled, from the leaves up; the one node of the
  // top level is the root (node 1).
  bool finish(std::string& failed) {
    for (std::size_t level = 0; level < levels_.size(); ++level) {
      Level& here = levels_[level];
      if (!here.cells.empty() && !endNode(level, failed)) return false;
      if (here.nodes == 1 && level + 1 == levels_.size()) {
        return writeNode(level, 1, here.first, failed);
      }
    }
    return true;  // no points: the empty root SQLite made stays
  }

 private:
  // A level of the tree as it is filled, in the points' order: the node
  // being filled, and the first node made, which waits until a second shows
  // that it is not the root.
  struct Level {
    std::vector<Cell> cells;
    std::vector<Cell> first;
    std::int64_t nodes = 0;
  };

  static Box boxOf(std::span<const Cell> cells) {
    Box box;
    for (const Cell& cell : cells) box.add(cell.box);
    return box;
  }

  bool addTo(std::size_t level, const Cell& cell, std::string& failed) {
    if (level == levels_.size()) levels_.emplace_back();
    std::vector<Cell>& cells = levels_[level].cells;
    cells.push_back(cell);
    return static_cast<int>(cells.size()) < maxCells_ || endNode(level, failed);
  }

  bool endNode(std::size_t level, std::string& failed) {
    Level& here = levels_[level];
    bool ok = true;
    if (here.nodes == 0) {
      here.first = here.cells;
    } else {
      if (here.nodes == 1) ok = placeNode(level, here.first, failed);
      ok = ok && placeNode(level, here.cells, failed);
    }
    ++here.nodes;
    here.cells.clear();
    return ok;
  }

  // A node that is not the root: numbered, written, and a cell of the level above.
  bool placeNode(std::size_t level, const std::vector<Cell>& cells, std::string& failed) {
    const std::int64_t number = nextNode_++;
    return writeNode(level, number, cells, failed) && addTo(level + 1, {number, boxOf(cells)}, failed);
  }

  // The node, and where its cells are found: a leaf's features in the
  // rowid table, a node's children in the parent table.
  bool writeNode(std::size_t level, std::int64_t number, const std::vector<Cell>& cells, std::string& failed) {
    const int depth = number == 1 ? static_cast<int>(level) : 0;
    if (!writeBlob(number, depth, cells, failed)) return false;
    if (level > 0) {
      for (const Cell& child : cells) {
        if (!insertPair(parent_, child.id, number, failed)) return false;
      }
      return true;
    }
    if (static_cast<int>(cells.size()) == maxCells_) {
      for (int i = 0; i < maxCells_; ++i) {
        sqlite3_bind_int64(leafRows_.get(), 2 * i + 1, cells[static_cast<std::size_t>(i)].id);
        sqlite3_bind_int64(leafRows_.get(), 2 * i + 2, number);
      }
      return leafRows_.run(db_, failed);
    }
    for (const Cell& cell : cells) {
      if (!insertPair(rowid_, cell.id, number, failed)) return false;
    }
    return true;
  }

  bool writeBlob(std::int64_t number, int depth, std::span<const Cell> cells, std::string& failed) {
    std::fill(blob_.begin(), blob_.end(), 0);
    putBig(blob_.data(), static_cast<std::uint64_t>(depth), 2);
    putBig(blob_.data() + 2, cells.size(), 2);
    unsigned char* at = blob_.data() + kNodeHeader;
    for (const Cell& cell : cells) {
      putBig(at, static_cast<std::uint64_t>(cell.id), 8);
      putFloat(at + 8, cell.box.minX);
      putFloat(at + 12, cell.box.maxX);
      putFloat(at + 16, cell.box.minY);
      putFloat(at + 20, cell.box.maxY);
      at += kCellBytes;
    }
    sqlite3_bind_int64(node_.get(), 1, number);
    sqlite3_bind_blob(node_.get(), 2, blob_.data(), nodeBytes_, SQLITE_STATIC);
    return node_.run(db_, failed);
  }

  bool insertPair(Statement& statement, std::int64_t key, std::int64_t value, std::string& failed) {
    sqlite3_bind_int64(statement.get(), 1, key);
    sqlite3_bind_int64(statement.get(), 2, value);
    return statement.run(db_, failed);
  }

  sqlite3* db_;
  std::string rtree_;
  Statement node_;
  Statement rowid_;
  Statement leafRows_;
  Statement parent_;
  int nodeBytes_ = 0;
  int maxCells_ = 0;
  std::vector<unsigned char> blob_;
  // From the leaves up; a deque, so that a level made above keeps the
  // references to those below.
  std::deque<Level> levels_;
  std::int64_t nextNode_ = 2;
};

bool built(sqlite3* db, const PackedLayer& layer, std::string& failed) {
  const std::string rtree = "rtree_" + layer.table + "_" + layer.geometryColumn;
  for (const char* suffix : kTriggerSuffixes) {
    if (!execute(db, "DROP TRIGGER IF EXISTS " + quoted(rtree + "_" + suffix), failed)) return false;
  }
  if (!execute(db, "DROP TABLE IF EXISTS " + quoted(rtree), failed) ||
      !execute(db, "CREATE VIRTUAL TABLE " + quoted(rtree) + " USING rtree(id, minx, maxx, miny, maxy)", failed)) {
    return false;
  }
  Builder builder(db, rtree);
  if (!builder.start(failed)) return false;
  Statement rows;
  if (!rows.prepare(db, "SELECT " + quoted(layer.fidColumn) + ", " + quoted(layer.geometryColumn) + " FROM " +
                            quoted(layer.table),
                    failed)) {
    return false;
  }
  std::int64_t features = 0;
  double minX = std::numeric_limits<double>::infinity();
  double maxX = -minX;
  double minY = minX;
  double maxY = -minX;
  int step = SQLITE_ROW;
  while ((step = sqlite3_step(rows.get())) == SQLITE_ROW) {
    ++features;
    const auto* const blob = static_cast<const unsigned char*>(sqlite3_column_blob(rows.get(), 1));
    const auto position = pointOf(blob, sqlite3_column_bytes(rows.get(), 1));
    if (!position) continue;
    const auto [x, y] = *position;
    minX = std::min(minX, x);
    maxX = std::max(maxX, x);
    minY = std::min(minY, y);
    maxY = std::max(maxY, y);
    if (!builder.add(sqlite3_column_int64(rows.get(), 0), x, y, failed)) return false;
  }
  if (step != SQLITE_DONE) {
    failed = sqlite3_errmsg(db);
    return false;
  }
  if (!builder.finish(failed)) return false;
  for (const std::string& trigger : triggersOf(layer, rtree)) {
    if (!execute(db, trigger, failed)) return false;
  }
  const std::string table = literal(layer.table);
  const std::string column = literal(layer.geometryColumn);
  if (!execute(db,
               "DELETE FROM gpkg_extensions WHERE lower(table_name) = lower(" + table +
                   ") AND lower(column_name) = lower(" + column + ") AND extension_name = 'gpkg_rtree_index'",
               failed) ||
      !execute(db,
               "INSERT INTO gpkg_extensions (table_name, column_name, extension_name, definition, scope) VALUES (" +
                   table + ", " + column +
                   ", 'gpkg_rtree_index', 'http://www.geopackage.org/spec120/#extension_rtree', 'write-only')",
               failed)) {
    return false;
  }
  if (minX <= maxX) {
    Statement extent;
    if (!extent.prepare(db,
                        "UPDATE gpkg_contents SET min_x = ?, min_y = ?, max_x = ?, max_y = ?, last_change = "
                        "strftime('%Y-%m-%dT%H:%M:%fZ', 'now') WHERE lower(table_name) = lower(" +
                            table + ")",
                        failed)) {
      return false;
    }
    sqlite3_bind_double(extent.get(), 1, minX);
    sqlite3_bind_double(extent.get(), 2, minY);
    sqlite3_bind_double(extent.get(), 3, maxX);
    sqlite3_bind_double(extent.get(), 4, maxY);
    if (!extent.run(db, failed)) return false;
  }
  // GDAL's count of the features, where it keeps one, and its triggers.
  Statement counted;
  if (!counted.prepare(db, "UPDATE gpkg_ogr_contents SET feature_count = ? WHERE lower(table_name) = lower(" + table + ")",
                       failed)) {
    failed.clear();
    return true;
  }
  sqlite3_bind_int64(counted.get(), 1, features);
  if (!counted.run(db, failed)) return false;
  for (const auto& [event, change] : {std::pair{"insert", "+"}, std::pair{"delete", "-"}}) {
    const std::string name = quoted(std::string("trigger_") + event + "_feature_count_" + layer.table);
    if (!execute(db, "DROP TRIGGER IF EXISTS " + name, failed) ||
        !execute(db, "CREATE TRIGGER " + name + " AFTER " + (std::string(event) == "insert" ? "INSERT" : "DELETE") +
                         " ON " + quoted(layer.table) + " BEGIN UPDATE gpkg_ogr_contents SET feature_count = feature_count " +
                         change + " 1 WHERE lower(table_name) = lower(" + table + "); END",
                 failed)) {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string buildPackedRtree(sqlite3* db, const PackedLayer& layer) {
  std::string failed;
  if (!execute(db, "BEGIN IMMEDIATE", failed)) return failed;
  if (built(db, layer, failed) && execute(db, "COMMIT", failed)) return {};
  std::string ignored;
  execute(db, "ROLLBACK", ignored);
  return failed.empty() ? "no reason given" : failed;
}

}  // namespace karven::gis
