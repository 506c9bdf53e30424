#pragma once
// The program's signals. A signal has one handler, so everything the program
// does on one is here:
// - Every signal whose default action ends the process (all but KILL and
//   STOP, which cannot be caught) first gives the terminal back, then ends
//   the process by the same signal with the action it had before, so that
//   the parent sees the real cause.
// - While the output is being written, such a signal sent to the process is
//   only marked. The conversion looks at the mark at every line and in its
//   pause, and ends there: what was converted is written out, whole records,
//   and the process then ends by the signal after all. (Ctrl-C in karven,
//   which catches it, has a path of its own: interrupt.h.) While an output
//   is finished, with no line to stop at, a SignalWatch acts on the mark at
//   once instead (signal_watch.h).
// - SIGTSTP gives the terminal back before the process stops; SIGCONT puts
//   key mode back and asks for the screen to be drawn again.
// A signal the program was started to ignore stays ignored.
#include <signal.h>

#include <string_view>

#include "platform/stop.h"

namespace karven {

// The run was ended by a signal that came while the output was written. It
// unwinds like a stop; the main gives the terminal back, says its words and
// ends the process by endIfSignalled.
class EndingSignal : public Stop {
 public:
  // What the output holds when nothing else is said of it.
  static constexpr std::string_view kEveryLineKept = "the output holds the records of every line converted before it";

  // Said as what the output holds: every line converted before it.
  explicit EndingSignal(int signal);
  // Said with what became of the output instead, for one that keeps nothing of the run.
  EndingSignal(int signal, std::string_view outcome);
  int signal() const { return signal_; }

 private:
  int signal_;
};

}  // namespace karven

namespace karven::platform {

// Installs the handlers; only the first call does anything.
void installSignalHandlers();

// While one of these lives, the ending signals another process sends (and
// those from the terminal, SIGHUP and the like) only mark the run; a fault
// of the program's own still acts at once. A mark outlives it, for the main.
class EndingSignalsHeld {
 public:
  EndingSignalsHeld();
  ~EndingSignalsHeld();
  EndingSignalsHeld(const EndingSignalsHeld&) = delete;
  EndingSignalsHeld& operator=(const EndingSignalsHeld&) = delete;
};

// Throws EndingSignal when an ending signal has been marked while held.
void stopIfSignalled();

// Ends the process by the signal marked, if one was (see endBySignal). The
// mains call it last, once the run's files are closed and its words said,
// whether or not the run ended with the EndingSignal.
void endIfSignalled();

// Ends the process by sig with the action it had before the handlers, the
// terminal given back first; exits with 128 + sig if that does not end it.
[[noreturn]] void endBySignal(int sig);

// A descriptor that turns readable when an ending signal is marked while
// held, for a thread that waits to act on one (signal_watch.h); made on the
// first call, never closed; -1 when it cannot be made.
int markedSignalDescriptor();
// The ending signal marked while held; 0 for none, or when none is held.
int markedSignal();

// True once after the program was continued while the terminal was in key
// mode: the screen may have been drawn over and must be drawn again.
bool takeContinued();

// For a wait that a signal must end (a key wait, the pause): the signals to
// hold back between the look at their marks and the wait, which lets them
// through in the same step as ppoll does; and whether an ending signal held
// has come already, so that the wait must not begin.
sigset_t signalsThatEndAWait();
bool aWaitMustEnd();

// While one lives, a stop or a continue is held back (when the handlers have
// it), from the look at takeContinued to the key wait that lets it through:
// a continue between the two would be slept through otherwise.
class ContinueHeld {
 public:
  ContinueHeld();
  ~ContinueHeld();
  ContinueHeld(const ContinueHeld&) = delete;
  ContinueHeld& operator=(const ContinueHeld&) = delete;

 private:
  sigset_t before_;
};

}  // namespace karven::platform
