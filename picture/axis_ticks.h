#pragma once
// Round numbers for an axis or a colour bar: steps of 1, 2 or 5 times a
// power of ten, and their labels with as many decimals as the step needs.
#include <string>
#include <vector>

namespace karven {

// The round step that cuts the span into about that many parts.
double roundStep(double span, int parts);
// The multiples of step from low to high, both included where they fall on one.
std::vector<double> ticksBetween(double low, double high, double step);
// The value with the decimals the step needs and no more ("5901000", "144.25").
std::string tickLabel(double value, double step);

}  // namespace karven
