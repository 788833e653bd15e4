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

// A patch of a window (premultiplied ARGB32) as a PNG with straight alpha,
// RGB only when every pixel is opaque; an empty patch gives an empty
// string. Patches are encoded on other threads while the window draws on.
std::string EncodePng(const Patch& patch);

std::string Base64(std::string_view bytes);

}  // namespace vantor::viewer
