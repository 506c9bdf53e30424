// The stages' spacings, their data, and the start each gives the next.
#include "gridding/surface_stages.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "gridding/blanking.h"

namespace karven {

namespace {

// The coarsest stage keeps this many nodes on its shorter side.
constexpr std::int32_t kCoarsestNodes = 5;

std::int32_t nodesAt(std::int32_t fine, std::int32_t step) { return (fine - 1 + step - 1) / step + 1; }

StageGrid stageWithData(std::span<const NodeDatum> data, std::int32_t columns, std::int32_t rows,
                        std::int32_t step, double reach) {
  StageGrid grid(nodesAt(columns, step), nodesAt(rows, step));
  const double scale = 1.0 / step;
  std::vector<BlockMean> places;
  places.reserve(data.size());
  for (const NodeDatum& d : data) {
    const double x = d.column * scale;
    const double y = d.row * scale;
    const std::int32_t i = std::clamp(static_cast<std::int32_t>(std::floor(x + 0.5)), 0, grid.columns() - 1);
    const std::int32_t j = std::clamp(static_cast<std::int32_t>(std::floor(y + 0.5)), 0, grid.rows() - 1);
    grid.constrain(i, j, {d.value, std::clamp(x - i, -0.5, 0.5), std::clamp(y - j, -0.5, 0.5)});
    places.push_back({x, -y, d.value, i, j});
  }
  // The stage's nodes as cells of one unit, node (i, j) at (i, -j).
  std::sort(places.begin(), places.end(), [](const BlockMean& a, const BlockMean& b) {
    return a.row < b.row || (a.row == b.row && a.column < b.column);
  });
  const RasterFrame nodes{-0.5, 0.5, 1.0, 1.0, grid.columns(), grid.rows()};
  const std::vector<std::uint8_t> within = keptNodes(nodes, places, reach * scale + 1.0);
  for (std::int32_t j = 0; j < grid.rows(); ++j) {
    const std::uint8_t* row = &within[static_cast<std::size_t>(j) * static_cast<std::size_t>(grid.columns())];
    for (std::int32_t i = 0; i < grid.columns(); ++i) {
      if (row[i] == 0) grid.freeze(i, j);
    }
  }
  return grid;
}

// The finer stage's start: the coarser surface read bilinearly at its nodes.
void startFrom(const StageGrid& coarse, StageGrid& fine) {
  for (std::int32_t j = 0; j < fine.rows(); ++j) {
    const std::int32_t cj = j / 2;
    const bool between_rows = (j % 2) != 0 && cj + 1 < coarse.rows();
    for (std::int32_t i = 0; i < fine.columns(); ++i) {
      const std::int32_t ci = i / 2;
      const bool between_columns = (i % 2) != 0 && ci + 1 < coarse.columns();
      double v = coarse.at(ci, cj);
      if (between_columns) v = 0.5 * (v + coarse.at(ci + 1, cj));
      if (between_rows) {
        double below = coarse.at(ci, cj + 1);
        if (between_columns) below = 0.5 * (below + coarse.at(ci + 1, cj + 1));
        v = 0.5 * (v + below);
      }
      fine.at(i, j) = v;
    }
  }
}

}  // namespace

StagedFit fitInStages(std::span<const NodeDatum> data, std::int32_t columns, std::int32_t rows, double reach,
                      const IterationSettings& settings) {
  const std::int32_t nx = std::max(columns, 3);
  const std::int32_t ny = std::max(rows, 3);
  std::int32_t step = 1;
  while (nodesAt(std::min(nx, ny), step * 2) >= kCoarsestNodes) step *= 2;
  StageGrid grid = stageWithData(data, nx, ny, step, reach);
  std::int32_t iterations = iterateStage(grid, settings);
  while (step > 1) {
    step /= 2;
    StageGrid finer = stageWithData(data, nx, ny, step, reach);
    startFrom(grid, finer);
    grid = std::move(finer);
    iterations += iterateStage(grid, settings);
  }
  grid.dropConstraints();
  return {std::move(grid), iterations};
}

}  // namespace karven
