#pragma once
// Where the map box lies on the picture's page, and its pixels: the cells
// the points are binned to, in the same scale across and down (a degree of
// longitude is shorter on the ground than one of latitude).
#include <cstdint>

#include "gridding/binned_means.h"
#include "picture/picture_request.h"

namespace karven {

struct PictureLayout {
  std::int32_t width = 0;   // of the page
  std::int32_t height = 0;
  std::int32_t left = 0;    // the map box's top left on the page
  std::int32_t top = 0;
  double scale = 1.0;  // of the text and the margins, with the width
  double pixelsPerX = 1.0;
  double pixelsPerY = 1.0;
  double west = 0.0;   // the map box's left and top edges, in output units
  double north = 0.0;
  RasterFrame map;     // the map box's pixels

  static PictureLayout of(const PictureRequest& request);
  // Pixels from the map box's top left.
  double columnOf(double x) const { return (x - west) * pixelsPerX; }
  double rowOf(double y) const { return (north - y) * pixelsPerY; }
};

// The cosine of the middle latitude for a map in degrees, else 1.
double latitudeFactor(const PictureRequest& request);

}  // namespace karven
