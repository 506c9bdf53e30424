#pragma once
// The batch tool: checks its arguments and files, then runs the same
// conversion as the interactive run, with progress on standard error.
#include <span>
#include <string_view>

#include "batch/progress.h"
#include "batch/stream.h"

namespace karven {

// The arguments after the program name; returns the exit status. The
// usage goes to out when asked for; everything else to the progress. A
// stop is left to the caller, which reports it through the same progress.
int runBatchConvert(std::span<const std::string_view> args, BatchStream& out, BatchProgress& progress);

}  // namespace karven
