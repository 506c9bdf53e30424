#pragma once
// The driver's working values for the form; the conversion keeps its own.
#include <cstdint>

namespace karven {

struct RunState {
  std::int32_t startField = 3;
  bool quit = false;
};

}  // namespace karven
