#pragma once
// A program run to its end by the benchmarks, with its peak resident memory.
#include <string>
#include <vector>

namespace karven::bench {

struct ChildRun {
  bool ok = false;
  long maxResidentKilobytes = 0;
};

// Runs the program to its end, standard error to /dev/null; standard
// output goes to outputPath when one is given. A forked child, not a
// spawned one: a child that shares this process's memory until it execs
// would report this process's peak as its own.
ChildRun runChild(const std::vector<std::string>& argv, const char* outputPath);

}  // namespace karven::bench
