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

bool screenSetupAndForm(KarvenRun& run) {
  ScreenLibrary& s = run.screen;
  {
    RecordFile monitorFile;
    TerminalType terminalType = TerminalType::VT100;
    std::int32_t displayType = 3;
    FixedText<10> displayName;
    RDMON(monitorFile, terminalType, displayType, displayName);
    bool refused = false;
    SCSET(s, terminalType, refused);
    if (refused) {
      SCEROR(s, "Program Aborted - Unsupported Monitor");
      return false;
    }
  }
  std::int32_t count = 0;
  SCHOSF(s, kParameterScreen, kScreenDefinitionFile, count);
  const std::string screenFile = platform::hostPath(kScreenDefinitionFile);
  if (!s.state.loadFailed) checkParameterScreen(s, screenFile);
  installParameterValidation(run);
  for (;;) {
    const std::uint64_t keysBefore = s.state.keysRead;
    SCFACC(s, kParameterScreen, run.state.startField, false, run.state.quit);
    if (run.state.quit) return false;
    // Back without a key read, it would only come back again, for ever.
    if (s.state.keysRead == keysBefore) stopRun("screen definition file " + screenFile + ": the form reads no key");
    if (!run.parameters.inputsAccepted) {
      SCEROR(s, "Input File Names Required");
      run.state.startField = 3;
    } else if (!run.parameters.outputAccepted) {
      SCEROR(s, "Output File Name Required");
      run.state.startField = 9;
    } else {
      return true;
    }
  }
}

}  // namespace karven
