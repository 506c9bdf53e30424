#pragma once
// A grid's cell size as --cell gives it, with or without a unit, and the
// frame of whole cells it makes over the map sheets.
#include <optional>
#include <string>
#include <string_view>

#include "geodesy/map_bounds.h"
#include "gridding/raster_frame.h"

namespace karven {

enum class CellUnit { crs, metres, degrees };  // crs: the output CRS's own, no unit written

struct CellSize {
  double size = 0.0;  // in its unit (kilometres already made metres)
  CellUnit unit = CellUnit::crs;
  std::string given;  // as written
};

// "20", "20m", "0.5km", "0.0002deg"; nullopt unless a finite size above 0.
std::optional<CellSize> readCellSize(std::string_view text);

// Whole cells over the bounds, in a CRS of degrees or of metres; nullopt with
// the one-line reason when the cell is plainly in the other units, or makes
// fewer than 2 or more than 20000 cells a side. Metres in degrees are taken
// at the bounds' middle latitude: square on the ground there.
std::optional<RasterFrame> gridFrameOver(const MapBounds& bounds, const CellSize& cell, bool degrees,
                                         std::string& reason);

// A distance in --cell's units (--blank) in the CRS's: metres in degrees
// are taken north-south at the bounds' middle latitude. nullopt with the
// one-line reason for degrees in a CRS of metres.
std::optional<double> distanceOver(const MapBounds& bounds, const CellSize& distance, bool degrees,
                                   std::string_view option, std::string& reason);

}  // namespace karven
