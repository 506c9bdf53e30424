#pragma once
// What a run will hold in memory at its largest, worked out from its plan
// before anything is created: a term for each output whose size the user
// chooses (the picture, the grid), each the sum of what its writer
// allocates, and what the machine has to give (MemAvailable, ulimit -v,
// ulimit -d), so that a size that cannot fit is refused at once rather than
// failing part-way.
#include <cstdint>
#include <string>

#include "batch/run_plan.h"

namespace karven {

struct MemoryEstimate {
  std::uint64_t picture = 0;  // bytes; 0 without one
  std::uint64_t grid = 0;
  std::uint64_t rest = 0;     // everything else the run holds, the modules among it
  std::uint64_t total() const { return picture + grid + rest; }
};

// The terms of the plan's picture and grid; rest is always there.
MemoryEstimate estimateMemory(const RunPlan& plan);

// The memory the run can have, and what limits it ("MemAvailable",
// "ulimit -v", "ulimit -d"); none when nothing says.
struct AvailableMemory {
  std::uint64_t bytes = 0;
  std::string limitedBy;
};
std::optional<AvailableMemory> availableMemory(const RunPlan& plan);

// --plan's line on it ("memory: ...\n"), empty for a run with neither a
// picture nor a grid.
std::string describeMemory(const RunPlan& plan);
// The refusal of a run whose picture and grid cannot fit; empty when they can.
std::string memoryRefusal(const RunPlan& plan);

}  // namespace karven
