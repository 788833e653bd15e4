// Owning handles for Cairo objects, so that a surface or a drawing context
// goes away however the code that made it is left, a throw included.
#pragma once

#include <cairo.h>

#include <memory>

namespace vantor {

struct SurfaceDeleter {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using SurfacePtr = std::unique_ptr<cairo_surface_t, SurfaceDeleter>;

struct ContextDeleter {
  void operator()(cairo_t* cr) const { cairo_destroy(cr); }
};
using ContextPtr = std::unique_ptr<cairo_t, ContextDeleter>;

struct PatternDeleter {
  void operator()(cairo_pattern_t* p) const { cairo_pattern_destroy(p); }
};
using PatternPtr = std::unique_ptr<cairo_pattern_t, PatternDeleter>;

// A context that draws on the surface.
inline ContextPtr DrawOn(cairo_surface_t* surface) { return ContextPtr(cairo_create(surface)); }

}  // namespace vantor
