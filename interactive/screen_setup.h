#pragma once
#include "interactive/karven_run.h"

namespace karven {

// Selects the terminal from the monitor definition file, loads the parameter
// screen and runs the form until an input and the output have been accepted.
// False when the run ends here: a refused terminal or an abandoned form.
bool screenSetupAndForm(KarvenRun& run);

}  // namespace karven
