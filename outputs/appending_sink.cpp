// An appended output put in place when its writer finishes, and only then.
#include "outputs/appending_sink.h"

#include "outputs/unfinished_outputs.h"
#include "platform/signal_watch.h"
#include "platform/stop.h"

namespace karven {

void AppendingSink::finish() {
  const platform::SignalWatch watch(removeUnfinishedOnSignal(note_));
  finishWriter();
  placing_ = true;
  std::string problem;
  if (!copy_.replace(problem)) stopRun(problem);
}

}  // namespace karven
