#pragma once
// cairo's objects, each released the way cairo releases it.
#include <cairo.h>

#include <memory>

namespace karven::picture {

struct SurfaceDestroy {
  void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceDestroy>;

struct ContextDestroy {
  void operator()(cairo_t* context) const { cairo_destroy(context); }
};
using Context = std::unique_ptr<cairo_t, ContextDestroy>;

}  // namespace karven::picture
