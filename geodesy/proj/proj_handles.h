#pragma once
// PROJ's handles, each released by its own destroy routine.
#include <proj.h>

#include <memory>

namespace karven::gis {

struct ProjObjectRelease {
  void operator()(PJ* object) const { proj_destroy(object); }
};
using ProjObject = std::unique_ptr<PJ, ProjObjectRelease>;

struct ProjListRelease {
  void operator()(PJ_OBJ_LIST* list) const { proj_list_destroy(list); }
};
using ProjList = std::unique_ptr<PJ_OBJ_LIST, ProjListRelease>;

struct ProjFactoryRelease {
  void operator()(PJ_OPERATION_FACTORY_CONTEXT* factory) const { proj_operation_factory_context_destroy(factory); }
};
using ProjFactory = std::unique_ptr<PJ_OPERATION_FACTORY_CONTEXT, ProjFactoryRelease>;

}  // namespace karven::gis
