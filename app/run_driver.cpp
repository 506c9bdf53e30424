#include "app/run_driver.h"

#include "app/map_sheet_prompt.h"
#include "app/run_parameters.h"
#include "app/run_state.h"
#include "platform/stop.h"

namespace karven {

int runKarven(Console& console) {
  RunParameters parameters;
  RunState state;
  mapSheetPrompt(console, parameters);
  return kExitNormal;
}

}  // namespace karven
