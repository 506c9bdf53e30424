// newLine: the terminal's CR and LF codes.
#include "screen/new_line.h"

#include "screen/terminal.h"

namespace karven {

void newLine(ScreenLibrary& lib) {
  SCPBYT(lib, lib.monitor.codes.CR);  // carriage return
  SCPBYT(lib, lib.monitor.codes.LF);  // line feed
}

}  // namespace karven
