#pragma once
// The parameter form's check of each entered value, SCVAL, and its installation as the library's hook.
#include <cstdint>

#include "interactive/karven_run.h"

namespace karven {

// The parameter screen's check of one entered value: completes file names
// with their default extension, checks and stores the value, creates the
// output file, and answers valid.
void SCVAL(KarvenRun& run, bool& valid, bool newEntry, std::int32_t screen, std::int32_t field,
           ValueBuffer& valueBuffer, std::int32_t& pos);

// Installs SCVAL as the screen library's validation hook for this run.
void installParameterValidation(KarvenRun& run);

}  // namespace karven
