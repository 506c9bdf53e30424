#pragma once
// A module of karven-convert's, loaded from beside the running program (a
// build) or from lib/karven/ of an install, and never closed: the objects it
// makes live in its code until the program ends.
#include <string_view>

namespace karven {

// The module's entry point; a module that cannot be loaded, or lacks it,
// stops the run, the diagnostic calling it what.
void* moduleEntry(std::string_view moduleName, const char* entryName, std::string_view what);

}  // namespace karven
