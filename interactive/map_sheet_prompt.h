#pragma once
// The map-sheet prompt, the run's console dialogue before the form.
#include "convert/map_sheet.h"
#include "platform/console.h"

namespace karven {

// Asks for the map-sheet boundaries (W, E, S, N) until they are valid and the
// operator confirms them with Y or y.
void mapSheetPrompt(Console& console, MapSheet& sheet);

}  // namespace karven
