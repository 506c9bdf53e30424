#pragma once
// What the run asks of its grid: where the GeoTIFF is written, its cells
// and its CRS.
#include <string>

#include "geodesy/crs.h"
#include "gridding/raster_frame.h"
#include "outputs/provenance.h"

namespace karven {

enum class GridMethod { surface, mean };

struct GridRequest {
  std::string path;
  std::string shownAs;
  RasterFrame frame;
  std::string cell;  // as --cell gave it, for the metadata
  const Crs* crs = nullptr;  // none: no CRS set
  Provenance provenance;     // written as metadata items
};

}  // namespace karven
