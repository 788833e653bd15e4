// One panel window as an ARGB32 picture: its background, then each gauge
// placed on it, in placing order. Each gauge keeps its own rendered
// picture at its placed size, redrawn only when its last update changed
// something; a frame reports the rectangles whose pixels changed, so a
// viewer can send only what changed.
//
// The window's own picture is not kept: it would be the window's size again
// (megabytes for a window drawn twice its size for a high-density screen)
// over pixels the gauges' pictures and the background already hold. A
// rectangle of it is composed when asked for (the changed pixels a viewer
// sends, a whole picture for a browser that joins), and the pixels that
// changed are found on the gauges' pictures.
//
// A window that nobody looks at costs nothing: Release frees every picture
// it holds, and the next Render builds them again.
#pragma once

#include <cairo.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "core/gauge_instance.h"
#include "core/module_file.h"
#include "panel/rect.h"
#include "render/gauge_picture.h"
#include "render/gauge_renderer.h"
#include "render/options.h"
#include "render/pictures.h"
#include "render/pixel_changes.h"

namespace vantor {

class WindowCanvas {
 public:
  // Windows may share one renderer, and with it the converted pictures.
  // `window_scale` is this picture's pixels per pixel of the window it
  // shows (2 for a window drawn twice its size for a high-density screen).
  WindowCanvas(int width, int height, std::shared_ptr<GaugeRenderer> renderer = nullptr, double window_scale = 1);

  // The background, stretched to the whole window and lit at night like a
  // flood-lit picture. Without one the window is transparent where no
  // gauge draws.
  void SetBackground(const Image& picture);
  // Throws std::runtime_error when the file is not a readable PNG.
  void SetBackground(const std::string& png_path);
  // The same background as another window's, fitted to this one's size.
  void ShareBackground(const WindowCanvas& other);

  // Places a gauge with its top-left corner at (x, y), drawn width ×
  // height window pixels; a size of 0 keeps the gauge's proportions, and
  // both 0 is its natural pixel size (the base picture's). The gauge must
  // outlive the canvas or its next Place.
  void Place(const GaugeInstance* gauge, double x, double y, double width = 0, double height = 0);

  // Highlight selections active on one placed gauge only (a tuned radio
  // lights its own digits), besides those of the options. A change
  // redraws that gauge on the next frame.
  void SetSelections(const GaugeInstance* gauge, const std::set<int>& selections);

  // Brings the window up to date with the gauges' last updates and returns
  // the rectangles that changed: those of the gauges whose last update
  // changed something or whose selections changed. Render once after each
  // update: a gauge that changed stays changed until it is updated again.
  // With `full` the whole window is returned. Every gauge is drawn afresh,
  // and the whole window returned, on the first frame, after a Place or
  // SetBackground, and when the options differ from the last frame's.
  // Throws std::runtime_error for a window too large to draw.
  std::vector<Rect> Render(const RenderOptions& options, bool full = false);
  // After a Render: within the redrawn gauges, the smallest rectangles that
  // hold the pixels that differ from their pictures before it (see
  // AddDifferingRects), so that a gauge redrawn the same changes nothing;
  // disjoint, cut to the window. The whole window after a Render that drew
  // it afresh (the first, after a Release) or in a new light of its
  // background.
  const std::vector<Rect>& changed_pixels() const { return changed_; }

  // The window's pixels within the area (cut to the window), composed from
  // the background and the gauges' pictures as they stand: the same pixels
  // whatever the area. Throws std::runtime_error before the first Render
  // and after a Release.
  Patch Compose(const Rect& area) const;
  // The whole window, composed as by Compose.
  SurfacePtr Picture() const;

  // Frees the window's decoded background and every gauge's picture; the
  // next Render draws them all again.
  void Release();
  // Whether the window holds any picture at all.
  bool holds_pictures() const;

  int width() const { return width_; }
  int height() const { return height_; }
  // Throws std::runtime_error when the window has not been drawn or the
  // file cannot be written.
  void WritePng(const std::string& path) const;

 private:
  struct Placement {
    const GaugeInstance* gauge;
    Rect rect;
    std::unique_ptr<GaugePicture> picture;  // the gauge at its placed size; null while released
    std::set<int> selections;
    bool stale = true;  // drawn with something that has changed since
  };

  // The part of the placement's rectangle that changed, in window pixels;
  // adds the rectangles whose pixels differ to `differing`, in the
  // gauge's picture.
  Rect DrawGauge(Placement& placement, const RenderOptions& options, std::vector<Rect>& differing);
  // Composes the area onto a picture of the area's size (its top-left
  // pixel the area's).
  void Composite(cairo_surface_t* target, const Rect& area) const;
  // Decodes the background if the window has none, and takes the options'
  // light for it.
  void ReadBackground(const RenderOptions& options);
  // The background in its light, stretched to the window, over the whole
  // target of Composite.
  void PaintBackground(cairo_t* cr, cairo_surface_t* target) const;

  int width_, height_;
  std::shared_ptr<GaugeRenderer> renderer_;
  double window_scale_;
  bool drawn_ = false;  // rendered since it was made or released: every gauge has its picture
  // Where the background comes from: a picture, or a PNG file's bytes
  // decoded whenever the window has no background decoded. Windows drawn
  // at other scales share them.
  std::shared_ptr<const Image> background_picture_;
  std::shared_ptr<const std::string> background_png_;
  std::string background_path_;  // for errors
  // The background at its own size, in full light: each composed rectangle
  // stretches and lights its part of it afresh. A stretched copy would be
  // the window's size again (megabytes for a window drawn twice its size).
  SurfacePtr background_;
  Light background_light_ = Light::Full;
  std::vector<Placement> placements_;
  RenderOptions last_options_;
  bool everything_stale_ = true;
  std::vector<Rect> changed_;
};

}  // namespace vantor
