#pragma once
// The PROJ and GDAL modules, loaded from beside the running program on first use.
#include <memory>
#include <mutex>

#include "gis/gis_library.h"

namespace karven {

class GisLoader {
 public:
  // The PROJ and GDAL module's library, loaded the first time it is asked
  // for, by whichever thread asks first; a module that cannot be loaded
  // stops the run.
  GisLibrary& library();
  // PROJ's side, from whichever module gives it first: the PROJ and GDAL
  // one when it is loaded or expected, else the PROJ module, and then that
  // one for the rest of the run, so that every Crs and operation comes from
  // the same library.
  ProjLibrary& proj();
  // The run will need GDAL: PROJ's side comes from the same module.
  void expectGdal();

 private:
  GisLibrary& loadLibrary();

  std::mutex mutex_;
  bool gdalExpected_ = false;
  std::unique_ptr<GisLibrary> library_;
  std::unique_ptr<ProjLibrary> projOnly_;
  ProjLibrary* proj_ = nullptr;
};

}  // namespace karven
