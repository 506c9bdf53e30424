// Round steps for an axis and their labels.
#include "picture/axis_ticks.h"

#include <cmath>
#include <cstdio>

namespace karven {

double roundStep(double span, int parts) {
  if (!(span > 0.0) || parts < 1) return 1.0;
  const double rough = span / parts;
  const double power = std::pow(10.0, std::floor(std::log10(rough)));
  for (const double multiple : {1.0, 2.0, 5.0}) {
    if (multiple * power >= rough) return multiple * power;
  }
  return 10.0 * power;
}

std::vector<double> ticksBetween(double low, double high, double step) {
  std::vector<double> ticks;
  if (!(step > 0.0) || !(high >= low)) return ticks;
  // A little slack, so that an end on a multiple is not lost to rounding.
  const double slack = step * 1e-9;
  for (double k = std::ceil((low - slack) / step); k * step <= high + slack && ticks.size() < 1000; k += 1.0) {
    ticks.push_back(k * step);
  }
  return ticks;
}

std::string tickLabel(double value, double step) {
  const int decimals = step >= 1.0 ? 0 : static_cast<int>(std::ceil(-std::log10(step) - 1e-9));
  if (std::fabs(value) < step * 1e-6) value = 0.0;  // never "-0"
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  return text;
}

}  // namespace karven
