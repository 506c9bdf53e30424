#pragma once
// The surface fitted from coarse to fine: every stage's nodes a power of two
// of the fine nodes apart, each datum on its nearest node of the stage (the
// nearest datum where several share one), the stage iterated to convergence
// and its surface interpolated onto the next finer stage as its start.
#include <cstdint>
#include <span>
#include <vector>

#include "gridding/surface_iteration.h"

namespace karven {

// A datum at its place on the fine nodes: column and row as fractions, node
// (0, 0) the north-west one, rows to the south.
struct NodeDatum {
  double column = 0.0;
  double row = 0.0;
  double value = 0.0;
};

struct StagedFit {
  StageGrid nodes;  // the fine stage, its constraints let go
  std::int32_t iterations = 0;  // of every stage
};

// settings.maxIterations is for each stage. Only the nodes within reach
// fine nodes of a datum and inside the hull of the data's cells (at each
// stage, a stage node more) are iterated: the rest, blanked in the end,
// keep what the coarser stage gave them, and the slow settling of a
// surface far from any datum neither costs time nor holds back the
// convergence. Grids under three nodes a side are solved on three, of which
// the first columns and rows are the grid's.
StagedFit fitInStages(std::span<const NodeDatum> data, std::int32_t columns, std::int32_t rows, double reach,
                      const IterationSettings& settings);

}  // namespace karven
