#pragma once
// What karven-convert --version writes: the program's version and its libraries'.
#include "batch/stream.h"

namespace karven {

void writeVersion(BatchStream& out);

}  // namespace karven
