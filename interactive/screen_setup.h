#pragma once
// The run's screen set-up and parameter form phase, and the ways it can end.
#include "interactive/karven_run.h"

namespace karven {

enum class FormOutcome {
  accepted,        // an input and the output stand accepted: the conversion follows
  monitorRefused,  // the monitor definition names a type the form refuses
  abandoned,       // the operator abandoned the form
};

// Selects the terminal from the monitor definition file, loads the parameter
// screen and runs the form until an input and the output stand accepted at
// finish, or the run ends here. A screen that does not load, or on which the
// form could not be finished, stops the run naming the file.
FormOutcome screenSetupAndForm(KarvenRun& run);

}  // namespace karven
