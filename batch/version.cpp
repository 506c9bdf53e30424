// What karven-convert --version writes: its own version, and those of the
// libraries its modules load, asked of the modules themselves.
#include "batch/version.h"

#include <string>

#include "gis/gis_loader.h"
#include "picture/picture_loader.h"
#include "platform/stop.h"

namespace karven {

void writeVersion(BatchStream& out) {
  out.write("karven-convert " KARVEN_VERSION "\n");
  // A module that cannot be loaded is said, not a stop: the version asked for is known.
  try {
    GisLoader gis;
    out.write(gis.library().versions() + " (" + kGisModuleName + ")\n");
  } catch (const Stop& stop) {
    out.write(std::string(stop.what()) + "\n");
  }
  try {
    out.write(loadPictureLibrary(findPictureModule())->version() + " (" + kPictureModuleName + ")\n");
  } catch (const Stop& stop) {
    out.write(std::string(stop.what()) + "\n");
  }
}

}  // namespace karven
