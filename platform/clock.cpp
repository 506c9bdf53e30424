#include "platform/clock.h"

#include <chrono>
#include <thread>

namespace karven {

// A monotonic clock never steps back at midnight or when the time of day is
// set, so the wait is always at least n hundredths; sleeping spares the core.
void SLEEP(std::int32_t hundredths) {
  if (hundredths <= 0) return;
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end =
      Clock::now() + std::chrono::milliseconds(static_cast<std::int64_t>(hundredths) * 10);
  while (Clock::now() < end) std::this_thread::sleep_until(end);
}

}  // namespace karven
