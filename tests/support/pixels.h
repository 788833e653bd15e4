// Reading back what the renderer drew: single pixels, their channels and
// how they look, and the pixels two drawings disagree on.
#pragma once

#include <cairo.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <functional>

namespace vantor::test::pixels {

// 0xAARRGGBB as Cairo keeps it (premultiplied: opaque pixels read plainly).
inline uint32_t PixelAt(cairo_surface_t* s, int x, int y) {
  if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(s) || y >= cairo_image_surface_get_height(s)) return 0;
  const unsigned char* row = cairo_image_surface_get_data(s) + static_cast<size_t>(y) * cairo_image_surface_get_stride(s);
  return reinterpret_cast<const uint32_t*>(row)[x];
}

inline int Alpha(uint32_t argb) { return argb >> 24; }
inline int Channel(uint32_t argb, int shift) { return (argb >> shift) & 0xFF; }
inline bool Close(uint32_t a, uint32_t b, int tolerance) {
  for (int shift : {0, 8, 16, 24})
    if (std::abs(Channel(a, shift) - Channel(b, shift)) > tolerance) return false;
  return true;
}
inline uint32_t Opaque(uint32_t rgb) { return 0xFF000000 | rgb; }
inline bool Bright(uint32_t argb) { return Channel(argb, 16) >= 180 && Channel(argb, 8) >= 180 && Channel(argb, 0) >= 160; }
inline bool Dark(uint32_t argb) { return Channel(argb, 16) <= 60 && Channel(argb, 8) <= 60 && Channel(argb, 0) <= 60; }

// Pixels of two drawings that differ, with a predicate on where.
inline int DifferencesWhere(cairo_surface_t* a, cairo_surface_t* b, const std::function<bool(int, int)>& where) {
  int count = 0;
  for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
      if (where(x, y) && PixelAt(a, x, y) != PixelAt(b, x, y)) ++count;
  return count;
}

}  // namespace vantor::test::pixels
