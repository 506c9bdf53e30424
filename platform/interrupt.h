#pragma once
// Ctrl-C as an ending of the run rather than a kill. Once the program asks
// for it, SIGINT only marks the run interrupted; every wait of the console
// and the clock then ends with an Interrupted, which unwinds the run like a
// stop, so that the terminal is given back, the cursor put on a fresh line
// and the output closed before the program ends by the signal after all.
#include <poll.h>

#include <chrono>

#include "platform/stop.h"

namespace karven {

class Interrupted : public Stop {
 public:
  Interrupted() : Stop("interrupted") {}
};

}  // namespace karven

namespace karven::platform {

// From now on SIGINT marks the run interrupted, unless the program was
// started with SIGINT ignored (a background job): then it stays ignored.
void catchInterrupt();

// Whether catchInterrupt took SIGINT over.
bool interruptCaught();

// Throws Interrupted once SIGINT has come.
void stopIfInterrupted();

// poll(), except that SIGINT, coming before or during the wait, throws
// Interrupted: a Ctrl-C typed just before the wait cannot be slept through.
// The signals of the other handlers (signals.h) end the wait with EINTR the
// same way, before or during it. A negative timeout waits without a limit.
int pollUnlessInterrupted(pollfd* fds, nfds_t count, std::chrono::nanoseconds timeout);

// Ends the process by SIGINT with its default action, so that the parent
// sees an interrupted program (a shell reports status 130).
[[noreturn]] void endByInterrupt();

}  // namespace karven::platform
