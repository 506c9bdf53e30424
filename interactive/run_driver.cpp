#include "interactive/run_driver.h"

#include "convert/input_conversion.h"
#include "interactive/karven_run.h"
#include "interactive/map_sheet_prompt.h"
#include "interactive/screen_progress.h"
#include "interactive/screen_setup.h"
#include "platform/stop.h"

namespace karven {

int runKarven(Console& console) {
  KarvenRun run(console);
  mapSheetPrompt(console, run.parameters.sheet);
  if (!screenSetupAndForm(run)) return kExitAbnormal;
  ScreenProgress progress(run.screen, console);
  const RunParameters& p = run.parameters;
  const ConversionJob job{p.sheet, p.inputNames, p.baseStationLevel};
  const ConversionOutcome outcome = convertInputFiles(job, *run.output, run.header, *run.buffer, progress);
  return outcome == ConversionOutcome::normalEnd ? kExitNormal : kExitAbnormal;
}

}  // namespace karven
