// Where a picture changed: the rectangles a viewer must send again so that
// a copy of the picture as it was becomes the picture as it is.
#pragma once

#include <cairo.h>

#include <cstdint>
#include <vector>

#include "panel/rect.h"

namespace vantor {

// A rectangle of a picture and its pixels (premultiplied ARGB32, row after
// row, rect.width a row), held apart from the picture it came from so that
// another thread can encode it.
struct Patch {
  Rect rect;
  std::vector<uint32_t> pixels;
};

// The area's pixels, row after row, into `out` (resized to fit).
void CopyPixels(cairo_surface_t* surface, const Rect& area, std::vector<uint32_t>& out);

// Within `area` of the surface, whose pixels were `before` (row after row,
// area.width a row): disjoint rectangles that together hold every pixel
// that differs, each as small as it can be (a differing pixel on each of
// its edges). A needle turned across a dial changes a thin slanting band:
// one rectangle around it would resend the whole dial between, so the
// rows are taken in bands, each with its own width, and neighbouring bands
// are joined only where one rectangle costs less than two.
void AddDifferingRects(const std::vector<uint32_t>& before, cairo_surface_t* surface, const Rect& area,
                       std::vector<Rect>& out);

}  // namespace vantor
