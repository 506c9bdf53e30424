// The interactive run: the map-sheet prompt, the parameter form, the conversion.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>

#include "interactive/karven_run.h"
#include "interactive/run_driver.h"
#include "interactive/run_ending.h"
#include "platform/interrupt.h"
#include "platform/stop.h"
#include "platform/terminal_console.h"

int main() {
  // A closed reader must give a write failure the console can report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  karven::platform::catchInterrupt();
  karven::platform::TerminalConsole console;
  std::unique_ptr<karven::KarvenRun> run;
  karven::RunEnd end{karven::kExitStopped, {}};
  bool cutShort = false;  // stopped or interrupted, perhaps in the middle of drawing
  bool interrupted = false;
  try {
    run = std::make_unique<karven::KarvenRun>(console);
    end = karven::runKarven(*run);
  } catch (const karven::Interrupted& interrupt) {
    cutShort = interrupted = true;
    end.words = std::string("karven: ") + interrupt.what() + "\n";
  } catch (const std::exception& failure) {
    // A stop, or out of memory and the like: still a diagnostic, never a bare abort.
    cutShort = true;
    end = {karven::kExitStopped, std::string("karven: ") + failure.what() + "\n"};
  }
  if (run) {
    try {
      karven::endOnFreshLine(*run, cutShort);
    } catch (const std::exception&) {
      // The terminal takes no more bytes: the words still go to standard error.
    }
    karven::discardCreatedOutput(*run);
  }
  console.restore();
  std::fputs(end.words.c_str(), stderr);
  // As Ctrl-C ends a program that does not catch it: the caller sees the signal.
  if (interrupted) karven::platform::endByInterrupt();
  return end.status;
}
