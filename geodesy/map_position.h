#pragma once
// A position in the output coordinates, east first.

namespace karven {

struct MapPosition {
  double x = 0.0;
  double y = 0.0;
};

}  // namespace karven
