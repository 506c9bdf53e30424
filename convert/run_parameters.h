#pragma once
// The run's values from the console prompt and the parameter form.
#include <array>

#include "records/fixed_text.h"

namespace karven {

inline constexpr int kInputFields = 5;
using FileName = FixedText<50>;

struct RunParameters {
  float westBoundary = 0.0f;
  float eastBoundary = 0.0f;
  float southBoundary = 0.0f;
  float northBoundary = 0.0f;
  std::array<FileName, kInputFields> inputNames{};  // form fields 3 to 7; blank = skipped
  FileName outputName;                              // form field 9
  float baseStationLevel = 0.0f;
  bool inputsAccepted = false;
  bool outputAccepted = false;
};

}  // namespace karven
