#pragma once
// A format held as a 10-character text, such as "(F10.1)", used to render one
// number for a screen field. A text that is not such a format stops the run.
#include <cstdint>
#include <string_view>

#include "records/fixed_text.h"

namespace karven {

using EditFormat = FixedText<10>;

// The descriptor's w characters followed by blanks up to 10.
FixedText<10> renderEditFormat(std::string_view format, std::int32_t number);
FixedText<10> renderEditFormat(std::string_view format, float number);

}  // namespace karven
