#include "interactive/screen_setup.h"

#include "interactive/parameter_validation.h"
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
  installParameterValidation(run);
  for (;;) {
    SCFACC(s, kParameterScreen, run.state.startField, false, run.state.quit);
    if (run.state.quit) return false;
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
