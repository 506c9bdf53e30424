#pragma once
// The start of a new line on the terminal, for the texts the library writes
// outside a form (its fatal messages).
#include "screen/screen_library.h"

namespace karven {

// Sends CR LF in the selected terminal's codes.
void newLine(ScreenLibrary& lib);

}  // namespace karven
