// Drawing one gauge: every element of its tree, children over parents,
// from its module's bitmaps and the element states of its last update.
#pragma once

#include <cairo.h>

#include <vector>

#include "core/gauge_instance.h"
#include "render/cairo_ptr.h"
#include "render/options.h"
#include "render/pictures.h"

namespace vantor {

// A part of a gauge, in gauge pixels.
struct Area {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

  bool empty() const { return !(x1 > x0 && y1 > y0); }
  Area Union(const Area& o) const;
};

// Pictures that keep their place in a gauge (faces over the needles, a
// window's mask and marks, an icon's frames) resampled once into the
// pixels of one placed picture: each later redraw copies them pixel for
// pixel instead of resampling them with a costly filter again. Valid for
// one transform from gauge to picture pixels.
class PlacedPictures {
 public:
  // `picture` painted at (x, y) in the user space of `cr` with `filter`,
  // in device pixels; its top left lands on device pixel (*dx, *dy).
  cairo_surface_t* Get(cairo_t* cr, cairo_surface_t* picture, double x, double y, cairo_filter_t filter, int* dx,
                       int* dy);

 private:
  struct Piece {
    cairo_surface_t* picture;
    cairo_matrix_t matrix;
    double x, y;
    cairo_filter_t filter;
    SurfacePtr placed;
    int dx, dy;
  };
  std::vector<Piece> pieces_;
};

class GaugeRenderer {
 public:
  // Draws the gauge in its own pixels, (0, 0) to width × height, clipped
  // to that rectangle, over whatever `cr` holds; the caller's transform
  // places and scales it.
  void Draw(cairo_t* cr, const GaugeInstance& gauge, const RenderOptions& options);

  // One element as Draw draws it, a failure's cover included, unclipped.
  // With `placed` its fixed pictures come from there; the transform must
  // then be the one the placed pictures were made for.
  void DrawElement(cairo_t* cr, const GaugeInstance& gauge, const ElementState& state, const RenderOptions& options,
                   PlacedPictures* placed = nullptr);
  // The part of the gauge that DrawElement can touch: empty when the
  // element draws nothing.
  Area Extent(const GaugeInstance& gauge, const ElementState& state, const RenderOptions& options);

  const PictureCache& pictures() const { return pictures_; }

 private:
  PictureCache pictures_;
};

}  // namespace vantor
