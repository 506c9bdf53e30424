// What karven-convert --version writes.
#include "batch/version.h"

namespace karven {

void writeVersion(BatchStream& out) { out.write("karven-convert " KARVEN_VERSION "\n"); }

}  // namespace karven
