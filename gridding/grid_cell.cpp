// --cell read, and the grid's frame of cells over the sheets, refused when it makes no sense.
#include "gridding/grid_cell.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <numbers>
#include <tuple>

namespace karven {

namespace {

constexpr double kLargestGrid = 20000.0;
constexpr double kSmallestGrid = 2.0;
// No survey is gridded in cells of a degree (111 km) or more, nor of less
// than a centimetre: a bare number past these is the other unit's.
constexpr double kLargestPlainDegrees = 1.0;
constexpr double kSmallestPlainMetres = 0.01;
// GRS80: any datum's ellipsoid gives the same cell to well under a millimetre.
constexpr double kSemiMajor = 6378137.0;
constexpr double kFlattening = 1.0 / 298.257222101;

struct Suffix {
  std::string_view text;
  CellUnit unit;
  double scale;
};
constexpr Suffix kSuffixes[] = {
    {"km", CellUnit::metres, 1000.0}, {"m", CellUnit::metres, 1.0}, {"deg", CellUnit::degrees, 1.0}};

bool endsWithIgnoringCase(std::string_view text, std::string_view end) {
  if (text.size() < end.size()) return false;
  return std::equal(end.begin(), end.end(), text.end() - static_cast<std::ptrdiff_t>(end.size()),
                    [](char lower, char c) { return (c | 0x20) == lower; });
}

// The cell's width and height in degrees, metres on the ground at the latitude.
std::pair<double, double> degreesOfMetres(double metres, double latitude) {
  const double phi = latitude * std::numbers::pi / 180.0;
  const double e2 = kFlattening * (2.0 - kFlattening);
  const double w = std::sqrt(1.0 - e2 * std::sin(phi) * std::sin(phi));
  const double meridian = kSemiMajor * (1.0 - e2) / (w * w * w);
  const double parallel = kSemiMajor / w * std::cos(phi);
  const double perRadian = 180.0 / std::numbers::pi;
  return {metres / parallel * perRadian, metres / meridian * perRadian};
}

std::string count(double cells) { return std::to_string(static_cast<long long>(std::min(cells, 1e15))); }

}  // namespace

std::optional<CellSize> readCellSize(std::string_view text) {
  CellSize cell;
  cell.given = std::string(text);
  double scale = 1.0;
  for (const Suffix& suffix : kSuffixes) {
    if (endsWithIgnoringCase(text, suffix.text)) {
      text.remove_suffix(suffix.text.size());
      cell.unit = suffix.unit;
      scale = suffix.scale;
      break;
    }
  }
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), cell.size);
  if (error != std::errc{} || end != text.data() + text.size()) return std::nullopt;
  cell.size *= scale;
  if (!std::isfinite(cell.size) || !(cell.size > 0.0)) return std::nullopt;
  return cell;
}

std::optional<RasterFrame> gridFrameOver(const MapBounds& bounds, const CellSize& cell, bool degrees,
                                         std::string& reason) {
  const std::string label = "--cell " + cell.given + ": ";
  double width = cell.size, height = cell.size;
  if (degrees) {
    if (cell.unit == CellUnit::crs && cell.size >= kLargestPlainDegrees) {
      reason = "--cell " + cell.given + ": the CRS's coordinates are degrees, and cells of a degree or more are "
               "plainly metres: write " + cell.given + "m";
      return std::nullopt;
    }
    if (cell.unit == CellUnit::metres) {
      std::tie(width, height) = degreesOfMetres(cell.size, (bounds.minNorthing + bounds.maxNorthing) / 2.0);
    }
  } else {
    if (cell.unit == CellUnit::degrees) {
      reason = label + "the CRS's coordinates are metres: give the cell in metres";
      return std::nullopt;
    }
    if (cell.unit == CellUnit::crs && cell.size < kSmallestPlainMetres) {
      reason = "--cell " + cell.given + ": the CRS's coordinates are metres, and cells under a centimetre are "
               "plainly degrees: give the cell in metres";
      return std::nullopt;
    }
  }
  const double west = std::floor(bounds.minEasting / width) * width;
  const double south = std::floor(bounds.minNorthing / height) * height;
  const double columns = std::floor((bounds.maxEasting - west) / width) + 1.0;
  const double rows = std::floor((bounds.maxNorthing - south) / height) + 1.0;
  // A cell so small that the sheet's edges are lost in it gives infinities
  // and NaNs: only counts between 1 and the largest pass.
  if (!std::isfinite(west) || !std::isfinite(south) || !(columns >= 1.0 && rows >= 1.0)) {
    reason = label + "a cell this small cannot be placed over the map sheet; at most 20000 cells a side";
    return std::nullopt;
  }
  if (!(columns <= kLargestGrid && rows <= kLargestGrid)) {
    reason = label + "the grid over the map sheet would be " + count(columns) + " by " + count(rows) +
             " cells; at most 20000 a side";
    return std::nullopt;
  }
  // Nothing placed frames nothing: the one cell as before.
  if (!bounds.empty && (columns < kSmallestGrid || rows < kSmallestGrid)) {
    reason = label + "the grid over the map sheet would be " + count(columns) + " by " + count(rows) +
             " cells; at least 2 a side";
    return std::nullopt;
  }
  RasterFrame frame;
  frame.west = west;
  frame.north = south + rows * height;
  frame.cellWidth = width;
  frame.cellHeight = height;
  frame.columns = static_cast<std::int32_t>(columns);
  frame.rows = static_cast<std::int32_t>(rows);
  return frame;
}

std::optional<double> distanceOver(const MapBounds& bounds, const CellSize& distance, bool degrees,
                                   std::string_view option, std::string& reason) {
  if (degrees && distance.unit == CellUnit::metres) {
    return degreesOfMetres(distance.size, (bounds.minNorthing + bounds.maxNorthing) / 2.0).second;
  }
  if (!degrees && distance.unit == CellUnit::degrees) {
    reason = std::string(option) + " " + distance.given + ": the CRS's coordinates are metres: give it in metres";
    return std::nullopt;
  }
  return distance.size;
}

}  // namespace karven
