#pragma once
// A CRS's definition as ESRI WKT: what a .prj beside a file holds.
#include <string>

namespace karven::gis {

// ESRI WKT for the CRS in WKT2, as OGR morphs it; empty when OGR cannot.
std::string esriWktOf(const std::string& wkt);

}  // namespace karven::gis
