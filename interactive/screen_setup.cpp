// The set-up phase: the monitor type selected, the screen loaded and checked, the form run to its end.
#include "interactive/screen_setup.h"

#include "interactive/parameter_screen_check.h"
#include "interactive/parameter_validation.h"
#include "platform/file_access.h"
#include "platform/stop.h"
#include "screen/field_values.h"
#include "screen/form_access.h"
#include "screen/screen_loader.h"
#include "screen/terminal.h"
#include "survey/rdmon.h"

namespace karven {

namespace {

constexpr std::int32_t kInputField = 3;
constexpr std::int32_t kOutputField = 9;

bool isEmpty(const ScreenLibrary& s, std::int32_t field) {
  return s.table.screen(kParameterScreen).item(field).valueLength == 0;
}

// A field the operator cleared was never checked again: its name is dropped
// here, so that only what the form shows is converted.
void dropClearedNames(KarvenRun& run) {
  RunParameters& p = run.parameters;
  for (std::int32_t i = 0; i < kInputFields; ++i) {
    if (isEmpty(run.screen, kInputField + i)) p.inputNames[static_cast<std::size_t>(i)].clear();
  }
  if (isEmpty(run.screen, kOutputField)) {
    discardCreatedOutput(run);
    p.outputName.clear();
  }
}

}  // namespace

FormOutcome screenSetupAndForm(KarvenRun& run) {
  ScreenLibrary& s = run.screen;
  {
    RecordFile monitorFile;
    TerminalType terminalType = TerminalType::VT100;
    std::int32_t displayType = 3;
    FixedText<10> displayName;
    RDMON(monitorFile, terminalType, displayType, displayName, run.definitions.monitor);
    bool refused = false;
    SCSET(s, terminalType, refused);
    if (refused) {
      SCEROR(s, "Program Aborted - Unsupported Monitor");
      return FormOutcome::monitorRefused;
    }
  }
  std::int32_t count = 0;
  SCHOSF(s, kParameterScreen, run.definitions.screen, count);
  const std::string screenFile = platform::hostPath(run.definitions.screen);
  // The loader has shown its fatal message; the form would only quit at
  // once. The run stops as for every other screen it cannot use.
  if (!SCVSCN(s, kParameterScreen)) stopRun("screen definition file " + screenFile + ": " + s.state.loadFault);
  checkParameterScreen(s, screenFile);
  installParameterValidation(run);
  for (;;) {
    const std::uint64_t keysBefore = s.state.keysRead;
    SCFACC(s, kParameterScreen, run.state.startField, false, run.state.quit);
    if (run.state.quit) return FormOutcome::abandoned;
    // Back without a key read, it would only come back again, for ever.
    if (s.state.keysRead == keysBefore) stopRun("screen definition file " + screenFile + ": the form reads no key");
    dropClearedNames(run);
    if (!run.parameters.hasInput()) {
      SCEROR(s, "Input File Names Required");
      run.state.startField = kInputField;
    } else if (!run.parameters.hasOutput()) {
      SCEROR(s, "Output File Name Required");
      run.state.startField = kOutputField;
    } else {
      return FormOutcome::accepted;
    }
  }
}

}  // namespace karven
