/*
 * Keeps each window's canvases by scale in eighths: the 1:1 canvas is built up front with the
 * window's background and placed gauges, and other scales are built from it on first use. Every
 * lookup by window id compares the window's closings count with the one last seen; when they
 * differ, every canvas of that window lets go of its pictures. Render sets the lighting options
 * from the panel, passes each gauge's selections to the canvas, and then asks the canvas for the
 * changed rectangles.
 */
#include "render/panel_drawing.h"

#include <cmath>
#include <stdexcept>
#include <string>

namespace vantor {

PanelDrawing::PanelDrawing(const Panel& panel) : panel_(panel), renderer_(std::make_shared<GaugeRenderer>()) {
  windows_.reserve(panel.windows().size());
  for (const PanelWindow& w : panel.windows()) {
    // Starting from the window's current closings means only a close after this point makes Of
    // release the canvases.
    WindowDrawing& d = windows_.emplace_back(WindowDrawing{&w, w.closings, {}});
    auto& canvas = d.canvases[kScaleUnit] = std::make_unique<WindowCanvas>(w.config->width, w.config->height, renderer_);
    if (!w.config->background.empty()) canvas->SetBackground(w.config->background);
    for (const PlacedGauge& g : w.gauges)
      canvas->Place(g.instance.get(), g.rect.x, g.rect.y, g.rect.width, g.rect.height);
    // A window hidden at start keeps its 1:1 canvas and background but holds no pictures until it
    // is drawn.
    if (!w.visible) canvas->Release();
  }
}

PanelDrawing::WindowDrawing& PanelDrawing::Of(uint32_t window_id) {
  for (WindowDrawing& d : windows_) {
    if (d.window->config->id != window_id) continue;
    // Any change to the count means the window closed since the last look, so every scale is
    // released and drawn afresh on its next Render.
    if (d.closings != d.window->closings) {
      d.closings = d.window->closings;
      for (auto& [eighths, canvas] : d.canvases) canvas->Release();
    }
    return d;
  }
  throw std::out_of_range("the panel has no window " + std::to_string(window_id));
}

WindowCanvas& PanelDrawing::CanvasOf(WindowDrawing& d, int eighths) {
  if (eighths < kMinScale || eighths > kMaxScale)
    throw std::out_of_range("a window is drawn at 1/4 to 4 times its size, not " + std::to_string(eighths) + "/8");
  auto& canvas = d.canvases[eighths];
  if (canvas) return *canvas;
  // For example, 12 eighths is a scale of 1.5: an 800 × 600 base gives a 1200 × 900 canvas, with
  // lround used for odd sizes.
  const double scale = double(eighths) / kScaleUnit;
  const WindowCanvas& base = *d.canvases.at(kScaleUnit);
  canvas = std::make_unique<WindowCanvas>(static_cast<int>(std::lround(base.width() * scale)),
                                          static_cast<int>(std::lround(base.height() * scale)), renderer_, scale);
  // Takes the base canvas's background, which the constructor has already read.
  canvas->ShareBackground(base);
  for (const PlacedGauge& g : d.window->gauges)
    canvas->Place(g.instance.get(), g.rect.x * scale, g.rect.y * scale, g.rect.width * scale, g.rect.height * scale);
  return *canvas;
}

WindowCanvas& PanelDrawing::Canvas(uint32_t window_id, int eighths) { return CanvasOf(Of(window_id), eighths); }

std::vector<Rect> PanelDrawing::Render(uint32_t window_id, int eighths, bool full) {
  WindowDrawing& d = Of(window_id);
  WindowCanvas& canvas = CanvasOf(d, eighths);
  RenderOptions options;
  options.night = panel_.night;
  options.panel_lights = panel_.panel_lights();
  // The selections are set again on every Render so that highlights follow the gauges' current
  // selections.
  for (const PlacedGauge& g : d.window->gauges) canvas.SetSelections(g.instance.get(), g.selections);
  return canvas.Render(options, full);
}

void PanelDrawing::DropScale(int eighths) {
  for (WindowDrawing& d : windows_) {
    // The 1:1 drawing stays, holding the background; it only lets go of its pictures.
    if (eighths == kScaleUnit) d.canvases.at(kScaleUnit)->Release();
    else d.canvases.erase(eighths);
  }
}

bool PanelDrawing::HoldsPictures(uint32_t window_id) {
  for (const auto& [eighths, canvas] : Of(window_id).canvases)
    if (canvas->holds_pictures()) return true;
  return false;
}

bool PanelDrawing::HasScale(uint32_t window_id, int eighths) const {
  // Unlike Of, this neither throws for an unknown window nor releases anything after a close.
  for (const WindowDrawing& d : windows_)
    if (d.window->config->id == window_id) return d.canvases.contains(eighths);
  return false;
}

}  // namespace vantor
