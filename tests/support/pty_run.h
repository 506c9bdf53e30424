#pragma once
// Runs a built program on a fresh pseudo-terminal (24 lines by 80 columns unless told),
// as its controlling terminal, and plays a script to it as a person would:
// wait until the terminal shows something, then type. Every byte the program
// writes to the terminal is collected. Nothing here waits without a limit: a
// step that never sees its text, or a program that does not end, is killed
// and the run reported as failed.
#include <functional>
#include <string>
#include <vector>

#include "tests/support/child_setup.h"

namespace karven::test_support {

// What a step can do to the running program besides typing to it.
class TerminalControl {
 public:
  virtual ~TerminalControl() = default;
  // Sends sig to the terminal's foreground process group: the program.
  virtual void signal(int sig) = 0;
  // The terminal's settings as `stty -g` prints them.
  virtual std::string stty() = 0;
  // Waits until the program is stopped (job control); false if it is not
  // within the step's time.
  virtual bool waitUntilStopped() = 0;
  // The terminal goes away: its master side is closed, as when the window
  // that holds it is closed. Nothing more is typed or seen.
  virtual void hangUp() = 0;
};

struct TerminalStep {
  // Wait until the output shows this, looking only after the text the previous
  // step waited for, so that a repeated message is waited for afresh. Empty:
  // no wait.
  std::string waitFor;
  // Then type these bytes.
  std::string send;
  // Type only once the program reads keys (the terminal is out of canonical
  // mode); bytes typed before are taken by the line discipline, echoed and
  // their CR turned into LF.
  bool asKeys = false;
  // Then this.
  std::function<void(TerminalControl&)> act;
};

struct TerminalRun {
  std::string output;  // every byte the program wrote to the terminal
  int exitStatus = -1;  // -1 when it did not exit normally
  int signal = 0;
  // After the program ended by itself, the terminal's modes were those it
  // was started with.
  bool terminalGivenBack = false;
  // `stty -g` of the terminal before the program started, and after it ended
  // by itself (empty when the terminal went away).
  std::string sttyBefore;
  std::string sttyAfter;
  // Empty when every step was played and the program ended by itself;
  // otherwise what went wrong (the program has then been killed).
  std::string failure;

  bool ended() const { return failure.empty(); }
  // A readable account for a failed assertion: the failure, the exit and the
  // last bytes of the output.
  std::string describe() const;
};

struct TerminalOptions {
  int stepTimeoutSeconds = 15;  // for each wait of the script
  int runTimeoutSeconds = 30;   // for the whole run, the end of the program included
  int columns = 80;             // the terminal's size; 0 by 0 reports none
  int lines = 24;
  std::vector<std::string> environment;  // NAME=VALUE entries
  bool ownEnvironment = false;           // false: this process's environment
  // The program is started as a shell with job control starts it: in a
  // process group of its own, in the foreground, with a parent in the same
  // session (the session leader, which waits for it and ends as it ended),
  // so that SIGTSTP stops it. Otherwise it is the session leader itself.
  bool jobControl = false;
  ChildSetup setup;
};

TerminalRun runOnTerminal(const std::string& program, const std::string& workingDirectory,
                          const std::vector<TerminalStep>& steps, const TerminalOptions& options = {});

}  // namespace karven::test_support
