#include "app/run_driver.h"

#include "app/conversion.h"
#include "app/karven_run.h"
#include "app/map_sheet_prompt.h"
#include "app/screen_progress.h"
#include "app/screen_setup.h"
#include "platform/stop.h"

namespace karven {

int runKarven(Console& console) {
  KarvenRun run(console);
  mapSheetPrompt(console, run.parameters);
  if (!screenSetupAndForm(run)) return kExitAbnormal;
  ScreenProgress progress(run);
  const ConversionOutcome outcome =
      convertInputFiles(run.parameters, run.state, run.header, *run.buffer, console, progress);
  return outcome == ConversionOutcome::normalEnd ? kExitNormal : kExitAbnormal;
}

}  // namespace karven
