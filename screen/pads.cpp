// pads: the pad character sent count times.
#include "screen/pads.h"

#include "screen/terminal.h"

namespace karven {

void pads(ScreenLibrary& lib, std::int32_t padChar, std::int32_t count) {
  for (std::int32_t i = 0; i < count; ++i) SCPBYT(lib, padChar);
}

}  // namespace karven
