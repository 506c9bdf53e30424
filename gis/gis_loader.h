#pragma once
// The GIS module, loaded from beside the running program on first use.
#include <memory>
#include <mutex>

#include "gis/gis_library.h"

namespace karven {

class GisLoader {
 public:
  // The library, loaded the first time it is asked for, by whichever thread
  // asks first; a module that cannot be loaded stops the run.
  GisLibrary& library();

 private:
  std::mutex mutex_;
  std::unique_ptr<GisLibrary> library_;
};

}  // namespace karven
