#pragma once
// A file name as the run keeps it: 50 characters, blank-padded.
#include "records/fixed_text.h"

namespace karven {

using FileName = FixedText<50>;

}  // namespace karven
