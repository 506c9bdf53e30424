#pragma once
// SLEEP, the run's wait of a number of hundredths of a second.
#include <cstdint>

namespace karven {

// Waits until at least n hundredths of a second have passed; at once when n <= 0.
void SLEEP(std::int32_t hundredths);

}  // namespace karven
