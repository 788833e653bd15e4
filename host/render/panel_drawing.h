// The pictures of a running panel's windows: each window as a
// WindowCanvas at every scale someone shows it at, brought up to date with
// the gauges' last updates, the panel's lighting and each tuned radio's
// highlights. The panel knows nothing of it; it only looks at the panel.
//
// A closed window holds no pictures at any scale: the drawing lets go of
// them when it finds the window has closed since it last looked, and draws
// the window afresh when asked to again.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "panel/panel.h"
#include "panel/rect.h"
#include "render/gauge_renderer.h"
#include "render/window_canvas.h"

namespace vantor {

// The scales a window can be drawn at, in eighths: kScaleUnit is one
// picture pixel per window pixel, twice kScaleUnit twice as many each way
// for a high-density screen; from a quarter of the size to four times it.
inline constexpr int kScaleUnit = 8;
inline constexpr int kMinScale = kScaleUnit / 4, kMaxScale = kScaleUnit * 4;

class PanelDrawing {
 public:
  // Reads every window's background now, so that a picture that cannot be
  // read is an error here rather than at a frame (std::runtime_error). The
  // panel must outlive the drawing.
  explicit PanelDrawing(const Panel& panel);

  // Draws a window; returns the rectangles that changed (all of it when
  // asked for `full`). A closed window is drawn all the same.
  std::vector<Rect> Render(uint32_t window_id, bool full = false) { return Render(window_id, kScaleUnit, full); }
  // The same at a scale in eighths (kMinScale to kMaxScale): every placed
  // size times the scale, texts and pictures drawn at that size, the
  // rectangles in that scale's pixels. Throws std::out_of_range for a
  // window the panel does not have or a scale out of range.
  std::vector<Rect> Render(uint32_t window_id, int eighths, bool full);
  WindowCanvas& Canvas(uint32_t window_id, int eighths = kScaleUnit);
  // Frees the drawings of every window at that scale.
  void DropScale(int eighths);
  // Whether the window holds any picture at any scale.
  bool HoldsPictures(uint32_t window_id);
  // Whether the window has a drawing at that scale at all.
  bool HasScale(uint32_t window_id, int eighths) const;

 private:
  struct WindowDrawing {
    const PanelWindow* window;
    uint64_t closings;  // the window's, when the drawing last looked
    // By eighths; made when first drawn at that scale. The 1:1 drawing is
    // always there, holding the background.
    std::map<int, std::unique_ptr<WindowCanvas>> canvases;
  };

  WindowDrawing& Of(uint32_t window_id);
  WindowCanvas& CanvasOf(WindowDrawing& d, int eighths);

  const Panel& panel_;
  std::shared_ptr<GaugeRenderer> renderer_;
  std::vector<WindowDrawing> windows_;  // in the panel's order
};

}  // namespace vantor
