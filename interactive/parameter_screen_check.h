#pragma once
// The parameter screen as loaded, checked before the form runs. A screen on
// which no input name, no output name or a critical field can be typed
// could never be finished: the form would only go round, asking for names.
#include <string_view>

#include "screen/screen_library.h"

namespace karven {

// Stops the run, naming the file and what cannot be typed into.
void checkParameterScreen(const ScreenLibrary& screen, std::string_view file);

}  // namespace karven
