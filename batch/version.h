#pragma once
// What karven-convert --version writes.
#include "batch/stream.h"

namespace karven {

void writeVersion(BatchStream& out);

}  // namespace karven
