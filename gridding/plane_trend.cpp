// The data's least-squares plane, solved about the data's centre.
#include "gridding/plane_trend.h"

#include <cmath>

namespace karven {

PlaneTrend fitPlane(std::span<const TrendDatum> data) {
  PlaneTrend plane;
  if (data.empty()) return plane;
  double sx = 0.0, sy = 0.0, sv = 0.0;
  for (const TrendDatum& d : data) {
    sx += d.x;
    sy += d.y;
    sv += d.value;
  }
  const double n = static_cast<double>(data.size());
  plane.x0 = sx / n;
  plane.y0 = sy / n;
  plane.level = sv / n;
  double xx = 0.0, xy = 0.0, yy = 0.0, xv = 0.0, yv = 0.0;
  for (const TrendDatum& d : data) {
    const double x = d.x - plane.x0, y = d.y - plane.y0, v = d.value - plane.level;
    xx += x * x;
    xy += x * y;
    yy += y * y;
    xv += x * v;
    yv += y * v;
  }
  const double det = xx * yy - xy * xy;
  // Collinear within rounding: no slope across the line is defined.
  if (!(det > 1e-9 * (xx * yy)) || xx == 0.0 || yy == 0.0) return plane;
  plane.eastSlope = (xv * yy - yv * xy) / det;
  plane.southSlope = (yv * xx - xv * xy) / det;
  return plane;
}

}  // namespace karven
