#pragma once
// The run's values from the console prompt and the parameter form.
#include <array>

#include "convert/file_name.h"
#include "convert/map_sheet.h"

namespace karven {

inline constexpr int kInputFields = 5;

// Only names that stand accepted in the form are held: a field cleared, or
// whose last value was refused, leaves its entry blank.
struct RunParameters {
  MapSheet sheet;                                   // from the console prompt
  std::array<FileName, kInputFields> inputNames{};  // form fields 3 to 7; blank = skipped
  FileName outputName;                              // form field 9; blank until accepted
  float baseStationLevel = 0.0f;

  bool hasInput() const {
    for (const FileName& name : inputNames) {
      if (LLEN(name.view()) > 0) return true;
    }
    return false;
  }
  bool hasOutput() const { return LLEN(outputName.view()) > 0; }
};

}  // namespace karven
