#pragma once
// A synthetic line survey over a known field, for measuring a gridded
// surface against the truth: north-south lines, readings at a fixed step,
// the field 100 sin(2 pi x / 2000) cos(2 pi y / 3000) + 0.01 x nT.
#include <cstdint>
#include <string>

#include "gridding/block_means.h"
#include "gridding/raster_frame.h"

namespace karven::bench {

struct LineField {
  std::int32_t lines = 51;
  double lineSpacing = 200.0;
  double readingStep = 5.0;
  double cell = 20.0;

  double extent() const { return (lines - 1) * lineSpacing; }  // square, from 0
  static double value(double x, double y);
  // Nodes at 0, cell, ... extent both ways: cells centred on them.
  RasterFrame frame() const;
  // Every reading of every line into the blocks.
  void addReadings(BlockMeans& blocks) const;
};

// The block means as "x y value" lines, for gmt surface.
std::string blockMeansText(const BlockMeans& blocks);

}  // namespace karven::bench
