// The synthetic survey's readings and its block means as text.
#include "bench/support/line_field.h"

#include <charconv>
#include <cmath>
#include <numbers>

namespace karven::bench {

double LineField::value(double x, double y) {
  return 100.0 * std::sin(2.0 * std::numbers::pi * x / 2000.0) * std::cos(2.0 * std::numbers::pi * y / 3000.0) +
         0.01 * x;
}

RasterFrame LineField::frame() const {
  const auto nodes = static_cast<std::int32_t>(std::lround(extent() / cell)) + 1;
  return {-cell / 2, extent() + cell / 2, cell, cell, nodes, nodes};
}

void LineField::addReadings(BlockMeans& blocks) const {
  const auto readings = static_cast<std::int32_t>(std::lround(extent() / readingStep)) + 1;
  for (std::int32_t line = 0; line < lines; ++line) {
    const double x = line * lineSpacing;
    for (std::int32_t k = 0; k < readings; ++k) {
      const double y = k * readingStep;
      blocks.add(x, y, value(x, y));
    }
  }
}

std::string blockMeansText(const BlockMeans& blocks) {
  std::string text;
  char number[32];
  for (const BlockMean& m : blocks.means()) {
    for (const double v : {m.x, m.y, m.value}) {
      const auto end = std::to_chars(number, number + sizeof number, v).ptr;
      text.append(number, end);
      text += ' ';
    }
    text.back() = '\n';
  }
  return text;
}

}  // namespace karven::bench
