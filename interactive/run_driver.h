#pragma once
#include <string>

#include "interactive/karven_run.h"

namespace karven {

// How a run ended: its exit status and what it has to say on standard error
// once the terminal is given back (whole lines, or nothing).
struct RunEnd {
  int status = 0;
  std::string words;
};

// The whole interactive run, up to its last screen bytes. The terminal is
// left to leaveTerminal, whichever way the run ends.
RunEnd runKarven(KarvenRun& run);

}  // namespace karven
