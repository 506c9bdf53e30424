#pragma once
// Keeps the parameter screen's progress fields up to date while the files
// convert: the line figures, the header values, and their reset to zero.
#include "interactive/karven_run.h"

namespace karven {

void WRPROC(KarvenRun& run);
void WRSCHD(KarvenRun& run);
void WRLINE(KarvenRun& run);

}  // namespace karven
