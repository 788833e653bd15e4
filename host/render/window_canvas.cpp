#include "render/window_canvas.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace vantor {
namespace {

SurfacePtr NewSurface(int width, int height) {
  return NewImageSurface(CAIRO_FORMAT_ARGB32, std::max(width, 0), std::max(height, 0));
}

// Cairo makes no picture larger than this a side.
constexpr int kLargestSide = 32767;

// Adds a rectangle to a list of disjoint ones, joining it with any it
// overlaps so no area is sent twice.
void AddDirty(std::vector<Rect>& dirty, Rect rect) {
  if (rect.empty()) return;
  for (bool joined = true; joined;) {
    joined = false;
    for (auto it = dirty.begin(); it != dirty.end(); ++it) {
      if (it->Overlaps(rect)) {
        rect = rect.Union(*it);
        dirty.erase(it);
        joined = true;
        break;
      }
    }
  }
  dirty.push_back(rect);
}

// The panel's own surface is lit like a flood-lit picture: by day as it
// is, at night by the panel flood light or only by the night ambient.
Light BackgroundLight(const RenderOptions& options) { return LightFor(drawflags::kFloodLit, options); }

// Lights the area's pixels in place. Backgrounds are opaque, so the
// colours are not premultiplied by anything but 1.
void LightArea(cairo_surface_t* surface, const Rect& area, Light light) {
  const LightTable& table = LightTable::Of(light);
  cairo_surface_flush(surface);
  unsigned char* data = cairo_image_surface_get_data(surface);
  const int stride = cairo_image_surface_get_stride(surface);
  for (int y = area.y; y < area.y + area.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = area.x; x < area.x + area.width; ++x) row[x] = table(row[x]);
  }
  cairo_surface_mark_dirty_rectangle(surface, area.x, area.y, area.width, area.height);
}

// The PNG file's bytes, decoded again whenever a released window is drawn:
// a few hundred kilobytes kept instead of megabytes of pixels, and a file
// removed while the panel runs costs nothing.
std::shared_ptr<const std::string> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream bytes;
  bytes << in.rdbuf();
  if (!in) throw std::runtime_error("cannot read the background picture " + path);
  return std::make_shared<const std::string>(std::move(bytes).str());
}

SurfacePtr DecodePng(const std::string& bytes, const std::string& path) {
  struct Reader {
    const std::string& bytes;
    size_t at = 0;
  } reader{bytes};
  SurfacePtr png(cairo_image_surface_create_from_png_stream(
      [](void* closure, unsigned char* data, unsigned int length) {
        auto* r = static_cast<Reader*>(closure);
        if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
        std::memcpy(data, r->bytes.data() + r->at, length);
        r->at += length;
        return CAIRO_STATUS_SUCCESS;
      },
      &reader));
  if (cairo_surface_status(png.get()) != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot read the background picture " + path + ": " +
                             cairo_status_to_string(cairo_surface_status(png.get())));
  return png;
}

SurfacePtr SurfaceOf(const Image& picture) {
  SurfacePtr surface = NewSurface(picture.width, picture.height);
  cairo_surface_flush(surface.get());
  unsigned char* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  for (int y = 0; y < picture.height; ++y) {
    auto* row = reinterpret_cast<uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = 0; x < picture.width; ++x) row[x] = 0xFF000000 | (picture.at(x, y) & 0xFFFFFF);
  }
  cairo_surface_mark_dirty(surface.get());
  return surface;
}

}  // namespace

WindowCanvas::WindowCanvas(int width, int height, std::shared_ptr<GaugeRenderer> renderer, double window_scale)
    : width_(std::max(width, 0)),
      height_(std::max(height, 0)),
      renderer_(renderer ? std::move(renderer) : std::make_shared<GaugeRenderer>()),
      window_scale_(window_scale) {}

void WindowCanvas::SetBackground(const Image& picture) {
  background_picture_ = std::make_shared<const Image>(picture);
  background_png_.reset();
  background_path_.clear();
  background_.reset();
  everything_stale_ = true;
}

void WindowCanvas::SetBackground(const std::string& png_path) {
  auto bytes = ReadFile(png_path);
  // Decoded here only to refuse a broken file at once: the decoded picture
  // is made when the window is drawn, as a window drawn only at other
  // scales would hold it for nothing.
  DecodePng(*bytes, png_path);
  background_.reset();
  background_png_ = std::move(bytes);
  background_path_ = png_path;
  background_picture_.reset();
  everything_stale_ = true;
}

void WindowCanvas::ReadBackground(const RenderOptions& options) {
  background_light_ = BackgroundLight(options);
  if (background_) return;
  if (background_picture_) background_ = SurfaceOf(*background_picture_);
  else if (background_png_) background_ = DecodePng(*background_png_, background_path_);
}

void WindowCanvas::ShareBackground(const WindowCanvas& other) {
  background_picture_ = other.background_picture_;
  background_png_ = other.background_png_;
  background_path_ = other.background_path_;
  background_.reset();
  everything_stale_ = true;
}

void WindowCanvas::Release() {
  drawn_ = false;
  background_.reset();
  for (Placement& p : placements_) p.picture.reset();
  everything_stale_ = true;
}

bool WindowCanvas::holds_pictures() const {
  if (background_) return true;
  return std::any_of(placements_.begin(), placements_.end(), [](const Placement& p) { return p.picture != nullptr; });
}

void WindowCanvas::Place(const GaugeInstance* gauge, double x, double y, double width, double height) {
  const double natural_w = gauge->width(), natural_h = gauge->height();
  if (width <= 0 && height <= 0) {
    width = natural_w;
    height = natural_h;
  } else if (width <= 0) {
    width = natural_h > 0 ? height * natural_w / natural_h : 0;
  } else if (height <= 0) {
    height = natural_w > 0 ? width * natural_h / natural_w : 0;
  }
  // Gauges land on whole window pixels, so that their cached pictures are
  // copied, never resampled, onto the window.
  const Rect rect{static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y)),
                  static_cast<int>(std::lround(width)), static_cast<int>(std::lround(height))};
  placements_.push_back({gauge, rect, nullptr, {}, true});  // its picture is made when first drawn
  drawn_ = false;
}

void WindowCanvas::SetSelections(const GaugeInstance* gauge, const std::set<int>& selections) {
  for (Placement& p : placements_) {
    if (p.gauge != gauge || p.selections == selections) continue;
    p.selections = selections;
    p.stale = true;
  }
}

std::vector<Rect> WindowCanvas::Render(const RenderOptions& options, bool full) {
  if (!drawn_) {
    // The window's picture is composed a piece at a time, so nothing else
    // would refuse a size that cannot be drawn whole.
    if (width_ > kLargestSide || height_ > kLargestSide)
      throw std::runtime_error("cannot make a picture of " + std::to_string(width_) + " x " +
                               std::to_string(height_) + " pixels: larger than " +
                               std::to_string(kLargestSide) + " a side");
    everything_stale_ = true;
  }
  const bool redraw_all = everything_stale_ || !(options == last_options_);
  const Rect window{0, 0, width_, height_};
  const std::vector<Rect> whole = window.empty() ? std::vector<Rect>{} : std::vector<Rect>{window};
  std::vector<Rect> dirty, differing;
  changed_.clear();
  for (Placement& p : placements_) {
    if (!redraw_all && !p.stale && !p.gauge->changed()) continue;
    differing.clear();
    const Rect changed = DrawGauge(p, options, differing);
    if (!redraw_all) AddDirty(dirty, changed.Intersect(window));
    // What differs in one gauge's picture is disjoint already; overlapping
    // gauges' rectangles are joined.
    for (const Rect& r : differing)
      AddDirty(changed_, Rect{p.rect.x + r.x, p.rect.y + r.y, r.width, r.height}.Intersect(window));
  }
  drawn_ = true;
  if (redraw_all) {
    const Light light_before = background_light_;
    ReadBackground(options);
    // A new light of the background is a change nearly everywhere.
    if (everything_stale_ || (background_ && background_light_ != light_before)) changed_ = whole;
    dirty = whole;
  }
  last_options_ = options;
  everything_stale_ = false;
  return full ? whole : dirty;
}

Rect WindowCanvas::DrawGauge(Placement& p, const RenderOptions& options, std::vector<Rect>& differing) {
  p.stale = false;
  if (!p.picture)
    p.picture = std::make_unique<GaugePicture>(renderer_, p.gauge, p.rect.width, p.rect.height, window_scale_);
  RenderOptions own = options;
  own.active_selections.insert(p.selections.begin(), p.selections.end());
  const Rect changed = p.picture->Update(own, &differing);
  return {p.rect.x + changed.x, p.rect.y + changed.y, changed.width, changed.height};
}

void WindowCanvas::PaintBackground(cairo_t* cr, cairo_surface_t* target) const {
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (!background_) {
    cairo_set_source_rgba(cr, 0, 0, 0, 0);
    cairo_paint(cr);
    return;
  }
  // Each pixel is sampled from the same place whatever the area, so a
  // rectangle composed alone matches the same rectangle of a whole window.
  const int pw = cairo_image_surface_get_width(background_.get()), ph = cairo_image_surface_get_height(background_.get());
  cairo_save(cr);
  if (pw > 0 && ph > 0) cairo_scale(cr, double(width_) / pw, double(height_) / ph);
  cairo_set_source_surface(cr, background_.get(), 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_GOOD);
  // Stretching must not blend the edge pixels with the nothing beyond.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_paint(cr);
  cairo_restore(cr);
  // In full light the stretched picture is already what is shown.
  if (background_light_ != Light::Full)
    LightArea(target, {0, 0, cairo_image_surface_get_width(target), cairo_image_surface_get_height(target)},
              background_light_);
}

void WindowCanvas::Composite(cairo_surface_t* target, const Rect& area) const {
  const ContextPtr context = DrawOn(target);
  cairo_t* cr = context.get();
  // Whole pixels: every picture lands on the target as it lands on the window.
  cairo_translate(cr, -area.x, -area.y);
  // What lies under the last opaque picture that covers the whole area is
  // not seen: a needle's band within its dial is composed from the dial's
  // picture up, without stretching the background below it.
  const auto covering = std::find_if(placements_.rbegin(), placements_.rend(), [&](const Placement& p) {
    return p.picture->opaque() && p.rect.Intersect(area) == area;
  });
  auto first = covering.base();
  if (covering != placements_.rend()) --first;
  else PaintBackground(cr, target);
  for (auto it = first; it != placements_.end(); ++it) {
    const Placement& p = *it;
    const Rect part = p.rect.Intersect(area);
    if (part.empty()) continue;
    // An opaque picture is copied; only one with see-through pixels blends.
    cairo_set_operator(cr, p.picture->opaque() ? CAIRO_OPERATOR_SOURCE : CAIRO_OPERATOR_OVER);
    cairo_set_source_surface(cr, p.picture->surface(), p.rect.x, p.rect.y);
    cairo_rectangle(cr, part.x, part.y, part.width, part.height);
    cairo_fill(cr);
  }
  cairo_surface_flush(target);
}

Patch WindowCanvas::Compose(const Rect& wanted) const {
  if (!drawn_) throw std::runtime_error("the window has not been drawn");
  Patch patch{wanted.Intersect({0, 0, width_, height_}), {}};
  const Rect& area = patch.rect;
  if (area.empty()) return patch;
  patch.pixels.resize(static_cast<size_t>(area.width) * area.height);
  // Drawn straight into the patch's own pixels: rows of whole 32-bit
  // pixels are what Cairo wants of an ARGB32 picture.
  SurfacePtr target(cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(patch.pixels.data()),
                                                        CAIRO_FORMAT_ARGB32, area.width, area.height,
                                                        area.width * int(sizeof(uint32_t))));
  Composite(target.get(), area);
  return patch;
}

SurfacePtr WindowCanvas::Picture() const {
  if (!drawn_) throw std::runtime_error("the window has not been drawn");
  SurfacePtr picture = NewSurface(width_, height_);
  if (width_ > 0 && height_ > 0) Composite(picture.get(), {0, 0, width_, height_});
  return picture;
}

void WindowCanvas::WritePng(const std::string& path) const {
  if (!drawn_) throw std::runtime_error("cannot write " + path + ": the window has not been drawn");
  const cairo_status_t status = cairo_surface_write_to_png(Picture().get(), path.c_str());
  if (status != CAIRO_STATUS_SUCCESS)
    throw std::runtime_error("cannot write " + path + ": " + cairo_status_to_string(status));
}

}  // namespace vantor
