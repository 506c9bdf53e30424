#pragma once
// A word from a writer that goes on working (a warning, a file it could not
// publish): the batch tool's progress puts it on standard error.
#include <functional>
#include <string_view>

namespace karven {

using Note = std::function<void(std::string_view text)>;

}  // namespace karven
