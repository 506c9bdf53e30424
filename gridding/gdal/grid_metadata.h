#pragma once
// The metadata items a grid's GeoTIFF carries about its values and how it
// was made, as text.
#include <string>
#include <utility>
#include <vector>

#include "gridding/surface_grid.h"
#include "gridding/value_histogram.h"

namespace karven::gis {

using MetadataItems = std::vector<std::pair<const char*, std::string>>;

// POINTS, the readings' 2nd and 98th percentiles, least and greatest, VALUE_UNIT.
MetadataItems valueItems(const ValueHistogram& readings);
// GRID_METHOD, GRID_TENSION, GRID_CELL, GRID_BLANK_DISTANCE, GRID_ITERATIONS,
// GRID_RMS_MISFIT, GRID_LARGEST_MISFIT.
MetadataItems surfaceItems(const SurfaceGrid& surface, const std::string& cell);

}  // namespace karven::gis
