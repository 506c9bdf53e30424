// The stage's sweeps: edge nodes refreshed beside each row, then the row
// relaxed node by node, three passes of every third row an iteration.
#include "gridding/surface_iteration.h"

#include <algorithm>
#include <barrier>
#include <cmath>
#include <thread>
#include <vector>

namespace karven {

namespace {

// Under-relaxed: where every node holds a datum off its centre, the
// iteration of the data's constraint alone converges only below 1.
constexpr double kDataRelaxation = 0.5;

// The 13-node stencil's weights, spacing 1 east and 1/sqrt(aspect) south.
struct Stencil {
  explicit Stencil(const IterationSettings& s) {
    const double t = s.tension;
    const double a = s.aspect;
    const double c = 1.0 - t;
    centre = c * (6.0 + 6.0 * a * a + 8.0 * a) + 2.0 * t * (1.0 + a);
    east1 = (c * (-4.0 - 4.0 * a) - t) / centre;
    south1 = (c * (-4.0 * a * a - 4.0 * a) - t * a) / centre;
    diagonal = c * 2.0 * a / centre;
    east2 = c / centre;
    south2 = c * a * a / centre;
    // (1 - T) d2u/dn2 + T du/dn = 0 across an edge: the node outside from
    // the edge node and the one inside it.
    edge0 = 4.0 * c / (2.0 - t);
    edge1 = (3.0 * t - 2.0) / (2.0 - t);
    inverseAspect = 1.0 / a;
  }
  double centre, east1, south1, diagonal, east2, south2, edge0, edge1, aspect = 0.0, inverseAspect;
};

class Sweeper {
 public:
  Sweeper(StageGrid& grid, const IterationSettings& settings) : g_(grid), k_(settings), s_(settings) {
    k_.aspect = settings.aspect;
  }

  // Row j relaxed after the edge nodes it reads are set from the current
  // values of the rows no other row of its pass changes; its largest change.
  double sweepRow(std::int32_t j) {
    refreshEdges(j);
    const std::int32_t nx = g_.columns();
    const std::ptrdiff_t s = g_.stride();
    double* p = g_.rowStart(j);
    const std::int32_t* constrained = g_.constraintRow(j);
    const std::vector<StageConstraint>& data = g_.constraints();
    const double w = s_.relaxation;
    double largest = 0.0;
    for (std::int32_t i = 0; i < nx; ++i) {
      double* u = p + i;
      double next;
      if (constrained[i] >= 0) {
        const StageConstraint& d = data[static_cast<std::size_t>(constrained[i])];
        // The datum moved to the node along the surface's slope and
        // curvature there. The curvatures span two nodes, so that the
        // node-to-node zigzag the data cannot see when they lie at cell
        // corners stays the biharmonic equation's to settle.
        const double curveEast = 0.25 * (u[2] - 2.0 * *u + u[-2]);
        const double curveSouth = 0.25 * (u[2 * s] - 2.0 * *u + u[-2 * s]);
        const double cross = 0.25 * (u[s + 1] - u[-s + 1] - u[s - 1] + u[-s - 1]);
        const double moved = d.dx * 0.5 * (u[1] - u[-1]) + d.dy * 0.5 * (u[s] - u[-s]) +
                             0.5 * d.dx * d.dx * curveEast + 0.5 * d.dy * d.dy * curveSouth + d.dx * d.dy * cross;
        // Out of the data's reach (no value): kept as it is.
        next = std::isnan(d.value) ? *u : *u + kDataRelaxation * (d.value - moved - *u);
      } else {
        const double gs = -(k_.east1 * (u[1] + u[-1]) + k_.south1 * (u[s] + u[-s]) +
                            k_.diagonal * (u[s + 1] + u[s - 1] + u[-s + 1] + u[-s - 1]) +
                            k_.east2 * (u[2] + u[-2]) + k_.south2 * (u[2 * s] + u[-2 * s]));
        next = *u + w * (gs - *u);
      }
      largest = std::max(largest, std::fabs(next - *u));
      *u = next;
    }
    return largest;
  }

 private:
  double u(std::int32_t i, std::int32_t j) const { return g_.at(i, j); }
  // The node outside the west (east) edge beside row j, and beside the
  // corner rows -1 and rows from d2u/dxdy = 0.
  double west(std::int32_t j) const {
    if (j < 0) return top(1) + west(1) - u(1, 1);
    if (j >= g_.rows()) return bottom(1) + west(g_.rows() - 2) - u(1, g_.rows() - 2);
    return k_.edge0 * u(0, j) + k_.edge1 * u(1, j);
  }
  double east(std::int32_t j) const {
    const std::int32_t e = g_.columns() - 1;
    if (j < 0) return top(e - 1) + east(1) - u(e - 1, 1);
    if (j >= g_.rows()) return bottom(e - 1) + east(g_.rows() - 2) - u(e - 1, g_.rows() - 2);
    return k_.edge0 * u(e, j) + k_.edge1 * u(e - 1, j);
  }
  double top(std::int32_t i) const {
    if (i < 0) return west(-1);
    if (i >= g_.columns()) return east(-1);
    return k_.edge0 * u(i, 0) + k_.edge1 * u(i, 1);
  }
  double bottom(std::int32_t i) const {
    const std::int32_t b = g_.rows() - 1;
    if (i < 0) return west(g_.rows());
    if (i >= g_.columns()) return east(g_.rows());
    return k_.edge0 * u(i, b) + k_.edge1 * u(i, b - 1);
  }

  void refreshEdges(std::int32_t j) {
    const std::int32_t nx = g_.columns();
    const std::int32_t ny = g_.rows();
    for (std::int32_t r = j - 1; r <= j + 1; ++r) {
      g_.at(-1, r) = west(r);
      g_.at(nx, r) = east(r);
    }
    if (j <= 1) {
      for (std::int32_t i = -1; i <= nx; ++i) g_.at(i, -1) = top(i);
    }
    if (j >= ny - 2) {
      for (std::int32_t i = -1; i <= nx; ++i) g_.at(i, ny) = bottom(i);
    }
    const double a = k_.aspect;
    // d(del^2 u)/dn = 0 at the edge node: the second node outside.
    g_.at(-2, j) = u(2, j) - 2.0 * u(1, j) + 2.0 * u(-1, j) +
                   a * (u(1, j + 1) - 2.0 * u(1, j) + u(1, j - 1) - u(-1, j + 1) + 2.0 * u(-1, j) - u(-1, j - 1));
    g_.at(nx + 1, j) = u(nx - 3, j) - 2.0 * u(nx - 2, j) + 2.0 * u(nx, j) +
                       a * (u(nx - 2, j + 1) - 2.0 * u(nx - 2, j) + u(nx - 2, j - 1) - u(nx, j + 1) +
                            2.0 * u(nx, j) - u(nx, j - 1));
    const double ia = k_.inverseAspect;
    if (j == 0) {
      for (std::int32_t i = 0; i < nx; ++i) {
        g_.at(i, -2) = u(i, 2) - 2.0 * u(i, 1) + 2.0 * u(i, -1) +
                       ia * (u(i + 1, 1) - 2.0 * u(i, 1) + u(i - 1, 1) - u(i + 1, -1) + 2.0 * u(i, -1) - u(i - 1, -1));
      }
    }
    if (j == ny - 1) {
      for (std::int32_t i = 0; i < nx; ++i) {
        g_.at(i, ny + 1) = u(i, ny - 3) - 2.0 * u(i, ny - 2) + 2.0 * u(i, ny) +
                           ia * (u(i + 1, ny - 2) - 2.0 * u(i, ny - 2) + u(i - 1, ny - 2) - u(i + 1, ny) +
                                 2.0 * u(i, ny) - u(i - 1, ny));
      }
    }
  }

  StageGrid& g_;
  Stencil k_;
  IterationSettings s_;
};

}  // namespace

std::int32_t iterateStage(StageGrid& grid, const IterationSettings& settings) {
  Sweeper sweeper(grid, settings);
  const std::int32_t rows = grid.rows();
  // Each thread a good share of a pass's rows, else the waits cost more than the work.
  const std::int32_t work = rows / 3 * grid.columns();
  const int threads = std::clamp(std::min(settings.threads, work / 2048), 1, std::max(1, rows / 3));
  std::vector<double> largest(static_cast<std::size_t>(threads), 0.0);
  std::int32_t iterations = 0;
  std::int32_t phase = 0;
  bool done = false;
  auto afterPass = [&]() noexcept {
    if (++phase % 3 != 0) return;
    ++iterations;
    const double change = *std::max_element(largest.begin(), largest.end());
    std::fill(largest.begin(), largest.end(), 0.0);
    done = change <= settings.limit || iterations >= settings.maxIterations;
  };
  std::barrier passes(threads, afterPass);
  auto work_of = [&](int t) {
    while (true) {
      for (std::int32_t pass = 0; pass < 3; ++pass) {
        const std::int32_t count = (rows - pass + 2) / 3;
        const std::int32_t first = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * t / threads);
        const std::int32_t last = static_cast<std::int32_t>(static_cast<std::int64_t>(count) * (t + 1) / threads);
        double mine = largest[static_cast<std::size_t>(t)];
        for (std::int32_t m = first; m < last; ++m) mine = std::max(mine, sweeper.sweepRow(pass + 3 * m));
        largest[static_cast<std::size_t>(t)] = mine;
        passes.arrive_and_wait();
      }
      if (done) return;
    }
  };
  {
    std::vector<std::jthread> helpers;
    for (int t = 1; t < threads; ++t) helpers.emplace_back(work_of, t);
    work_of(0);
  }
  return iterations;
}

}  // namespace karven
