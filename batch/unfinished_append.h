#pragma once
// What a run that appends says when it ends before its copy replaces the
// file: the file is as it was, not holding the lines converted, as a new
// output would.
#include <string_view>

#include "batch/run_outputs.h"

namespace karven {

// Called in a handler of a Stop that ended the conversion: the stop thrown
// again, for an append that leaves the file as it was saying so (a signal's
// words replaced, a failure's added to), and with the words of the outputs
// removed unfinished (removed) added; any other as it was.
[[noreturn]] void rethrowSayingWhatIsLeft(const RunPlan& plan, const RunOutputs& outputs, std::string_view removed);

}  // namespace karven
