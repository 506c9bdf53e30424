#pragma once
// Points averaged in the cells of a raster: each cell's mean position and
// value, the data a surface is fitted through at their true places. Only
// the cells that hold points cost memory, however large the raster.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "gridding/cell_locator.h"
#include "gridding/raster_frame.h"
#include "gridding/zeroed_array.h"

namespace karven {

struct BlockMean {
  double x = 0.0;
  double y = 0.0;
  double value = 0.0;
  std::int32_t column = 0;
  std::int32_t row = 0;
};

class BlockMeans {
 public:
  explicit BlockMeans(const RasterFrame& frame);

  const RasterFrame& frame() const { return frame_; }
  // Counted in the cell under the position; false when it falls outside the frame.
  bool add(double x, double y, double value);
  std::size_t cellsWithPoints() const { return sums_.size(); }
  // The cells that hold points, row by row from the north.
  std::vector<BlockMean> means() const;

 private:
  struct Sums {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
    std::uint32_t count = 0;
    std::uint32_t cell = 0;  // row * columns + column
  };
  RasterFrame frame_;
  CellLocator locator_;
  // Each cell's place in sums_ plus one; 0: no point yet. Its pages are
  // made only where points fall.
  std::unique_ptr<ZeroedArray<std::uint32_t>> slots_;
  std::vector<Sums> sums_;
};

}  // namespace karven
