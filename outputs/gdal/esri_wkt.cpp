// WKT2 to ESRI WKT through OGR.
#include "outputs/gdal/esri_wkt.h"

#include <cpl_conv.h>
#include <ogr_spatialref.h>

#include <memory>

namespace karven::gis {

std::string esriWktOf(const std::string& wkt) {
  OGRSpatialReference crs;
  if (crs.importFromWkt(wkt.c_str()) != OGRERR_NONE) return {};
  const char* const options[] = {"FORMAT=WKT1_ESRI", nullptr};
  char* text = nullptr;
  if (crs.exportToWkt(&text, options) != OGRERR_NONE || text == nullptr) {
    CPLFree(text);
    return {};
  }
  const std::unique_ptr<char, decltype(&CPLFree)> owned(text, CPLFree);
  return std::string(owned.get());
}

}  // namespace karven::gis
