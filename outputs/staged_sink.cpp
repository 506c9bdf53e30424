// A staged output published when its writer finishes, as it stood when a signal stops the run, or removed when the run fails.
#include "outputs/staged_sink.h"

#include <sys/stat.h>

#include <string>

#include "outputs/unfinished_outputs.h"
#include "platform/signal_watch.h"
#include "platform/stop.h"

namespace karven {

StagedSink::~StagedSink() {
  if (settled_) return;
  // A signal part-way: the writer closes what it wrote, which is kept; a
  // writer that writes only when it finishes leaves nothing to keep.
  if (!closeWriter()) return;
  struct stat status {};
  if (lstat(staged_.stagingPath().c_str(), &status) != 0) return;
  std::string problem;
  staged_.publish(problem);
  if (!problem.empty()) note_(problem);
}

void StagedSink::finish() {
  // A GeoPackage's last writes, a picture's drawing: a minute, for a large one.
  const platform::SignalWatch watch(removeUnfinishedOnSignal(note_));
  finishWriter();
  settled_ = true;
  std::string problem;
  if (!staged_.publish(problem)) stopRun(problem);
  if (!problem.empty()) note_(problem);
}

std::string StagedSink::discard() {
  if (settled_) return {};
  settled_ = true;
  closeWriter();
  return staged_.discard();
}

}  // namespace karven
