#include "platform/clock.h"

#include <time.h>

#include <cerrno>
#include <cstdint>

#include "platform/signals.h"

namespace karven {

// A monotonic clock never steps back at midnight or when the time of day is
// set, so the wait is always at least n hundredths; sleeping spares the core.
// A signal that ends the run ends the wait too.
void SLEEP(std::int32_t hundredths) {
  if (hundredths <= 0) return;
  timespec end{};
  clock_gettime(CLOCK_MONOTONIC, &end);
  const std::int64_t nanoseconds = end.tv_nsec + static_cast<std::int64_t>(hundredths % 100) * 10'000'000;
  end.tv_sec += hundredths / 100 + nanoseconds / 1'000'000'000;
  end.tv_nsec = static_cast<long>(nanoseconds % 1'000'000'000);
  while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &end, nullptr) == EINTR) {
    platform::stopIfSignalled();
  }
}

}  // namespace karven
