#pragma once
// A module of karven-convert's, loaded from beside the running program (a
// build) or from lib/karven/ of an install, and never closed: the objects it
// makes live in its code until the program ends. A module that is not there,
// cannot be loaded or lacks its entry point stops the run, the diagnostic
// calling it what.
#include <string>
#include <string_view>

namespace karven {

// Where the module is.
std::string findModule(std::string_view moduleName, std::string_view what);
// The entry point of the module at path.
void* moduleEntry(const std::string& path, const char* entryName, std::string_view what);

}  // namespace karven
