#pragma once
// Points averaged in the cells of a raster: each cell's mean position and
// value, the data a surface is fitted through at their true places.
#include <cstdint>
#include <vector>

#include "gridding/cell_locator.h"
#include "gridding/raster_frame.h"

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
  // The cells that hold points, row by row from the north.
  std::vector<BlockMean> means() const;

 private:
  struct Sums {
    double x = 0.0;
    double y = 0.0;
    double value = 0.0;
    std::uint32_t count = 0;
  };
  RasterFrame frame_;
  CellLocator locator_;
  std::vector<Sums> sums_;
};

}  // namespace karven
