// The surface resampled into the map box's pixels, coloured and shaded.
#include "picture/surface_pixels.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>

#include "gridding/value_histogram.h"

namespace karven {

namespace {

constexpr double kPercentileLow = 0.02;
constexpr double kPercentileHigh = 0.98;
// Light from the north-west, 45 degrees above the horizon: x east, y north, z up.
constexpr double kLight[3] = {-0.5, 0.5, 0.70710678118654752};
// How far the light moves a colour towards white, or the shadow towards black.
constexpr double kShadeMix = 0.45;
// The mean slope shaded as this steep (tan 31 degrees): relief that reads
// without drowning the colours.
constexpr double kMeanSlope = 0.6;

}  // namespace

SurfacePixels::SurfacePixels(const SurfaceGrid& grid, const PictureLayout& layout, bool shade) : grid_(grid) {
  const RasterFrame& frame = grid.frame;
  columnPositions_.resize(static_cast<std::size_t>(layout.map.columns));
  for (std::int32_t column = 0; column < layout.map.columns; ++column) {
    const double x = layout.west + (column + 0.5) / layout.pixelsPerX;
    columnPositions_[static_cast<std::size_t>(column)] = (x - frame.west) / frame.cellWidth - 0.5;
  }
  rowOrigin_ = (frame.north - layout.north) / frame.cellHeight - 0.5;
  rowStep_ = 1.0 / (layout.pixelsPerY * frame.cellHeight);
  ValueHistogram histogram;
  for (const float value : grid.values) {
    if (std::isnan(value)) continue;
    histogram.add(value);
    ++filled_;
  }
  range_ = {histogram.percentile(kPercentileLow), histogram.percentile(kPercentileHigh)};
  if (shade) computeShade(layout);
}

double SurfacePixels::rowPosition(std::int32_t row) const { return rowOrigin_ + (row + 0.5) * rowStep_; }

// Each node's slope from its neighbours (one side where the other has no
// data), in value per pixel, scaled to kMeanSlope on the mean: the relief
// reads the same whatever the field's units and range.
void SurfacePixels::computeShade(const PictureLayout& layout) {
  const RasterFrame& frame = grid_.frame;
  const std::size_t nodes = grid_.values.size();
  std::vector<float> across(nodes, 0.0f);
  std::vector<float> down(nodes, 0.0f);
  const double pixelsAcross = frame.cellWidth * layout.pixelsPerX;
  const double pixelsDown = frame.cellHeight * layout.pixelsPerY;
  const auto slope = [&](std::int32_t c, std::int32_t r, std::int32_t dc, std::int32_t dr, double pixels) -> double {
    const auto inside = [&](std::int32_t cc, std::int32_t rr) {
      return cc >= 0 && cc < frame.columns && rr >= 0 && rr < frame.rows && grid_.filled(cc, rr);
    };
    const bool before = inside(c - dc, r - dr);
    const bool after = inside(c + dc, r + dr);
    if (before && after) return (grid_.at(c + dc, r + dr) - grid_.at(c - dc, r - dr)) / (2.0 * pixels);
    if (after) return (grid_.at(c + dc, r + dr) - grid_.at(c, r)) / pixels;
    if (before) return (grid_.at(c, r) - grid_.at(c - dc, r - dr)) / pixels;
    return 0.0;
  };
  double sum = 0.0;
  for (std::int32_t r = 0; r < frame.rows; ++r) {
    for (std::int32_t c = 0; c < frame.columns; ++c) {
      if (!grid_.filled(c, r)) continue;
      const std::size_t i = static_cast<std::size_t>(r) * static_cast<std::size_t>(frame.columns) +
                            static_cast<std::size_t>(c);
      across[i] = static_cast<float>(slope(c, r, 1, 0, pixelsAcross));
      down[i] = static_cast<float>(slope(c, r, 0, 1, pixelsDown));
      sum += std::hypot(across[i], down[i]);
    }
  }
  const double mean = filled_ > 0 ? sum / static_cast<double>(filled_) : 0.0;
  const double scale = mean > 0.0 ? kMeanSlope / mean : 0.0;
  light_.assign(nodes, std::numeric_limits<float>::quiet_NaN());
  const double flat = kLight[2];
  for (std::size_t i = 0; i < nodes; ++i) {
    if (std::isnan(grid_.values[i])) continue;
    // The normal of z(x, y) is (-dz/dx, -dz/dy, 1); rows run south.
    const double nx = -across[i] * scale;
    const double ny = down[i] * scale;
    const double facing = (nx * kLight[0] + ny * kLight[1] + kLight[2]) / std::sqrt(nx * nx + ny * ny + 1.0);
    const double t = facing - flat;
    light_[i] = static_cast<float>(std::clamp(t > 0.0 ? t / (1.0 - flat) : t / flat, -1.0, 1.0));
  }
}

double SurfacePixels::sample(const std::vector<float>& at, double x, double y) const {
  const RasterFrame& frame = grid_.frame;
  constexpr double kNone = std::numeric_limits<double>::quiet_NaN();
  if (!(x >= -0.5 && x <= frame.columns - 0.5 && y >= -0.5 && y <= frame.rows - 0.5)) return kNone;
  const double c = std::floor(x);
  const double r = std::floor(y);
  const double fx = x - c;
  const double fy = y - r;
  const auto clampTo = [](double value, std::int32_t count) {
    return static_cast<std::int32_t>(std::clamp(value, 0.0, static_cast<double>(count - 1)));
  };
  const std::int32_t c0 = clampTo(c, frame.columns);
  const std::int32_t c1 = clampTo(c + 1.0, frame.columns);
  const std::int32_t r0 = clampTo(r, frame.rows);
  const std::int32_t r1 = clampTo(r + 1.0, frame.rows);
  const auto node = [&](std::int32_t cc, std::int32_t rr) {
    return static_cast<double>(
        at[static_cast<std::size_t>(rr) * static_cast<std::size_t>(frame.columns) + static_cast<std::size_t>(cc)]);
  };
  // Each node's bilinear weight, counted only where it has data: a pixel
  // mostly over nodes with none has none, so the surface's edge runs half
  // way between a node with data and one without, and cuts corners.
  const double weights[4] = {(1.0 - fx) * (1.0 - fy), fx * (1.0 - fy), (1.0 - fx) * fy, fx * fy};
  const double values[4] = {node(c0, r0), node(c1, r0), node(c0, r1), node(c1, r1)};
  double covered = 0.0;
  double sum = 0.0;
  int with = 0;
  for (int i = 0; i < 4; ++i) {
    if (std::isnan(values[i])) continue;
    covered += weights[i];
    sum += weights[i] * values[i];
    ++with;
  }
  if (with == 4) return sum;
  return covered > 0.5 ? sum / covered : kNone;
}

double SurfacePixels::valueAt(std::int32_t column, std::int32_t row) const {
  return sample(grid_.values, columnPositions_[static_cast<std::size_t>(column)], rowPosition(row));
}

void SurfacePixels::colourRow(std::int32_t row, const ValueRange& range, std::uint32_t* pixels) const {
  const double y = rowPosition(row);
  for (std::size_t column = 0; column < columnPositions_.size(); ++column) {
    const double x = columnPositions_[column];
    const double value = sample(grid_.values, x, y);
    if (std::isnan(value)) {
      pixels[column] = 0;
      continue;
    }
    Rgb colour = colourOf(value, range);
    if (!light_.empty()) {
      const double light = sample(light_, x, y);
      if (!std::isnan(light)) {
        const auto lit = [&](std::uint8_t part) {
          const double shaded = light > 0.0 ? part + (255.0 - part) * light * kShadeMix : part * (1.0 + light * kShadeMix);
          return static_cast<std::uint8_t>(std::lround(std::clamp(shaded, 0.0, 255.0)));
        };
        colour = {lit(colour.red), lit(colour.green), lit(colour.blue)};
      }
    }
    pixels[column] = 0xff000000u | static_cast<std::uint32_t>(colour.red) << 16 |
                     static_cast<std::uint32_t>(colour.green) << 8 | colour.blue;
  }
}

}  // namespace karven
