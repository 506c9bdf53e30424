// Numbers for the metadata: the values to a tenth, the fit's figures in full.
#include "gridding/gdal/grid_metadata.h"

#include <charconv>
#include <cstdio>

namespace karven::gis {

namespace {

std::string tenth(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", value);
  return text;
}

std::string shortest(double value) {
  char text[32];
  const auto end = std::to_chars(text, text + sizeof text, value).ptr;
  return std::string(text, end);
}

}  // namespace

MetadataItems valueItems(const ValueHistogram& readings) {
  const bool any = readings.count() > 0;
  return {
      {"POINTS", std::to_string(readings.count())},
      {"VALUE_P2", any ? tenth(readings.percentile(0.02)) : ""},
      {"VALUE_P98", any ? tenth(readings.percentile(0.98)) : ""},
      {"VALUE_MIN", any ? tenth(readings.minimum()) : ""},
      {"VALUE_MAX", any ? tenth(readings.maximum()) : ""},
      {"VALUE_UNIT", "nT"},
  };
}

MetadataItems surfaceItems(const SurfaceGrid& surface, const std::string& cell) {
  return {
      {"GRID_METHOD", "continuous-curvature surface in tension through the block means"},
      {"GRID_TENSION", shortest(surface.tension)},
      {"GRID_CELL", cell},
      {"GRID_BLANK_DISTANCE", shortest(surface.blankDistance)},
      {"GRID_ITERATIONS", std::to_string(surface.iterations)},
      {"GRID_RMS_MISFIT", shortest(surface.rmsMisfit)},
      {"GRID_LARGEST_MISFIT", shortest(surface.largestMisfit)},
  };
}

}  // namespace karven::gis
