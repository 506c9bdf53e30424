#pragma once
// The over-relaxed iteration of one stage's finite-difference equations of a
// surface in tension, (1 - T) del^4 u - T del^2 u = 0 between the data, the
// data's Taylor-expansion constraint at their nodes, and the edge conditions
// (1 - T) d2u/dn2 + T du/dn = 0, d(del^2 u)/dn = 0, d2u/dxdy = 0 at corners.
#include <cstdint>

#include "gridding/stage_grid.h"

namespace karven {

struct IterationSettings {
  double tension = 0.0;        // 0 to below 1
  double aspect = 1.0;         // (east spacing / south spacing) squared
  double relaxation = 1.4;     // over-relaxation of the free nodes
  double limit = 0.0;          // converged when no node changes by more
  std::int32_t maxIterations = 500;
  int threads = 1;
};

// Iterated until converged or at the most iterations; the iterations made.
// Rows three apart never meet in the 13-node stencil, so the rows are swept
// in three passes of every third row, each shared among the threads: the
// result is the same for every thread count.
std::int32_t iterateStage(StageGrid& grid, const IterationSettings& settings);

}  // namespace karven
