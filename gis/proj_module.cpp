// The PROJ module's library: PROJ's side alone (geodesy/proj/), for a run
// that needs nothing of GDAL, which it neither links nor loads.
#include "gis/proj_side.h"

// The one symbol the module exports.
extern "C" __attribute__((visibility("default"))) karven::ProjLibrary* karvenProjLibrary(int interfaceVersion) {
  if (interfaceVersion != karven::kGisInterfaceVersion) return nullptr;
  return new karven::gis::ProjSide<karven::ProjLibrary>();
}
