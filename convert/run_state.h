#pragma once
// The driver's working values.
#include <cstdint>

#include "convert/run_parameters.h"

namespace karven {

struct RunState {
  FileName currentInput;
  bool listMode = false;
  std::int32_t lineCount = 0;
  std::int32_t startField = 3;
  bool quit = false;
  bool errorFlag = false;
  bool endFlag = false;
  FixedText<30> statusText;
};

}  // namespace karven
