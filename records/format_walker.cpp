#include "records/format_walker.h"

#include "platform/stop.h"

namespace karven {

void FormatWalker::restart() {
  // Reusing a format of X edits alone would never reach an item.
  if (!format_.hasDataEdit()) stopRun("format " + format_.text() + " has no data edit");
  next_ = 0;
  column_ = 0;
}

}  // namespace karven
