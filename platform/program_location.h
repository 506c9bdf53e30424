#pragma once
// Where the running program's file is, so that files installed beside it
// are found wherever the installation was put.
#include <string>

namespace karven::platform {

// The directory that holds the running program, or empty when the system
// does not say.
std::string programDirectory();

}  // namespace karven::platform
