#include "render/gauge_picture.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <optional>
#include <utility>

#include "render/pixel_changes.h"

namespace vantor {
namespace {

// The smallest move, in picture (or window) pixels, that anyone could see.
constexpr double kVisibleMove = 0.25;
// Lights whose still pictures are kept besides the one shown: the light
// before, so that switching a light on and off again costs little. Every
// other light kept would hold another copy of most gauges' pictures.
constexpr size_t kKeptStills = 1;
// How far past an element's box its resampled pixels reach, in picture
// pixels: an averaging filter blends a pixel or two beyond.
constexpr int kBlur = 2;
constexpr double kRadians = std::numbers::pi / 180.0;
// The most pixels the copy of a picture before its redraw keeps between
// updates (1 MiB): a change of light copies whole pictures.
constexpr size_t kKeptBeforePixels = 256 * 1024;

// Whether a value moved far enough to be seen, `reach` picture pixels per
// unit; NaN and infinities always count as a move.
bool Moved(double shown, double now, double reach, double visible) {
  if (shown == now) return false;
  return !(std::fabs(now - shown) * reach < visible);
}

// Whether some picture is seen in another light under one options than
// under the other (see LightFor): by day the panel lights change nothing.
bool LightsDiffer(const RenderOptions& a, const RenderOptions& b) {
  return a.night != b.night || (a.night && a.panel_lights != b.panel_lights);
}

// The farthest distance from (x, y) to a corner of the area.
double Farthest(const Area& a, double x, double y) {
  return std::max(std::hypot(a.x0 - x, a.y0 - y),
                  std::max(std::hypot(a.x1 - x, a.y0 - y),
                           std::max(std::hypot(a.x0 - x, a.y1 - y), std::hypot(a.x1 - x, a.y1 - y))));
}

// Whether no pixel of the area lets what lies below show through.
bool Opaque(cairo_surface_t* picture, const Rect& area) {
  cairo_surface_flush(picture);
  const unsigned char* data = cairo_image_surface_get_data(picture);
  const int stride = cairo_image_surface_get_stride(picture);
  for (int y = area.y; y < area.y + area.height; ++y) {
    const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<size_t>(y) * stride);
    for (int x = area.x; x < area.x + area.width; ++x)
      if ((row[x] >> 24) != 0xFF) return false;
  }
  return true;
}

}  // namespace

GaugePicture::GaugePicture(std::shared_ptr<GaugeRenderer> renderer, const GaugeInstance* gauge, int width_px,
                           int height_px, double window_scale)
    : renderer_(std::move(renderer)),
      gauge_(gauge),
      width_(std::max(width_px, 0)),
      height_(std::max(height_px, 0)),
      picture_(NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_)),
      visible_move_(kVisibleMove * std::max(window_scale, 1.0)) {
  if (gauge_->width() > 0 && gauge_->height() > 0) {
    scale_x_ = double(width_) / gauge_->width();
    scale_y_ = double(height_) / gauge_->height();
  }
}

Rect GaugePicture::Update(const RenderOptions& options, std::vector<Rect>* differing) {
  const Rect whole{0, 0, width_, height_};
  const bool drawable = !whole.empty() && gauge_->width() > 0 && gauge_->height() > 0;
  const std::vector<ElementState>& now = gauge_->elements();
  // The pixels before a redraw, in a buffer kept from update to update: a
  // fresh one would be new pages from the system each time.
  thread_local std::vector<uint32_t> before;
  auto compare = [&](const Rect& area) {
    AddDifferingRects(before, picture_.get(), area, *differing);
    if (before.capacity() > kKeptBeforePixels) before = {};
  };
  if (!drawn_ || !(options == options_)) {
    const bool first = !drawn_;
    // Taken before anything else: the picture shown may be swapped for a
    // kept one.
    if (differing && !first && drawable) CopyPixels(picture_.get(), whole, before);
    const bool restored = drawn_ && drawable && Restore(options);
    // Resampled pieces are of pictures in one light: another light's are
    // other pictures (those of the light before are kept with its still one).
    if (!restored && LightsDiffer(options, options_)) placed_ = {};
    // Every element counts as still until it is seen to change: a
    // gauge's faces and the lamps that stay dark are drawn only once. What
    // was seen to move in another light moves in this one too.
    if (!drawn_) first_moving_ = now.size();
    drawn_ = true;
    options_ = options;
    if (!drawable) {
      if (differing && !whole.empty()) differing->push_back(whole);
      return whole;
    }
    if (!restored) {
      shown_ = now;
      turn_reach_.clear();
      for (const ElementState& state : now) turn_reach_.push_back(Reach(state));
      DrawStill();
    }
    // A picture kept whole is already what this light shows.
    if (!restored || first_moving_ < now.size()) Redraw(whole);
    opaque_ = Opaque(picture_.get(), whole);
    if (differing && first) differing->push_back(whole);
    else if (differing) compare(whole);
    return whole;
  }
  if (!drawable || !gauge_->changed()) return {};

  Area touched;
  size_t lowest = now.size();
  for (size_t i = 0; i < now.size(); ++i) {
    if (!MovedVisibly(i, shown_[i], now[i])) continue;
    touched = touched.Union(renderer_->Extent(*gauge_, shown_[i], options_))
                  .Union(renderer_->Extent(*gauge_, now[i], options_));
    shown_[i] = now[i];
    lowest = std::min(lowest, i);
  }
  if (lowest == now.size()) return {};
  if (lowest < first_moving_) {
    first_moving_ = lowest;
    DrawStill();
  }
  const Rect area = InPicture(touched);
  if (area.empty()) return {};
  if (differing) CopyPixels(picture_.get(), area, before);
  Redraw(area);
  if (differing) compare(area);
  // Only the redrawn area can have lost a covering pixel; one that was
  // see-through somewhere may have become opaque anywhere.
  opaque_ = Opaque(picture_.get(), opaque_ ? area : whole);
  return area;
}

double GaugePicture::Reach(const ElementState& state) {
  const Element& e = *state.element;
  if (e.kind != kNeedle && e.kind != kSprite) return 0;
  // The needle's picture as it lies unturned, or the window the sprite's
  // texture turns behind: its farthest corner is where a turn shows most.
  ElementState unturned = state;
  unturned.angle = 0;
  unturned.hidden = false;
  unturned.failure = FailureEffect::None;
  const Area box = renderer_->Extent(*gauge_, unturned, options_);
  const Point32 centre = e.kind == kNeedle ? e.position : e.pivot;
  return Farthest(box, centre.x + 0.5, centre.y + 0.5) * kRadians * std::max(scale_x_, scale_y_);
}

bool GaugePicture::Restore(const RenderOptions& options) {
  std::optional<Kept> wanted;
  if (auto it = std::find_if(kept_.begin(), kept_.end(), [&](const Kept& k) { return k.options == options; });
      it != kept_.end()) {
    wanted = std::move(*it);
    kept_.erase(it);
  }
  // The still picture shown till now is kept for when its light comes back.
  // A gauge none of whose elements has moved (a placard, a dark lamp) is
  // its own still picture: the picture itself is kept, and a new one drawn.
  const bool all_still = first_moving_ == shown_.size();
  if (still_ || all_still) {
    SurfacePtr still = all_still ? std::exchange(picture_, NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_))
                                 : std::move(still_);
    std::erase_if(kept_, [&](const Kept& k) { return k.options == options_; });
    kept_.push_back({options_, std::move(still), first_moving_,
                     {shown_.begin(), shown_.begin() + static_cast<std::ptrdiff_t>(first_moving_)},
                     std::move(placed_)});
    placed_ = {};
    if (kept_.size() > kKeptStills) kept_.erase(kept_.begin());
  }
  if (!wanted) return false;
  Kept k = std::move(*wanted);
  const std::vector<ElementState>& now = gauge_->elements();
  if (now.size() != shown_.size()) return false;
  for (size_t i = 0; i < k.first_moving; ++i)
    if (MovedVisibly(i, k.still_states[i], now[i])) return false;
  if (k.first_moving == now.size()) picture_ = std::move(k.still);
  else still_ = std::move(k.still);
  first_moving_ = k.first_moving;
  placed_ = std::move(k.placed);
  // The still elements as the kept picture shows them, so that their
  // moves since still add up to what is seen.
  shown_ = now;
  std::copy(k.still_states.begin(), k.still_states.end(), shown_.begin());
  return true;
}

bool GaugePicture::MovedVisibly(size_t i, const ElementState& shown, const ElementState& now) const {
  if (shown.drawn() != now.drawn() || shown.failure != now.failure) return true;
  if (!now.drawn()) return false;
  if (shown.frame != now.frame || shown.text != now.text) return true;
  const double scale = std::max(scale_x_, scale_y_), v = visible_move_;
  switch (now.element->kind) {
    case kNeedle: return Moved(shown.angle, now.angle, turn_reach_[i], v);
    case kSprite:
      if (Moved(shown.rotation, now.rotation, turn_reach_[i], v)) return true;
      [[fallthrough]];
    case kSlider:
    case kMovingImage:
      return Moved(shown.offset_x, now.offset_x, scale, v) || Moved(shown.offset_y, now.offset_y, scale, v);
    default: return false;
  }
}

Rect GaugePicture::InPicture(const Area& area) const {
  if (area.empty()) return {};
  const double x0 = std::floor(area.x0 * scale_x_) - kBlur, y0 = std::floor(area.y0 * scale_y_) - kBlur;
  const double x1 = std::ceil(area.x1 * scale_x_) + kBlur, y1 = std::ceil(area.y1 * scale_y_) + kBlur;
  // Held to the picture before turning into whole numbers: a box may be
  // far away or not a number at all.
  auto held = [](double v, int limit) { return v >= 0 ? int(std::min(v, double(limit))) : 0; };
  const int left = held(x0, width_), top = held(y0, height_);
  return Rect{left, top, held(x1, width_) - left, held(y1, height_) - top}.Intersect({0, 0, width_, height_});
}

void GaugePicture::DrawStill() {
  still_.reset();
  // Until an element moves, the picture itself is the still picture: a
  // gauge that never changes holds one surface, not two.
  if (first_moving_ == 0 || first_moving_ == shown_.size()) return;
  still_ = NewImageSurface(CAIRO_FORMAT_ARGB32, width_, height_);
  ContextPtr context = DrawOn(still_.get());
  cairo_scale(context.get(), scale_x_, scale_y_);
  // The still elements' resampled pictures are drawn here once and not
  // kept: only the elements drawn at every change need theirs again.
  PlacedPictures once;
  for (size_t i = 0; i < first_moving_; ++i)
    renderer_->DrawElement(context.get(), *gauge_, shown_[i], options_, &once);
}

void GaugePicture::Redraw(const Rect& area) {
  ContextPtr context = DrawOn(picture_.get());
  cairo_t* cr = context.get();
  cairo_rectangle(cr, area.x, area.y, area.width, area.height);
  cairo_clip(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  if (still_) cairo_set_source_surface(cr, still_.get(), 0, 0);
  else cairo_set_source_rgba(cr, 0, 0, 0, 0);
  cairo_paint(cr);
  cairo_set_operator(cr, CAIRO_OPERATOR_OVER);
  cairo_scale(cr, scale_x_, scale_y_);
  PlacedPictures once;  // for still elements, drawn here only while nothing has moved
  for (size_t i = still_ ? first_moving_ : 0; i < shown_.size(); ++i)
    renderer_->DrawElement(cr, *gauge_, shown_[i], options_, i < first_moving_ ? &once : &placed_);
  context.reset();
  cairo_surface_flush(picture_.get());
}

}  // namespace vantor
