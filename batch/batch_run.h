#pragma once
// The batch command: checks its arguments and files, then runs the same
// conversion as the interactive run, with progress on standard error.
#include <span>
#include <string_view>

#include "batch/stream.h"

namespace karven {

// The arguments after the program name; returns the exit status.
int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchStream& err);

}  // namespace karven
