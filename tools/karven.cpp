// The interactive run: the map-sheet prompt, the parameter form, the conversion.
#include <csignal>
#include <cstdio>
#include <exception>
#include <memory>
#include <string>
#include <string_view>

#include "interactive/karven_run.h"
#include "interactive/run_driver.h"
#include "interactive/run_ending.h"
#include "platform/interrupt.h"
#include "platform/signals.h"
#include "platform/standard_streams.h"
#include "platform/stop.h"
#include "platform/terminal_console.h"
#include "records/control_bytes.h"

int main(int argc, char** argv) {
  // Answered before anything is opened or changed; any other arguments are ignored, as they always were.
  if (argc == 2 && std::string_view(argv[1]) == "--version") {
    std::fputs("karven " KARVEN_VERSION "\n", stdout);
    return 0;
  }
  // Before anything is opened: no file may become standard output or error.
  karven::platform::openClosedStandardStreams();
  // A closed reader must give a write failure the console can report, not a silent death.
  std::signal(SIGPIPE, SIG_IGN);
  // A file size limit must give a write failure too: the output is cut back to whole records.
  std::signal(SIGXFSZ, SIG_IGN);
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
    // A stop (a signal that ended the conversion among them), or out of
    // memory and the like: still a diagnostic, never a bare abort. A name in
    // it may hold bytes that would act on the terminal.
    cutShort = true;
    end = {karven::kExitStopped, "karven: " + karven::withControlBytesEscaped(failure.what()) + "\n"};
  }
  if (run) {
    try {
      karven::endOnFreshLine(*run, cutShort);
      // The screen's last bytes before the words on standard error.
      console.flush();
    } catch (const std::exception&) {
      // The terminal takes no more bytes: the words still go to standard error.
    }
    karven::discardCreatedOutput(*run);
  }
  console.restore();
  std::fputs(end.words.c_str(), stderr);
  // As Ctrl-C ends a program that does not catch it: the caller sees the
  // signal; so too for a signal held while the output was written.
  if (interrupted) karven::platform::endByInterrupt();
  karven::platform::endIfSignalled();
  return end.status;
}
