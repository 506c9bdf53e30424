#pragma once
// A coordinate reference system as the PROJ module made it, seen through
// the standard library's types only.
#include <string>

#include "geodesy/map_columns.h"

namespace karven {

class Crs {
 public:
  virtual ~Crs() = default;
  virtual std::string name() const = 0;
  // Its two coordinates, east first, as the CSV names them.
  virtual MapColumns columns() const = 0;
  // WKT2, the definition a GIS output's CRS is made from.
  virtual std::string wkt() const = 0;
};

}  // namespace karven
