// The process-wide copy of the terminal's settings, put back at exit, on an ending signal or a stop.
#include "platform/terminal_restore.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>

#include "platform/signals.h"

namespace karven::platform {

namespace {

struct HeldTerminal {
  volatile std::sig_atomic_t held = 0;
  int fd = -1;
  termios found{};
  termios keys{};
  bool atExitRegistered = false;
};

// Constant-initialised, so a handler never meets it half-built.
constinit HeldTerminal gHeld;

void setNow(const termios& modes) {
  // TCSANOW: never discard typed-ahead input, never wait on output.
  while (tcsetattr(gHeld.fd, TCSANOW, &modes) != 0 && errno == EINTR) {
  }
}

void onExit() { putTerminalBack(); }

}  // namespace

void putTerminalBack() {
  if (!gHeld.held) return;
  const int savedErrno = errno;
  setNow(gHeld.found);
  errno = savedErrno;
}

bool putKeyModeBack() {
  if (!gHeld.held) return false;
  const int savedErrno = errno;
  setNow(gHeld.keys);
  errno = savedErrno;
  return true;
}

void holdTerminalRestore(int fd, const termios& found, const termios& keys) {
  HeldTerminal& t = gHeld;
  t.held = 0;
  t.fd = fd;
  t.found = found;
  t.keys = keys;
  t.held = 1;
  if (!t.atExitRegistered) {
    std::atexit(onExit);
    t.atExitRegistered = true;
  }
  installSignalHandlers();
}

void dropTerminalRestore() { gHeld.held = 0; }

}  // namespace karven::platform
