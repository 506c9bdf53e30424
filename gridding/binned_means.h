#pragma once
// Points binned to the cells of a raster, each cell the mean of the values
// that fell in it: the picture's pixels, the grid's cells.
#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "gridding/cell_locator.h"
#include "gridding/raster_frame.h"
#include "gridding/zeroed_array.h"

namespace karven {

class BinnedMeans {
 public:
  explicit BinnedMeans(const RasterFrame& frame);

  const RasterFrame& frame() const { return frame_; }
  // The cells that hold points lie in these columns and rows; none: first > last.
  std::int32_t firstColumn() const { return firstColumn_; }
  std::int32_t lastColumn() const { return lastColumn_; }
  std::int32_t firstRow() const { return firstRow_; }
  std::int32_t lastRow() const { return lastRow_; }
  // Counted in the cell under the position; false when it falls outside the frame.
  bool add(double x, double y, double value) {
    const CellPosition cell = locator_.locate(x, y);
    if (cell.column < 0) return false;
    addAt(cell, value);
    return true;
  }
  // Counted in a cell the locator of this frame found.
  void addAt(CellPosition cell, double value) {
    firstColumn_ = std::min(firstColumn_, cell.column);
    lastColumn_ = std::max(lastColumn_, cell.column);
    firstRow_ = std::min(firstRow_, cell.row);
    lastRow_ = std::max(lastRow_, cell.row);
    Cell& at = cells_[index(cell.column, cell.row)];
    at.sum += value;
    ++at.count;
  }
  std::uint32_t count(std::int32_t column, std::int32_t row) const { return cells_[index(column, row)].count; }
  double mean(std::int32_t column, std::int32_t row) const {
    const Cell& cell = cells_[index(column, row)];
    return cell.sum / cell.count;
  }

 private:
  std::size_t index(std::int32_t column, std::int32_t row) const {
    return static_cast<std::size_t>(row) * static_cast<std::size_t>(frame_.columns) + static_cast<std::size_t>(column);
  }

  RasterFrame frame_;
  CellLocator locator_;
  // A cell's sum and count side by side: one cache line per point.
  struct Cell {
    double sum;
    std::uint32_t count;
  };
  ZeroedArray<Cell> cells_;
  std::int32_t firstColumn_;
  std::int32_t lastColumn_ = -1;
  std::int32_t firstRow_;
  std::int32_t lastRow_ = -1;
};

}  // namespace karven
