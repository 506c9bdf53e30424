// Points summed into the cells they fall in, and the cells' means.
#include "gridding/binned_means.h"

namespace karven {

BinnedMeans::BinnedMeans(const RasterFrame& frame)
    : frame_(frame),
      locator_(frame),
      cells_(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows)),
      firstColumn_(frame.columns),
      firstRow_(frame.rows) {}

}  // namespace karven
