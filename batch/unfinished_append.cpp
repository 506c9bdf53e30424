// A stop during an append said with the file it leaves as it was.
#include "batch/unfinished_append.h"

#include <string>

#include "platform/signals.h"
#include "platform/stop.h"

namespace karven {

void rethrowSayingWhatIsLeft(const RunPlan& plan, const RunOutputs& outputs) {
  if (outputs.appending == nullptr || !outputs.appending->fileAsItWas()) throw;
  const std::string left = leftAsItWas(plan.output.name);
  try {
    throw;
  } catch (const EndingSignal& ended) {
    throw EndingSignal(ended.signal(), left);
  } catch (const Stop& stop) {
    throw Stop(std::string(stop.what()) + "; " + left);
  }
}

}  // namespace karven
