// A stop said with what it leaves: an append's file as it was, what a failure removed.
#include "batch/unfinished_append.h"

#include <string>

#include "platform/signals.h"
#include "platform/stop.h"

namespace karven {

void rethrowSayingWhatIsLeft(const RunPlan& plan, const RunOutputs& outputs, std::string_view removed) {
  std::string left;
  if (outputs.appending != nullptr && outputs.appending->fileAsItWas()) {
    left = plan.output.name + " is left as it was, none of this run's surveys added";
  }
  if (!removed.empty()) left.append(left.empty() ? "" : "; ").append(removed);
  if (left.empty()) throw;
  try {
    throw;
  } catch (const EndingSignal& ended) {
    throw EndingSignal(ended.signal(), left);
  } catch (const Stop& stop) {
    throw Stop(std::string(stop.what()) + "; " + left);
  }
}

}  // namespace karven
