#pragma once
// A run of a field's pad character: how the positions a value leaves empty
// are shown.
#include <cstdint>

#include "screen/screen_library.h"

namespace karven {

// Sends count pad characters (none when count <= 0).
void pads(ScreenLibrary& lib, std::int32_t padChar, std::int32_t count);

}  // namespace karven
