#pragma once
// The operation for each survey file's own area, chosen by PROJ or fixed for
// the whole run, and shared by every file whose choice is the same.
#include <memory>
#include <string>

#include "geodesy/crs.h"
#include "geodesy/map_bounds.h"
#include "geodesy/transformation.h"

namespace karven {

class OperationChooser {
 public:
  virtual ~OperationChooser() = default;
  // The operation from source to target for a survey file whose points fall
  // within area on the source's map grid: the same object for every file
  // whose choice must be the same. Null, and the reason, when there is none
  // (or the fixed one cannot run, or does not hold the area).
  virtual std::shared_ptr<Transformation> choose(const Crs& source, const Crs& target, const MapBounds& area,
                                                 std::string& reason) = 0;
};

}  // namespace karven
