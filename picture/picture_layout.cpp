// The map box on the page and its pixels, in the same scale across and down.
#include "picture/picture_layout.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace karven {

double latitudeFactor(const PictureRequest& request) {
  if (!request.columns.degrees) return 1.0;
  const double latitude = (request.extent.minNorthing + request.extent.maxNorthing) / 2.0;
  return std::max(0.05, std::cos(latitude * std::numbers::pi / 180.0));
}

PictureLayout PictureLayout::of(const PictureRequest& request) {
  PictureLayout layout;
  layout.width = request.width;
  layout.scale = std::clamp(request.width / 1600.0, 0.5, 3.0);
  const double s = layout.scale;
  const double left = request.mapOnly ? 0.0 : 130 * s;
  const double right = request.mapOnly ? 0.0 : 250 * s;
  const double top = request.mapOnly ? 0.0 : 100 * s;
  const double bottom = request.mapOnly ? 0.0 : 140 * s;
  const double across = request.width - left - right;
  const double dx = std::max(request.extent.maxEasting - request.extent.minEasting, 1e-9);
  const double dy = std::max(request.extent.maxNorthing - request.extent.minNorthing, 1e-9);
  const double factor = latitudeFactor(request);
  double perX = across / dx;
  double down = 0.0;
  if (request.height > 0) {
    down = request.height - top - bottom;
    perX = std::min(perX, down * factor / dy);
    layout.height = request.height;
  } else {
    const double tallest = 1.5 * request.width - top - bottom;
    perX = std::min(perX, tallest * factor / dy);
    down = std::max(dy * perX / factor, 220 * s);
    layout.height = static_cast<std::int32_t>(std::lround(down + top + bottom));
  }
  layout.pixelsPerX = perX;
  layout.pixelsPerY = perX / factor;
  const double columns = std::floor(dx * layout.pixelsPerX);
  const double rows = std::floor(dy * layout.pixelsPerY);
  layout.left = static_cast<std::int32_t>(std::lround(left + (across - columns) / 2.0));
  layout.top = static_cast<std::int32_t>(std::lround(top + (down - rows) / 2.0));
  layout.west = request.extent.minEasting;
  layout.north = request.extent.maxNorthing;
  layout.map.west = layout.west;
  layout.map.north = layout.north;
  layout.map.cellWidth = 1.0 / layout.pixelsPerX;
  layout.map.cellHeight = 1.0 / layout.pixelsPerY;
  layout.map.columns = std::max<std::int32_t>(
      1, static_cast<std::int32_t>((request.extent.maxEasting - request.extent.minEasting) * layout.pixelsPerX));
  layout.map.rows = std::max<std::int32_t>(
      1, static_cast<std::int32_t>((request.extent.maxNorthing - request.extent.minNorthing) * layout.pixelsPerY));
  if (request.mapOnly) {
    layout.left = 0;
    layout.top = 0;
    layout.width = layout.map.columns;
    layout.height = layout.map.rows;
  }
  return layout;
}

}  // namespace karven
