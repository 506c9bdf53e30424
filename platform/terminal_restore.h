#pragma once
// Puts a terminal's settings back if the process ends or stops while they
// are changed: at exit, on a signal that ends the process, and while it is
// stopped for job control. A signal handler can reach only process-wide
// state, so this is the one place that keeps the terminal's; it holds one
// terminal at a time. The handlers themselves are in signals.h; SIGINT is
// left to a program that catches it (interrupt.h).
#include <termios.h>

namespace karven::platform {

// Call before setting `keys` on the terminal fd: from then on exit, the
// ending signals and a stop put `found` back on it, and a continue after a
// stop puts `keys` back.
void holdTerminalRestore(int fd, const termios& found, const termios& keys);

// Call once the terminal is as it was found again.
void dropTerminalRestore();

// For the signal handlers; async-signal-safe. Each does nothing unless a
// terminal is held; putKeyModeBack says whether one was.
void putTerminalBack();
bool putKeyModeBack();

}  // namespace karven::platform
