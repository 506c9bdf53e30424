#pragma once
// A failure the run has no handling for (an unhandled read or write failure,
// end of input, a bad format). Only the mains catch it: they give the
// terminal back, print the diagnostic on standard error and exit with 2.
#include <stdexcept>
#include <string>

namespace karven {

class Stop : public std::runtime_error {
 public:
  explicit Stop(const std::string& diagnostic) : std::runtime_error(diagnostic) {}
};

[[noreturn]] inline void stopRun(const std::string& diagnostic) { throw Stop(diagnostic); }

// Exit statuses of the programs.
inline constexpr int kExitNormal = 0;
inline constexpr int kExitAbnormal = 1;  // aborted, abandoned, output not opened
inline constexpr int kExitStopped = 2;   // after a stop diagnostic

}  // namespace karven
