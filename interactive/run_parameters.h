#pragma once
// The run's values from the console prompt and the parameter form.
#include <array>

#include "convert/file_name.h"
#include "convert/map_sheet.h"

namespace karven {

inline constexpr int kInputFields = 5;

struct RunParameters {
  MapSheet sheet;                                   // from the console prompt
  std::array<FileName, kInputFields> inputNames{};  // form fields 3 to 7; blank = skipped
  FileName outputName;                              // form field 9
  float baseStationLevel = 0.0f;
  bool inputsAccepted = false;
  bool outputAccepted = false;
};

}  // namespace karven
