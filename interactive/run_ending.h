#pragma once
// How the interactive run leaves the terminal, whichever way it ends: the
// cursor at the start of a fresh line below what the run showed, which stays
// in view; the output file the form created and the conversion never took
// removed, still empty; the terminal given back as it was found. After this
// the program's last words can go to standard error.
#include "interactive/karven_run.h"

namespace karven {

// cutShort: the run was stopped or interrupted, perhaps in the middle of
// drawing. Never throws: a terminal that takes no more bytes is left as it is.
void leaveTerminal(KarvenRun& run, bool cutShort) noexcept;

}  // namespace karven
