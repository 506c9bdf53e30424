// A stop said with what it leaves: an append's file as it was, what a failure removed.
#include "batch/unfinished_append.h"

#include <string>

#include "outputs/working_copy.h"
#include "platform/signals.h"
#include "platform/stop.h"

namespace karven {

void rethrowSayingWhatIsLeft(const RunPlan& plan, const RunOutputs& outputs, std::string_view removed) {
  const bool asItWas = outputs.appending != nullptr && outputs.appending->fileAsItWas();
  if (!asItWas && removed.empty()) throw;
  const std::string left = asItWas ? leftAsItWas(plan.output.name) : "";
  const auto with = [&removed](std::string said) {
    if (!removed.empty()) said.append(said.empty() ? "" : "; ").append(removed);
    return said;
  };
  try {
    throw;
  } catch (const EndingSignal& ended) {
    throw EndingSignal(ended.signal(), with(asItWas ? left : std::string(EndingSignal::kEveryLineKept)));
  } catch (const Stop& stop) {
    throw Stop(std::string(stop.what()) + "; " + with(left));
  }
}

}  // namespace karven
