#pragma once
// How the interactive run leaves the terminal, whichever way it ends: the
// cursor at the start of a fresh line below what the run showed, which stays
// in view. The main then takes back the output the form created and the
// conversion never took, gives the terminal back, and writes the run's last
// words on standard error.
#include "interactive/karven_run.h"

namespace karven {

// cutShort: the run was stopped or interrupted, perhaps in the middle of
// drawing. Stops like any write when the terminal takes no more bytes.
void endOnFreshLine(KarvenRun& run, bool cutShort);

}  // namespace karven
