#pragma once
// The quick-look picture of a run, as the run has placed it.
#include <cstdint>
#include <string>
#include <vector>

#include "geodesy/map_bounds.h"
#include "geodesy/map_columns.h"
#include "geodesy/map_position.h"

namespace karven {

struct PictureRequest {
  std::string path;     // where the picture is written: .png, .svg or .pdf
  std::string shownAs;  // its name in diagnostics
  std::int32_t width = 0;
  std::int32_t height = 0;  // 0: as the map's shape asks
  // The map box alone, its page and pixels the same, transparent where no
  // point fell, for laying on a map; else the whole page around it.
  bool mapOnly = false;
  // Each pixel the mean of the points in it, the quality-control view; else
  // the surface fitted through them.
  bool points = false;
  bool shade = false;  // the surface hill-shaded, lit from the north-west
  // Each survey file's map sheet as a closed outline in the output
  // coordinates, and what the picture spans: them and a margin.
  std::vector<std::vector<MapPosition>> sheets;
  MapBounds extent;
  std::string crsName;  // or what the coordinates are when there is no CRS
  std::string crsWkt;   // the CRS as WKT, written beside a PNG; empty without one
  MapColumns columns;
  std::string sheetText;  // --sheet as given; empty when the run has none
};

}  // namespace karven
