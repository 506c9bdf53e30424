// A staged output published when its writer finishes, or as it stood when the run stops.
#include "outputs/staged_sink.h"

#include <sys/stat.h>

#include <string>

#include "outputs/unfinished_outputs.h"
#include "platform/signal_watch.h"
#include "platform/stop.h"

namespace karven {

StagedSink::~StagedSink() {
  // A stop part-way: the writer closes what it wrote, which is kept; a
  // writer that writes only when it finishes leaves nothing to keep.
  if (!closeWriter()) return;
  struct stat status {};
  if (lstat(staged_.stagingPath().c_str(), &status) != 0) return;
  std::string problem;
  if (!staged_.publish(problem)) note_(problem);
}

void StagedSink::finish() {
  // A GeoPackage's last writes, a picture's drawing: a minute, for a large one.
  const platform::SignalWatch watch(removeUnfinishedOnSignal(note_));
  finishWriter();
  std::string problem;
  if (!staged_.publish(problem)) stopRun(problem);
}

}  // namespace karven
