#include "app/render_command.h"

#include <cairo.h>

#include <cstdio>
#include <iostream>
#include <stdexcept>

#include "render/cairo_ptr.h"
#include "render/panel_drawing.h"
#include "render/pictures.h"
#include "vocabulary.h"

namespace vantor {
namespace {

constexpr int kGap = 16;  // between windows on the whole-panel picture
// Updates a still picture may take to bring every needle to rest: the
// slowest needles turn a degree or two per update, and a full turn at one
// degree is 360; a gauge that never comes to rest stops here.
constexpr int kSettleUpdates = 1000;

bool AnyGaugeChanged(const Panel& panel) {
  for (const PanelWindow& w : panel.windows())
    for (const PlacedGauge& g : w.gauges)
      if (g.instance->changed()) return true;
  return false;
}

void WritePng(cairo_surface_t* s, const std::string& path) {
  if (cairo_surface_write_to_png(s, path.c_str()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path);
}

const PlacedGauge* FindGauge(const Panel& panel, const std::string& name) {
  for (const PanelWindow& w : panel.windows())
    for (const PlacedGauge& g : w.gauges)
      if (g.placement->gauge == name) return &g;
  return nullptr;
}

// Every visible window side by side on a dark ground, in configuration order.
SurfacePtr Compose(const Panel& panel, PanelDrawing& drawing) {
  int width = 0, height = 0;
  for (const PanelWindow& w : panel.windows()) {
    if (!w.visible) continue;
    width += (width ? kGap : 0) + w.config->width;
    height = std::max(height, w.config->height);
  }
  SurfacePtr out = NewImageSurface(CAIRO_FORMAT_ARGB32, std::max(width, 1), std::max(height, 1));
  const ContextPtr context = DrawOn(out.get());
  cairo_t* cr = context.get();
  cairo_set_source_rgb(cr, 0.08, 0.08, 0.09);
  cairo_paint(cr);
  int x = 0;
  for (const PanelWindow& w : panel.windows()) {
    if (!w.visible) continue;
    drawing.Render(w.config->id);
    const SurfacePtr picture = drawing.Canvas(w.config->id).Picture();
    cairo_set_source_surface(cr, picture.get(), x, 0);
    cairo_paint(cr);
    x += w.config->width + kGap;
  }
  return out;
}

void WriteOne(const Panel& panel, PanelDrawing& drawing, const RenderRequest& r, const std::string& path,
              std::unique_ptr<WindowCanvas>& gauge_canvas) {
  if (!r.gauge.empty()) {
    const PlacedGauge* g = FindGauge(panel, r.gauge);
    if (gauge_canvas == nullptr) {
      gauge_canvas = std::make_unique<WindowCanvas>(g->instance->width(), g->instance->height());
      gauge_canvas->Place(g->instance.get(), 0, 0);
    }
    RenderOptions options;
    options.night = panel.night;
    options.panel_lights = panel.panel_lights();
    gauge_canvas->Render(options);
    gauge_canvas->WritePng(path);
  } else if (r.window) {
    drawing.Render(*r.window);
    drawing.Canvas(*r.window).WritePng(path);
  } else {
    WritePng(Compose(panel, drawing).get(), path);
  }
}

std::string FramePath(const std::string& output, int frame) {
  const auto dot = output.rfind('.');
  const std::string stem = dot == std::string::npos ? output : output.substr(0, dot);
  const std::string ext = dot == std::string::npos ? ".png" : output.substr(dot);
  char number[16];
  std::snprintf(number, sizeof number, "-%04d", frame);
  return stem + number + ext;
}

void Progress(int done, int total) {
  const int width = 40, filled = total ? done * width / total : width;
  std::cerr << "\r[" << std::string(filled, '#') << std::string(width - filled, '.') << "] " << done << "/" << total
            << std::flush;
  if (done == total) std::cerr << "\n";
}

}  // namespace

void SettleGauges(Panel& panel) {
  panel.Update(true);
  for (int i = 1; i < kSettleUpdates && AnyGaugeChanged(panel); ++i) panel.Update(true);
}

void RunRender(const RenderRequest& r) {
  if (!(r.fps > 0 && r.fps <= 1000)) throw std::invalid_argument("--fps must be above 0 and at most 1000");
  if (r.frames < 0 || r.frames > 100000) throw std::invalid_argument("--frames must be 0 to 100000");
  std::vector<std::pair<uint32_t, double>> sets;
  for (const std::string& a : r.assignments) sets.push_back(ParseAssignment(a));

  auto panel = OpenSession(r.session);
  PanelDrawing drawing(*panel);
  if (r.window && panel->Window(*r.window) == nullptr)
    throw std::invalid_argument("the panel has no window " + std::to_string(*r.window));
  if (!r.gauge.empty() && FindGauge(*panel, r.gauge) == nullptr)
    throw std::invalid_argument("the panel places no gauge named \"" + r.gauge + "\"");
  // --lights turns the panel lights wheel on, over whatever the scenario does with it.
  if (r.lights) sets.emplace_back(tokenvar::kPanelLights, 1);
  panel->night = r.night;
  panel->Seek(r.time);

  auto set = [&] {
    for (auto [id, value] : sets) panel->vars().Set(id, value);
  };
  std::unique_ptr<WindowCanvas> gauge_canvas;
  if (r.frames == 0) {
    // A still picture shows where the needles come to rest; needles that
    // turn a few degrees per update would be caught on their way there.
    set();
    SettleGauges(*panel);
    WriteOne(*panel, drawing, r, r.output, gauge_canvas);
    return;
  }
  // Frames show the needles' own motion, one update per frame.
  panel->Play();
  for (int f = 0; f < r.frames; ++f) {
    if (f > 0) panel->Advance(1.0 / r.fps);
    set();
    panel->Update(true);
    WriteOne(*panel, drawing, r, FramePath(r.output, f), gauge_canvas);
    if (r.progress) Progress(f + 1, r.frames);
  }
}

}  // namespace vantor
