// The world file and the CRS file beside a PNG picture.
#include "picture/picture_georeference.h"

#include <cstdio>
#include <fstream>

namespace karven {

namespace {

bool writeFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary);
  out << text;
  out.close();
  return static_cast<bool>(out);
}

}  // namespace

std::string pictureAuxXml(const std::string& wkt) {
  std::string escaped;
  for (const char c : wkt) {
    switch (c) {
      case '&': escaped += "&amp;"; break;
      case '<': escaped += "&lt;"; break;
      case '>': escaped += "&gt;"; break;
      default: escaped += c;
    }
  }
  // No axis mapping given: the picture's first axis is east, as GDAL takes it then.
  return "<PAMDataset>\n  <SRS>" + escaped + "</SRS>\n</PAMDataset>\n";
}

bool writePictureGeoreference(const PictureRequest& request, const PictureLayout& layout, std::string& failed) {
  const std::string stem = request.path.substr(0, request.path.size() - 4);
  // Each line's origin is the centre of the page's top left pixel.
  char text[256];
  std::snprintf(text, sizeof text, "%.17g\n0\n0\n%.17g\n%.17g\n%.17g\n", 1.0 / layout.pixelsPerX,
                -1.0 / layout.pixelsPerY, request.extent.minEasting + (0.5 - layout.left) / layout.pixelsPerX,
                request.extent.maxNorthing - (0.5 - layout.top) / layout.pixelsPerY);
  if (!writeFile(stem + ".pgw", text)) {
    failed = "its world file " + stem + ".pgw";
    return false;
  }
  if (request.crsWkt.empty()) return true;
  const std::string aux = request.path + ".aux.xml";
  if (!writeFile(aux, pictureAuxXml(request.crsWkt))) {
    failed = "its CRS file " + aux;
    return false;
  }
  return true;
}

}  // namespace karven
