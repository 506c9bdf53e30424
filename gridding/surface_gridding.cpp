// The fit: the data's plane taken out, the rest fitted in stages from coarse
// to fine, the plane put back, the nodes out of the data's reach blanked.
#include "gridding/surface_gridding.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <limits>
#include <vector>

#include "gridding/blanking.h"
#include "gridding/line_spacing.h"
#include "gridding/plane_trend.h"
#include "gridding/surface_stages.h"

namespace karven {

namespace {

// Faster than 1.4 on line data; 1.7 already oscillates.
constexpr double kRelaxation = 1.5;
// Converged when no node changes by more than this fraction of the data's
// range about their plane in an iteration: line data converge slowly between
// the lines, and a looser limit leaves the surface short of its fit there.
constexpr double kLimitFraction = 1e-6;
constexpr std::int32_t kMostIterations = 1000;  // a stage

// The fitted surface read bilinearly between its nodes, beyond the outer
// nodes along their edge cells.
template <typename Surface>
double readAt(const Surface& surface, std::int32_t columns, std::int32_t rows, double x, double y) {
  const auto cell = [](double at, std::int32_t n) {
    return std::clamp(static_cast<std::int32_t>(std::floor(at)), 0, std::max(n - 2, 0));
  };
  const std::int32_t i = cell(x, columns), j = cell(y, rows);
  const std::int32_t i1 = std::min(i + 1, columns - 1), j1 = std::min(j + 1, rows - 1);
  const double fx = x - i, fy = y - j;
  return (1 - fy) * ((1 - fx) * surface(i, j) + fx * surface(i1, j)) +
         fy * ((1 - fx) * surface(i, j1) + fx * surface(i1, j1));
}

}  // namespace

double defaultBlankDistance(const RasterFrame& frame, std::span<const BlockMean> means) {
  const double diagonal = std::hypot(frame.cellWidth, frame.cellHeight);
  return std::max(0.6 * lineSpacing(frame, means), 1.5 * diagonal);
}

SurfaceGrid gridSurface(const BlockMeans& blocks, const SurfaceSettings& settings) {
  return gridSurface(blocks.frame(), blocks.means(), settings);
}

SurfaceGrid gridSurface(const RasterFrame& cells, std::vector<BlockMean> means, const SurfaceSettings& settings) {
  SurfaceGrid grid;
  grid.frame = cells;
  grid.tension = settings.tension;
  const RasterFrame& frame = grid.frame;
  grid.values.assign(static_cast<std::size_t>(frame.columns) * static_cast<std::size_t>(frame.rows),
                     std::numeric_limits<float>::quiet_NaN());
  if (means.size() < 3) return grid;

  // Solved over the cells that hold data, no farther: every node outside
  // them is outside the data's hull, so blanked whatever it would be.
  std::int32_t firstColumn = frame.columns, lastColumn = -1;
  for (const BlockMean& b : means) {
    firstColumn = std::min(firstColumn, b.column);
    lastColumn = std::max(lastColumn, b.column);
  }
  const std::int32_t firstRow = means.front().row, lastRow = means.back().row;
  RasterFrame window = frame;
  window.west = frame.west + firstColumn * frame.cellWidth;
  window.north = frame.north - firstRow * frame.cellHeight;
  window.columns = lastColumn - firstColumn + 1;
  window.rows = lastRow - firstRow + 1;
  // Cells square on the ground but not in the CRS (degrees): distances are
  // measured with the east-west axis stretched to the north-south one's units.
  const bool stretched = window.cellWidth != window.cellHeight;
  const double stretch = window.cellHeight / window.cellWidth;
  if (stretched) window.cellWidth = window.cellHeight;
  for (BlockMean& b : means) {
    b.column -= firstColumn;
    b.row -= firstRow;
    if (stretched) b.x = window.west + (b.x - window.west) * stretch;
  }

  std::vector<TrendDatum> data;
  data.reserve(means.size());
  for (const BlockMean& b : means) {
    data.push_back(
        {(b.x - window.west) / window.cellWidth - 0.5, (window.north - b.y) / window.cellHeight - 0.5, b.value});
  }
  const PlaneTrend plane = fitPlane(data);
  std::vector<NodeDatum> residuals;
  residuals.reserve(data.size());
  double low = std::numeric_limits<double>::infinity(), high = -low;
  for (const TrendDatum& d : data) {
    const double r = d.value - plane.at(d.x, d.y);
    residuals.push_back({d.x, d.y, r});
    low = std::min(low, r);
    high = std::max(high, r);
  }

  IterationSettings iteration;
  iteration.tension = settings.tension;
  iteration.relaxation = kRelaxation;
  iteration.limit = kLimitFraction * (high - low);
  iteration.maxIterations = kMostIterations;
  iteration.threads = settings.threads;
  grid.blankDistance = settings.blankDistance ? *settings.blankDistance : defaultBlankDistance(window, means);
  // Iterated two cells past what is kept, so that the nodes kept have
  // converged neighbours.
  const double reach = grid.blankDistance / std::min(window.cellWidth, window.cellHeight) + 2.0;
  std::optional<StagedFit> fit;
  if (high > low) fit = fitInStages(residuals, window.columns, window.rows, reach, iteration);
  grid.iterations = fit ? fit->iterations : 0;
  const auto surface = [&fit, &plane](std::int32_t c, std::int32_t r) {
    return (fit ? fit->nodes.at(c, r) : 0.0) + plane.at(c, r);
  };

  double squares = 0.0, largest = 0.0;
  for (const TrendDatum& d : data) {
    const double misfit = std::fabs(readAt(surface, window.columns, window.rows, d.x, d.y) - d.value);
    squares += misfit * misfit;
    largest = std::max(largest, misfit);
  }
  grid.rmsMisfit = std::sqrt(squares / static_cast<double>(data.size()));
  grid.largestMisfit = largest;

  const std::vector<std::uint8_t> kept = keptNodes(window, means, grid.blankDistance);
  for (std::int32_t r = 0; r < window.rows; ++r) {
    for (std::int32_t c = 0; c < window.columns; ++c) {
      const std::size_t k = static_cast<std::size_t>(r) * static_cast<std::size_t>(window.columns) +
                            static_cast<std::size_t>(c);
      if (kept[k] == 0) continue;
      grid.values[static_cast<std::size_t>(r + firstRow) * static_cast<std::size_t>(frame.columns) +
                  static_cast<std::size_t>(c + firstColumn)] = static_cast<float>(surface(c, r));
    }
  }
  return grid;
}

}  // namespace karven
