#pragma once
// Puts a terminal's settings back if the process ends while they are changed:
// at exit, and on a signal that ends the process. A signal handler can reach
// only process-wide state, so this keeps some (as the interrupt mark does); it
// holds one terminal at a time. SIGINT is left to a program that catches it.
#include <termios.h>

namespace karven::platform {

// Call before changing the terminal on fd: from then on exit and the ending
// signals put `found` back on it.
void holdTerminalRestore(int fd, const termios& found);

// Call once the terminal is as it was found again.
void dropTerminalRestore();

}  // namespace karven::platform
