// One placed gauge's picture at its placed pixel size, kept up to date
// with the gauge's updates at the least cost: its static layers drawn
// once, later changes redrawn only where they show.
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "core/gauge_instance.h"
#include "render/cairo_ptr.h"
#include "render/gauge_renderer.h"
#include "render/options.h"

namespace vantor {

class GaugePicture {
 public:
  // The gauge must outlive the picture.
  GaugePicture(std::shared_ptr<GaugeRenderer> renderer, const GaugeInstance* gauge, int width_px, int height_px);

  // Brings the picture up to date with the gauge's last update and these
  // options (which carry the gauge's own highlight selections); returns
  // the rectangle, in the picture's pixels, that changed: empty when
  // nothing visibly changed.
  Rect Update(const RenderOptions& options);

  cairo_surface_t* surface() const { return picture_.get(); }
  // Whether every pixel covers what lies below.
  bool opaque() const { return opaque_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  std::shared_ptr<GaugeRenderer> renderer_;
  const GaugeInstance* gauge_;
  int width_, height_;
  SurfacePtr picture_;
  bool opaque_ = false;
  bool drawn_ = false;
  RenderOptions last_options_;
};

}  // namespace vantor
