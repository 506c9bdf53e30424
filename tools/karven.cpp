// The interactive run: the map-sheet prompt, the parameter form, the conversion.
#include <csignal>
#include <cstdio>
#include <exception>

#include "interactive/run_driver.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "platform/terminal_console.h"
#include "records/control_bytes.h"

int main() {
  // Before anything is opened: no file may become standard output or error.
  karven::platform::openClosedStandardStreams();
  // A closed reader must give a write failure the console can report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit must give a write failure too: the output is cut back to whole records.
  std::signal(SIGXFSZ, SIG_IGN);
  karven::platform::TerminalConsole console;
  try {
    return karven::runKarven(console);
  } catch (const karven::EndingSignal& ending) {
    // The output has been closed on the way here; now the end the signal asked for.
    console.restore();
    std::fprintf(stderr, "\nkarven: %s\n", ending.what());
    karven::platform::endBySignal(ending.signal());
  } catch (const std::exception& failure) {
    // A stop, or out of memory and the like: still a diagnostic, never a bare abort.
    console.restore();
    std::fprintf(stderr, "\nkarven: %s\n", karven::withControlBytesEscaped(failure.what()).c_str());
  }
  return karven::kExitStopped;
}
