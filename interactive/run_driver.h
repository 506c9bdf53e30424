#pragma once
#include "platform/console.h"

namespace karven {

// The whole interactive run; returns the exit status.
int runKarven(Console& console);

}  // namespace karven
