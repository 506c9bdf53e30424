#pragma once
// The run's screen set-up and parameter form phase, and the ways it can end.
#include "interactive/karven_run.h"

namespace karven {

enum class FormOutcome {
  accepted,        // an input and the output stand accepted: the conversion follows
  monitorRefused,  // the monitor definition names a type the form refuses
  notLoaded,       // the parameter screen could not be loaded; the loader has said why
  abandoned,       // the operator abandoned the form
};

// Selects the terminal from the monitor definition file, loads the parameter
// screen and runs the form until an input and the output stand accepted at
// finish, or the run ends here.
FormOutcome screenSetupAndForm(KarvenRun& run);

}  // namespace karven
