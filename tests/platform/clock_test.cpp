// SLEEP waits at least the hundredths asked.
#include "platform/clock.h"

#include <chrono>

#include <gtest/gtest.h>

namespace karven {
namespace {

// Only the lower bound: a loaded machine may always wait longer.
TEST(Sleep, WaitsAtLeastTheHundredthsAsked) {
  for (std::int32_t hundredths : {1, 7}) {
    const auto start = std::chrono::steady_clock::now();
    SLEEP(hundredths);
    const auto waited = std::chrono::steady_clock::now() - start;
    EXPECT_GE(waited, std::chrono::milliseconds(10 * hundredths)) << hundredths << " hundredths";
  }
}

}  // namespace
}  // namespace karven
