// SLEEP on the monotonic clock, ended at once by Ctrl-C or by a signal that ends the run.
#include "platform/clock.h"

#include <chrono>

#include "platform/interrupt.h"
#include "platform/signals.h"

namespace karven {

// A monotonic clock never steps back at midnight or when the time of day is
// set, so the wait is always at least n hundredths; sleeping spares the core.
// Ctrl-C ends the wait at once, and so does a signal that ends the run while
// the output is written.
void SLEEP(std::int32_t hundredths) {
  if (hundredths <= 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(hundredths) * 10);
  for (Clock::time_point now = Clock::now(); now < end; now = Clock::now()) {
    platform::pollUnlessInterrupted(nullptr, 0, end - now);
    platform::stopIfSignalled();
  }
}

}  // namespace karven
