// endOnFreshLine: the cursor put on a fresh line below what the run showed, attributes cancelled.
#include "interactive/run_ending.h"

#include "screen/new_line.h"
#include "screen/terminal.h"

namespace karven {

void endOnFreshLine(KarvenRun& run, bool cutShort) {
  ScreenLibrary& s = run.screen;
  // Nothing shown yet, or a cleared screen with the cursor home: a fresh line already.
  if (!run.consoleUsed || s.state.justCleared) return;
  if (s.state.displayedScreen == 0) {
    // Console lines: the cursor stands after the last of them (or after what
    // the terminal echoed of a line being typed).
    run.console.writeLine("");
    return;
  }
  // An attribute may still be on if the run was cut short while drawing.
  if (cutShort) SCCANC(s);
  // The form's last line is the error line, with the closing message: the
  // line after it is the first below the form (on 24 lines the form moves up one).
  SCMOVE(s, kErrorLine, 1);
  newLine(s);
}

}  // namespace karven
