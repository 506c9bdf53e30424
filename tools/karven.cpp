// The interactive run: the map-sheet prompt, the parameter form, the conversion.
#include <csignal>
#include <cstdio>
#include <exception>

#include "interactive/run_driver.h"
#include "platform/stop.h"
#include "platform/terminal_console.h"

int main() {
  // A closed reader must give a write failure the console can report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  karven::platform::TerminalConsole console;
  try {
    return karven::runKarven(console);
  } catch (const std::exception& failure) {
    // A stop, or out of memory and the like: still a diagnostic, never a bare abort.
    console.restore();
    std::fprintf(stderr, "\nkarven: %s\n", failure.what());
  }
  return karven::kExitStopped;
}
