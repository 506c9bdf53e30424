#pragma once
// A GDAL vector driver that can create files, as the run names it.
#include <string>
#include <vector>

namespace karven {

struct VectorFormat {
  std::string driver;     // its short name
  std::string extension;  // with its ".", as the driver's files usually have
  bool severalLayers = false;
  // A layer's features cannot follow another layer's (KML): the lines and
  // surveys wait on disk until the points are written.
  bool layersInTurn = false;
  // Every extension its files may have, each with its "." (".shp.zip" too);
  // extension first.
  std::vector<std::string> extensions = {};
};

}  // namespace karven
