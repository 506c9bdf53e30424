// The cell a position falls in is the one its quotient by the cell size
// names, however the binning works it out: at cell edges, one step of a
// double either side of them, and far from the frame.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>

#include "gridding/binned_means.h"

namespace karven {
namespace {

TEST(BinnedMeans, EveryPositionInTheCellItsQuotientNames) {
  // Cell sizes as a grid's --cell gives them and as a picture's pixels are.
  const double sizes[] = {10.0, 0.1, 1.0 / 3.0, 746.2686567164179, 1.0 / 0.0013400000000000002, 25.4};
  for (const double size : sizes) {
    RasterFrame frame;
    frame.west = -1234.5;
    frame.north = 98765.25;
    frame.cellWidth = size;
    frame.cellHeight = size;
    frame.columns = 200;
    frame.rows = 200;
    BinnedMeans means(frame);
    std::int32_t value = 0;
    for (std::int32_t k = 0; k <= 200; ++k) {
      const double edge = k * size;
      for (const double offset : {edge, std::nextafter(edge, -1e300), std::nextafter(edge, 1e300)}) {
        const double x = frame.west + offset;
        const double y = frame.north - offset;
        const double expectColumn = std::floor((x - frame.west) / size);
        const double expectRow = std::floor((frame.north - y) / size);
        const bool inside = expectColumn >= 0 && expectColumn < 200 && expectRow >= 0 && expectRow < 200;
        ++value;
        ASSERT_EQ(means.add(x, y, value), inside) << size << " " << offset;
        if (!inside) continue;
        const auto c = static_cast<std::int32_t>(expectColumn);
        const auto r = static_cast<std::int32_t>(expectRow);
        ASSERT_GT(means.count(c, r), 0u) << size << " " << offset;
      }
    }
  }
}

TEST(BinnedMeans, EachCellTheMeanOfItsPointsAndTheSpanOfTheCellsWithPoints) {
  RasterFrame frame;
  frame.west = 0.0;
  frame.north = 100.0;
  frame.cellWidth = 10.0;
  frame.cellHeight = 10.0;
  frame.columns = 10;
  frame.rows = 10;
  BinnedMeans means(frame);
  EXPECT_GT(means.firstColumn(), means.lastColumn());
  EXPECT_TRUE(means.add(15.0, 85.0, 2.0));
  EXPECT_TRUE(means.add(19.9, 80.1, 4.0));
  EXPECT_TRUE(means.add(75.0, 35.0, 7.0));
  EXPECT_FALSE(means.add(-0.5, 50.0, 1.0));
  EXPECT_FALSE(means.add(50.0, 100.5, 1.0));
  EXPECT_FALSE(means.add(NAN, 50.0, 1.0));
  EXPECT_EQ(means.count(1, 1), 2u);
  EXPECT_DOUBLE_EQ(means.mean(1, 1), 3.0);
  EXPECT_EQ(means.count(7, 6), 1u);
  EXPECT_EQ(means.count(0, 0), 0u);
  EXPECT_EQ(means.firstColumn(), 1);
  EXPECT_EQ(means.lastColumn(), 7);
  EXPECT_EQ(means.firstRow(), 1);
  EXPECT_EQ(means.lastRow(), 6);
}

}  // namespace
}  // namespace karven
