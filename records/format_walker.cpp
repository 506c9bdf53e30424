// The stop of a statement whose format has no data edit for its items.
#include "records/format_walker.h"

#include "platform/stop.h"

namespace karven {

void FormatWalker::stopForNoDataEdit(const Format& format) {
  stopRun("format " + format.text() + " has no data edit");
}

}  // namespace karven
