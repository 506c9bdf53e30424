#pragma once
// The whole interactive run as one call, and how it ended.
#include <string>

#include "interactive/karven_run.h"

namespace karven {

// How a run ended: its exit status and what it has to say on standard error
// once the terminal is given back (whole lines, or nothing).
struct RunEnd {
  int status = 0;
  std::string words;
};

// The whole interactive run, up to the closing message. How it leaves the
// terminal is the main's, whichever way the run ends (run_ending.h).
RunEnd runKarven(KarvenRun& run);

}  // namespace karven
