#include "platform/terminal_restore.h"

#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdlib>

#include "platform/interrupt.h"

namespace karven::platform {

namespace {

// Ending signals first, then the fatal ones: an abort or a fault must not
// leave the operator's terminal raw either.
constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGABRT,
                                  SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t kSignalCount = sizeof kEndingSignals / sizeof kEndingSignals[0];

struct HeldTerminal {
  volatile std::sig_atomic_t held = 0;
  int fd = -1;
  termios found{};
  struct sigaction previous[kSignalCount]{};
  bool installed[kSignalCount]{};
  bool atExitRegistered = false;
};

// Constant-initialised, so a handler never meets it half-built.
constinit HeldTerminal gHeld;

void putTerminalBack() {
  HeldTerminal& t = gHeld;
  if (!t.held) return;
  while (tcsetattr(t.fd, TCSANOW, &t.found) != 0 && errno == EINTR) {
  }
}

// Only async-signal-safe calls: tcsetattr, sigaction, raise.
void onEndingSignal(int sig) {
  const int savedErrno = errno;
  putTerminalBack();
  HeldTerminal& t = gHeld;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (kEndingSignals[i] != sig) continue;
    // Whoever handled the signal before us (the default action, or a
    // sanitizer's report) gets it now, so the parent sees the real cause.
    sigaction(sig, &t.previous[i], nullptr);
    break;
  }
  raise(sig);
  errno = savedErrno;
}

void onExit() { putTerminalBack(); }

}  // namespace

void holdTerminalRestore(int fd, const termios& found) {
  HeldTerminal& t = gHeld;
  t.held = 0;
  t.fd = fd;
  t.found = found;
  t.held = 1;
  if (!t.atExitRegistered) {
    std::atexit(onExit);
    t.atExitRegistered = true;
  }
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (t.installed[i]) continue;
    // A program that catches Ctrl-C ends through its own path, which gives
    // the terminal back there.
    if (kEndingSignals[i] == SIGINT && interruptCaught()) continue;
    struct sigaction previous {};
    if (sigaction(kEndingSignals[i], nullptr, &previous) != 0) continue;
    // A signal the program was started to ignore (nohup, a background job)
    // stays ignored.
    if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) continue;
    struct sigaction ours {};
    ours.sa_handler = onEndingSignal;
    sigemptyset(&ours.sa_mask);
    ours.sa_flags = 0;
    if (sigaction(kEndingSignals[i], &ours, &t.previous[i]) == 0) t.installed[i] = true;
  }
}

void dropTerminalRestore() {
  HeldTerminal& t = gHeld;
  t.held = 0;
  for (std::size_t i = 0; i < kSignalCount; ++i) {
    if (!t.installed[i]) continue;
    sigaction(kEndingSignals[i], &t.previous[i], nullptr);
    t.installed[i] = false;
  }
}

}  // namespace karven::platform
