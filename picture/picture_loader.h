#pragma once
// The cairo module, found before anything is written and loaded when the
// picture is begun.
#include <memory>
#include <string>

#include "picture/picture_library.h"

namespace karven {

// Where the cairo module is: a run that needs it, and would not find it,
// stops before anything is written.
std::string findPictureModule();

// The module at path loaded; one that cannot be stops the run.
std::unique_ptr<PictureLibrary> loadPictureLibrary(const std::string& path);

}  // namespace karven
