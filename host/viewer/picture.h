// Pieces of a window's picture as the page receives them: PNG files of a
// rectangle, carried as base64 text inside the event stream.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "panel/rect.h"
#include "render/pixel_changes.h"

namespace vantor::viewer {

// The rectangle of an ARGB32 surface as a PNG with straight (not
// premultiplied) alpha. The rectangle is clipped to the surface; an empty
// one gives an empty string.
std::string EncodePng(cairo_surface_t* surface, const Rect& rect);

// A rectangle's pixels copied out of a surface, so that another thread can
// encode them while the surface draws on. The rectangle is clipped to the
// surface; empty pixels when nothing is left.
Patch CopyPatch(cairo_surface_t* surface, const Rect& rect);
std::string EncodePng(const Patch& patch);

std::string Base64(std::string_view bytes);

}  // namespace vantor::viewer
