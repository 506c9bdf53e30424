// The signal handlers installed, and the marks, holds and endings by the signals that end the run.
#include "platform/signals.h"

#include <fcntl.h>
#include <signal.h>
#include <string.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/interrupt.h"
#include "platform/terminal_restore.h"

namespace karven {

namespace {

std::string describe(int signal, std::string_view outcome) {
  const char* name = sigabbrev_np(signal);
  return "ended by " + (name != nullptr ? "SIG" + std::string(name) : "signal " + std::to_string(signal)) + ": " +
         std::string(outcome);
}

}  // namespace

EndingSignal::EndingSignal(int signal)
    : EndingSignal(signal, kEveryLineKept) {}

EndingSignal::EndingSignal(int signal, std::string_view outcome) : Stop(describe(signal, outcome)), signal_(signal) {}

}  // namespace karven

namespace karven::platform {

namespace {

// Every signal whose default action ends the process, but KILL and STOP; the
// real-time signals, known only at run time, come on top. SIGPIPE and SIGXFSZ
// are here for a program that does not ignore them.
constexpr int kEndingSignals[] = {
    SIGHUP,  SIGINT,  SIGQUIT, SIGILL,  SIGTRAP, SIGABRT,   SIGBUS,  SIGFPE,  SIGUSR1, SIGSEGV, SIGUSR2,
    SIGPIPE, SIGALRM, SIGTERM, SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGPOLL, SIGSYS,
#ifdef SIGSTKFLT
    SIGSTKFLT,
#endif
#ifdef SIGPWR
    SIGPWR,
#endif
};

static_assert(std::atomic<int>::is_always_lock_free, "the handlers share atomics with the program");

struct SignalState {
  bool installed = false;
  std::atomic<int> holding{0};
  std::atomic<int> pending{0};  // the signal marked while holding, 0 for none
  std::atomic<int> continued{0};
  std::atomic<int> markWrite{-1};  // a pipe told of each mark, for a SignalWatch; -1 until one is made
  struct sigaction previous[NSIG]{};  // what each signal did before ours
  bool ours[NSIG]{};
};

// Constant-initialised, so a handler never meets it half-built.
constinit SignalState gSignals;

// A fault of the program's own cannot wait: the code that raised it cannot
// go on. Sent by another process (si_code <= 0) the same signal can. SIGABRT
// never waits: abort() raises it again with the default action if it returns.
bool canWait(int sig, const siginfo_t* info) {
  switch (sig) {
    case SIGABRT:
      return false;
    case SIGILL:
    case SIGTRAP:
    case SIGBUS:
    case SIGFPE:
    case SIGSEGV:
    case SIGSYS:
      return info != nullptr && info->si_code <= 0;
    default:
      return true;
  }
}

// Only async-signal-safe calls: tcsetattr, sigaction, raise.
void onEndingSignal(int sig, siginfo_t* info, void*) {
  const int savedErrno = errno;
  SignalState& s = gSignals;
  if (s.holding.load() != 0 && canWait(sig, info)) {
    int none = 0;
    s.pending.compare_exchange_strong(none, sig);
    if (const int fd = s.markWrite.load(); fd >= 0) {
      const char byte = 1;
      [[maybe_unused]] const ssize_t n = write(fd, &byte, 1);  // full: it is readable already
    }
    errno = savedErrno;
    return;
  }
  putTerminalBack();
  // Whoever handled the signal before us (the default action, or a
  // sanitizer's report) gets it now; it is delivered as this handler returns.
  sigaction(sig, &s.previous[sig], nullptr);
  raise(sig);
  errno = savedErrno;
}

struct sigaction handlerOf(void (*handler)(int, siginfo_t*, void*)) {
  struct sigaction action {};
  action.sa_sigaction = handler;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a wait the signal breaks returns, and the mark is looked at.
  action.sa_flags = SA_SIGINFO;
  return action;
}

void unblock(int sig) {
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, sig);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
}

void afterContinue() {
  if (putKeyModeBack()) gSignals.continued.store(1);
}

// The terminal as it was found while the process is stopped; key mode again
// when it goes on. An orphaned process group is not stopped at all.
void onTerminalStop(int sig, siginfo_t*, void*) {
  const int savedErrno = errno;
  putTerminalBack();
  struct sigaction stop {};
  stop.sa_handler = SIG_DFL;
  sigemptyset(&stop.sa_mask);
  sigaction(sig, &stop, nullptr);
  unblock(sig);
  raise(sig);  // the process stops here until SIGCONT
  const struct sigaction ours = handlerOf(onTerminalStop);
  sigaction(sig, &ours, nullptr);
  afterContinue();
  errno = savedErrno;
}

void onContinue(int, siginfo_t*, void*) {
  const int savedErrno = errno;
  afterContinue();
  errno = savedErrno;
}

void install(int sig, void (*handler)(int, siginfo_t*, void*)) {
  SignalState& s = gSignals;
  if (sig <= 0 || sig >= NSIG || s.ours[sig]) return;
  struct sigaction previous {};
  if (sigaction(sig, nullptr, &previous) != 0) return;
  // A signal the program was started to ignore (nohup, a background job) stays ignored.
  if (!(previous.sa_flags & SA_SIGINFO) && previous.sa_handler == SIG_IGN) return;
  s.previous[sig] = previous;
  const struct sigaction ours = handlerOf(handler);
  if (sigaction(sig, &ours, nullptr) == 0) s.ours[sig] = true;
}

}  // namespace

void installSignalHandlers() {
  SignalState& s = gSignals;
  if (s.installed) return;
  s.installed = true;
  for (const int sig : kEndingSignals) {
    // A program that catches Ctrl-C ends through its own path, which gives
    // the terminal back there.
    if (sig == SIGINT && interruptCaught()) continue;
    install(sig, onEndingSignal);
  }
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) install(sig, onEndingSignal);
  install(SIGTSTP, onTerminalStop);
  install(SIGCONT, onContinue);
}

// Holds nest: the batch run holds from before its outputs are created, the
// conversion inside it again; only the outermost starts with no mark.
EndingSignalsHeld::EndingSignalsHeld() {
  installSignalHandlers();
  if (gSignals.holding.load() == 0) gSignals.pending.store(0);
  gSignals.holding.fetch_add(1);
}

// A signal marked stays marked for endIfSignalled: the main acts on it once
// everything the run holds (the output above all) has been closed.
EndingSignalsHeld::~EndingSignalsHeld() { gSignals.holding.fetch_sub(1); }

void stopIfSignalled() {
  if (gSignals.holding.load() == 0) return;
  if (const int sig = gSignals.pending.load(); sig != 0) throw EndingSignal(sig);
}

void endIfSignalled() {
  if (const int sig = gSignals.pending.load(); sig != 0) endBySignal(sig);
}

void endBySignal(int sig) {
  putTerminalBack();
  struct sigaction action {};
  if (sig > 0 && sig < NSIG && gSignals.ours[sig]) {
    action = gSignals.previous[sig];
  } else {
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
  }
  sigaction(sig, &action, nullptr);
  unblock(sig);
  raise(sig);
  std::_Exit(128 + sig);
}

int markedSignalDescriptor() {
  static const int readEnd = [] {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0) return -1;
    gSignals.markWrite.store(ends[1]);
    return ends[0];
  }();
  return readEnd;
}

int markedSignal() { return gSignals.holding.load() != 0 ? gSignals.pending.load() : 0; }

bool takeContinued() { return gSignals.continued.exchange(0) != 0; }

sigset_t signalsThatEndAWait() {
  sigset_t set;
  sigemptyset(&set);
  for (int sig = 1; sig < NSIG; ++sig) {
    if (gSignals.ours[sig]) sigaddset(&set, sig);
  }
  return set;
}

bool aWaitMustEnd() { return gSignals.holding.load() != 0 && gSignals.pending.load() != 0; }

ContinueHeld::ContinueHeld() {
  sigset_t set;
  sigemptyset(&set);
  for (const int sig : {SIGTSTP, SIGCONT}) {
    if (gSignals.ours[sig]) sigaddset(&set, sig);
  }
  sigprocmask(SIG_BLOCK, &set, &before_);
}

ContinueHeld::~ContinueHeld() { sigprocmask(SIG_SETMASK, &before_, nullptr); }

}  // namespace karven::platform
