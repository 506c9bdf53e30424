#pragma once
// The least-squares plane through data, taken out before the surface is
// fitted and put back after: the edge conditions in tension then work on
// what the plane leaves, and a plane is reproduced whatever the tension.
#include <span>

namespace karven {

struct TrendDatum {
  double x = 0.0;
  double y = 0.0;
  double value = 0.0;
};

struct PlaneTrend {
  double x0 = 0.0;  // where the plane is centred, for its conditioning
  double y0 = 0.0;
  double level = 0.0;
  double eastSlope = 0.0;
  double southSlope = 0.0;

  double at(double x, double y) const { return level + eastSlope * (x - x0) + southSlope * (y - y0); }
};

// On data all along one line the plane is not fixed across it: the mean
// alone then.
PlaneTrend fitPlane(std::span<const TrendDatum> data);

}  // namespace karven
