// One placed gauge's picture at its placed pixel size, kept up to date
// with the gauge's updates at the least cost. The elements below the
// first one that moves are drawn once into a picture of their own; a later
// change redraws only the rectangle it touches, from that picture and the
// elements above it. A move smaller than a quarter of a picture pixel
// where it reaches farthest (a needle's tip, a slider's travel, a card's
// rim) is not a change: the picture keeps what it showed until the
// element has moved far enough to be seen to move. A picture drawn larger
// than its window for a high-density screen counts the quarter in window
// pixels: the page shows it no larger than a quarter of its own pixel.
//
// A change of light (or of highlights) draws the picture again in the new
// light; the still picture of the light before is kept, with the
// resampled pieces above it, so that going back to that light redraws
// only the elements that move, over the kept still picture (a picture
// nothing of which has moved is kept whole, and shown again as it is).
#pragma once

#include <cairo.h>

#include <memory>
#include <vector>

#include "core/gauge_instance.h"
#include "render/cairo_ptr.h"
#include "render/gauge_renderer.h"
#include "panel/rect.h"
#include "render/options.h"

namespace vantor {

class GaugePicture {
 public:
  // The gauge must outlive the picture. `window_scale` is picture pixels
  // per window pixel.
  GaugePicture(std::shared_ptr<GaugeRenderer> renderer, const GaugeInstance* gauge, int width_px, int height_px,
               double window_scale = 1);

  // Brings the picture up to date with the gauge's last update and these
  // options (which carry the gauge's own highlight selections); returns
  // the rectangle, in the picture's pixels, that changed: empty when
  // nothing visibly changed. With `differing`, adds to it the rectangles
  // within that one whose pixels differ from the picture before (see
  // AddDifferingRects): the whole picture when it is drawn the first time.
  Rect Update(const RenderOptions& options, std::vector<Rect>* differing = nullptr);

  cairo_surface_t* surface() const { return picture_.get(); }
  // Whether every pixel covers what lies below.
  bool opaque() const { return opaque_; }
  int width() const { return width_; }
  int height() const { return height_; }

 private:
  // Picture pixels that the element's farthest point travels per degree
  // it turns; 0 for elements that do not turn.
  double Reach(const ElementState& state);
  bool MovedVisibly(size_t index, const ElementState& shown, const ElementState& now) const;
  // Takes back the still picture kept for these options, if its elements
  // still show as they are now.
  bool Restore(const RenderOptions& options);
  Rect InPicture(const Area& area) const;
  void DrawStill();
  void Redraw(const Rect& area);

  std::shared_ptr<GaugeRenderer> renderer_;
  const GaugeInstance* gauge_;
  int width_, height_;
  double scale_x_ = 1, scale_y_ = 1;  // picture pixels per gauge pixel
  SurfacePtr picture_;
  // The elements below first_moving_; null when there are none, and while
  // none has moved (the picture is then drawn whole from every element).
  SurfacePtr still_;
  size_t first_moving_ = 0;
  std::vector<ElementState> shown_;  // each element as the picture shows it
  std::vector<double> turn_reach_;   // Reach of each element
  double visible_move_;              // in picture pixels
  PlacedPictures placed_;
  // Still pictures of other options (lights), the most recent last; the
  // whole picture where no element has moved.
  struct Kept {
    RenderOptions options;
    SurfacePtr still;
    size_t first_moving;
    std::vector<ElementState> still_states;  // of the elements below first_moving
    PlacedPictures placed;
  };
  std::vector<Kept> kept_;
  RenderOptions options_;
  bool drawn_ = false;
  bool opaque_ = false;
};

}  // namespace vantor
