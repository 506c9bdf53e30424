// SIGINT caught as a mark, the poll that throws Interrupted on it, and the ending by SIGINT.
#include "platform/interrupt.h"

#include "platform/signals.h"

#include <signal.h>
#include <time.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>

namespace karven::platform {

namespace {

volatile std::sig_atomic_t gInterrupted = 0;
bool gCaught = false;

// Only what is async-signal-safe: one store.
void onInterrupt(int) { gInterrupted = 1; }

sigset_t interruptOnly() {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGINT);
  return set;
}

}  // namespace

void catchInterrupt() {
  struct sigaction previous {};
  if (sigaction(SIGINT, nullptr, &previous) != 0) return;
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  struct sigaction ours {};
  ours.sa_handler = onInterrupt;
  sigemptyset(&ours.sa_mask);
  // No SA_RESTART: a read or a wait that SIGINT breaks returns, and is then
  // told the run was interrupted.
  ours.sa_flags = 0;
  if (sigaction(SIGINT, &ours, nullptr) == 0) gCaught = true;
}

bool interruptCaught() { return gCaught; }

void stopIfInterrupted() {
  if (gInterrupted) throw Interrupted();
}

int pollUnlessInterrupted(pollfd* fds, nfds_t count, std::chrono::nanoseconds timeout) {
  timespec limit{};
  const timespec* limitOrNone = nullptr;
  if (timeout.count() >= 0) {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(timeout);
    limit.tv_sec = static_cast<time_t>(seconds.count());
    limit.tv_nsec = static_cast<long>((timeout - seconds).count());
    limitOrNone = &limit;
  }
  // SIGINT, and the signals the other handlers mark (signals.h), are held
  // back between the look at the marks and the wait, and let through only
  // inside ppoll, which takes the two masks in one step.
  sigset_t held = signalsThatEndAWait();
  if (gCaught) sigaddset(&held, SIGINT);
  sigset_t before;
  sigprocmask(SIG_BLOCK, &held, &before);
  if (gInterrupted) {
    sigprocmask(SIG_SETMASK, &before, nullptr);
    throw Interrupted();
  }
  if (aWaitMustEnd()) {
    // As if the signal had broken the wait: the caller looks at its mark.
    sigprocmask(SIG_SETMASK, &before, nullptr);
    errno = EINTR;
    return -1;
  }
  sigset_t during = before;
  for (int sig = 1; sig < NSIG; ++sig) {
    if (sigismember(&held, sig) == 1) sigdelset(&during, sig);
  }
  const int result = ppoll(fds, count, limitOrNone, &during);
  const int error = errno;
  sigprocmask(SIG_SETMASK, &before, nullptr);
  stopIfInterrupted();
  errno = error;
  return result;
}

void endByInterrupt() {
  signal(SIGINT, SIG_DFL);
  const sigset_t held = interruptOnly();
  sigprocmask(SIG_UNBLOCK, &held, nullptr);
  raise(SIGINT);
  // Not reached unless SIGINT cannot end the process: the status a shell gives it.
  std::_Exit(128 + SIGINT);
}

}  // namespace karven::platform
