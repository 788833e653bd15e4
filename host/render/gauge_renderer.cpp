#include "render/gauge_renderer.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "render/text.h"

namespace vantor {
namespace {

constexpr double kRadians = std::numbers::pi / 180.0;
// A failure's cover (failureaction::kCover): a dark plate over the element.
constexpr uint32_t kCoverRgb = 0x141414;
// Moves beyond this many pixels leave every gauge anyway; holding them
// here keeps Cairo's fixed-point arithmetic inside its range.
constexpr double kFarAway = 1e5;
// A window's edge is resampled with an averaging filter whatever the
// element's flags, so that it stays as soft as the picture seen through it.
constexpr cairo_filter_t kWindowEdgeFilter = CAIRO_FILTER_GOOD;
// How far past a picture's own box a resampling filter reaches, in device
// pixels.
constexpr int kFilterReach = 2;

// How one element's pictures are drawn: which light they are seen in,
// whether black is left out, how they are resampled, and where pictures
// that keep their place come from once resampled.
struct Brush {
  PictureCache& pictures;
  const LoadedModule& module;
  Light light;
  bool black_keyed;
  cairo_filter_t filter;
  PlacedPictures* placed;

  cairo_surface_t* Picture(int32_t id) const {
    return pictures.Get(module, id, black_keyed ? PictureUse::BlackKeyed : PictureUse::Opaque, light);
  }
  cairo_surface_t* Window(int32_t id, PictureUse use) const { return pictures.Get(module, id, use, light); }
};

// A face (a top-level picture) without a light of its own takes its parts'.
uint32_t DrawFlagsOf(const GaugeInstance& gauge, const ElementState& st) {
  if (st.parent >= 0) return st.element->draw_flags;
  uint32_t parts_flags = 0;
  for (const ElementState& s : gauge.elements()) parts_flags |= s.element->draw_flags;
  return FaceDrawFlags(st.element->draw_flags, parts_flags);
}

Brush BrushFor(PictureCache& pictures, const GaugeInstance& gauge, const ElementState& st, const RenderOptions& options,
               PlacedPictures* placed) {
  const LoadedModule& module = gauge.module();
  const uint32_t flags = DrawFlagsOf(gauge, st);
  return {pictures, module, LightFor(flags, options), (flags & drawflags::kBlackTransparent) != 0,
          (flags & drawflags::kSmooth) ? CAIRO_FILTER_GOOD : CAIRO_FILTER_BILINEAR, placed};
}

int Width(cairo_surface_t* s) { return cairo_image_surface_get_width(s); }
int Height(cairo_surface_t* s) { return cairo_image_surface_get_height(s); }

double Held(double v) { return std::clamp(v, -kFarAway, kFarAway); }
// Whole turns change nothing and would only cost precision.
double Turn(double degrees) { return std::fmod(degrees, 360.0) * kRadians; }

Area BoxAt(cairo_surface_t* s, double x, double y) {
  if (s == nullptr) return {};
  return {x, y, x + Width(s), y + Height(s)};
}

void Paint(cairo_t* cr, cairo_surface_t* s, double x, double y, cairo_filter_t filter) {
  cairo_set_source_surface(cr, s, x, y);
  cairo_pattern_set_filter(cairo_get_source(cr), filter);
  cairo_paint(cr);
}

// Whether a picture at (x, y) lands pixel for pixel on the device, so
// that copying it is exact and no resampled copy is worth keeping.
bool LandsOnPixels(cairo_t* cr, double x, double y) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  return m.xx == 1 && m.yy == 1 && m.xy == 0 && m.yx == 0 && m.x0 + x == std::floor(m.x0 + x) &&
         m.y0 + y == std::floor(m.y0 + y);
}

// The pattern of a picture that keeps its place: the resampled copy where
// one is kept, else the picture itself, copied exactly where it lands on
// whole pixels.
PatternPtr FixedPattern(cairo_t* cr, const Brush& b, cairo_surface_t* s, double x, double y, cairo_filter_t filter) {
  const bool exact = LandsOnPixels(cr, x, y);
  int dx = 0, dy = 0;
  cairo_surface_t* placed = exact || !b.placed ? nullptr : b.placed->Get(cr, s, x, y, filter, &dx, &dy);
  cairo_matrix_t m;
  if (placed == nullptr) {
    PatternPtr pattern(cairo_pattern_create_for_surface(s));
    cairo_matrix_init_translate(&m, -x, -y);
    cairo_pattern_set_matrix(pattern.get(), &m);
    cairo_pattern_set_filter(pattern.get(), exact ? CAIRO_FILTER_NEAREST : filter);
    return pattern;
  }
  // The copy is in device pixels: its pattern maps user space there.
  PatternPtr pattern(cairo_pattern_create_for_surface(placed));
  cairo_get_matrix(cr, &m);
  m.x0 -= dx;
  m.y0 -= dy;
  cairo_pattern_set_matrix(pattern.get(), &m);
  cairo_pattern_set_filter(pattern.get(), CAIRO_FILTER_NEAREST);
  return pattern;
}

void PaintFixed(cairo_t* cr, const Brush& b, cairo_surface_t* s, double x, double y) {
  const PatternPtr pattern = FixedPattern(cr, b, s, x, y, b.filter);
  cairo_set_source(cr, pattern.get());
  cairo_paint(cr);
}

// A turned picture is interpolated plainly at every angle, 0° included:
// averaging (drawflags::kSmooth) under a turn costs many times more and a turning
// needle or card shows no thin line that plain interpolation would lose.
constexpr cairo_filter_t kTurningFilter = CAIRO_FILTER_BILINEAR;

// Needles turn clockwise about their pivot, the pivot pixel's centre
// sitting on the position pixel's centre.
void Needle(cairo_t* cr, const Brush& b, const ElementState& st) {
  const Element& e = *st.element;
  cairo_surface_t* s = b.Picture(e.bitmap_id);
  if (s == nullptr) return;
  cairo_translate(cr, e.position.x + 0.5, e.position.y + 0.5);
  cairo_rotate(cr, Turn(st.angle));
  Paint(cr, s, -(e.pivot.x + 0.5), -(e.pivot.y + 0.5), kTurningFilter);
}

Area NeedleExtent(const Brush& b, const ElementState& st) {
  const Element& e = *st.element;
  cairo_surface_t* s = b.Picture(e.bitmap_id);
  if (s == nullptr) return {};
  const double cx = e.position.x + 0.5, cy = e.position.y + 0.5;
  const double a = Turn(st.angle);
  Area box{cx, cy, cx, cy};
  for (double u : {0.0, 1.0}) {
    for (double v : {0.0, 1.0}) {
      const double px = u * Width(s) - (e.pivot.x + 0.5), py = v * Height(s) - (e.pivot.y + 0.5);
      const double gx = cx + px * std::cos(a) - py * std::sin(a), gy = cy + px * std::sin(a) + py * std::cos(a);
      box = {std::min(box.x0, gx), std::min(box.y0, gy), std::max(box.x1, gx), std::max(box.y1, gy)};
    }
  }
  return box;
}

// A moving image or sprite is seen through its window, the bitmap after
// its picture, fixed at the element's position: where the window is pure
// black the picture is hidden, where it is (1, 1, 1) the picture shows,
// and every other window colour is drawn over the picture.
template <class DrawPicture>
void ThroughWindow(cairo_t* cr, const Brush& b, const Element& e, DrawPicture draw_picture) {
  cairo_surface_t* shows = b.Window(e.bitmap_id + 1, PictureUse::WindowShows);
  cairo_surface_t* over = b.Window(e.bitmap_id + 1, PictureUse::WindowOver);
  if (shows == nullptr || over == nullptr) return;
  cairo_translate(cr, e.position.x, e.position.y);
  cairo_rectangle(cr, 0, 0, Width(shows), Height(shows));
  cairo_clip(cr);
  cairo_push_group(cr);
  cairo_save(cr);
  draw_picture();
  cairo_restore(cr);
  // The picture goes through the window's see-through part straight onto
  // what lies below, and the window's own marks over it.
  cairo_pop_group_to_source(cr);
  cairo_mask(cr, FixedPattern(cr, b, shows, 0, 0, kWindowEdgeFilter).get());
  PaintFixed(cr, b, over, 0, 0);
}

Area WindowExtent(const Brush& b, const Element& e) {
  return BoxAt(b.Window(e.bitmap_id + 1, PictureUse::WindowShows), e.position.x, e.position.y);
}

void MovingImage(cairo_t* cr, const Brush& b, const ElementState& st) {
  const Element& e = *st.element;
  ThroughWindow(cr, b, e, [&] {
    if (cairo_surface_t* picture = b.Picture(e.bitmap_id))
      Paint(cr, picture, Held(st.offset_x), Held(st.offset_y), b.filter);
  });
}

// The sprite's texture has its centre on the texture centre point and
// turns there, counter-clockwise for a positive rotation (the VOR card
// brings the selected course under the index at the top; the HSI's
// deviation bar, with rotation scale -1, turns with the course pointer).
// The x and y values look into the texture along its own turned axes, in
// gauge pixels: a positive x shows texture further right, so the texture
// slides left.
void Sprite(cairo_t* cr, const Brush& b, const ElementState& st) {
  const auto& sp = *reinterpret_cast<const SpriteElement*>(st.element);
  const Element& e = sp.base;
  const double sx = sp.texture_scale_x, sy = sp.texture_scale_y;
  ThroughWindow(cr, b, e, [&] {
    cairo_surface_t* texture = b.Picture(e.bitmap_id);
    if (texture == nullptr || !std::isfinite(sx) || !std::isfinite(sy) || sx == 0 || sy == 0) return;
    cairo_translate(cr, e.pivot.x + 0.5 - e.position.x, e.pivot.y + 0.5 - e.position.y);
    cairo_rotate(cr, -Turn(st.rotation));
    cairo_translate(cr, -Held(st.offset_x), -Held(st.offset_y));
    cairo_scale(cr, std::clamp(sx, -kFarAway, kFarAway), std::clamp(sy, -kFarAway, kFarAway));
    Paint(cr, texture, -Width(texture) / 2.0, -Height(texture) / 2.0, kTurningFilter);
  });
}

const StringElement& AsString(const ElementState& st) { return *reinterpret_cast<const StringElement*>(st.element); }

void String(cairo_t* cr, const Brush& b, const ElementState& st, const RenderOptions& options) {
  DrawString(cr, AsString(st), st.text, options.active_selections, b.light);
}

void DrawKind(cairo_t* cr, const Brush& b, const ElementState& st, const RenderOptions& options) {
  const Element& e = *st.element;
  switch (e.kind) {
    case kStaticImage:
      if (cairo_surface_t* s = b.Picture(e.bitmap_id)) PaintFixed(cr, b, s, e.position.x, e.position.y);
      return;
    case kNeedle: return Needle(cr, b, st);
    case kString: return String(cr, b, st, options);
    case kSlider:
      if (cairo_surface_t* s = b.Picture(e.bitmap_id))
        Paint(cr, s, e.position.x + Held(st.offset_x), e.position.y + Held(st.offset_y), b.filter);
      return;
    case kIcon:
      if (cairo_surface_t* s = st.frame >= 0 ? b.Picture(e.bitmap_id + st.frame) : nullptr)
        PaintFixed(cr, b, s, e.position.x, e.position.y);
      return;
    case kMovingImage: return MovingImage(cr, b, st);
    case kSprite: return Sprite(cr, b, st);
    default: return;  // a kind this host does not know draws nothing
  }
}

// What an element covers: the box a failure's cover darkens.
Area KindExtent(const Brush& b, const ElementState& st) {
  const Element& e = *st.element;
  switch (e.kind) {
    case kStaticImage: return BoxAt(b.Picture(e.bitmap_id), e.position.x, e.position.y);
    case kNeedle: return NeedleExtent(b, st);
    case kString: {
      const StringElement& s = AsString(st);
      return {double(e.position.x), double(e.position.y), double(e.position.x) + s.box_width,
              double(e.position.y) + s.box_height};
    }
    case kSlider:
      return BoxAt(b.Picture(e.bitmap_id), e.position.x + Held(st.offset_x), e.position.y + Held(st.offset_y));
    case kIcon:
      // No frame shows, but a failure's cover still lies where the icon is.
      return BoxAt(b.Picture(e.bitmap_id + std::max(st.frame, 0)), e.position.x, e.position.y);
    case kMovingImage:
    case kSprite: return WindowExtent(b, e);
    default: return {};
  }
}

void Cover(cairo_t* cr, const Area& box, Light light) {
  const uint32_t rgb = Lit(kCoverRgb, light);
  cairo_set_source_rgb(cr, ((rgb >> 16) & 0xFF) / 255.0, ((rgb >> 8) & 0xFF) / 255.0, (rgb & 0xFF) / 255.0);
  cairo_rectangle(cr, box.x0, box.y0, box.x1 - box.x0, box.y1 - box.y0);
  cairo_fill(cr);
}

}  // namespace

Area Area::Union(const Area& o) const {
  if (empty()) return o;
  if (o.empty()) return *this;
  return {std::min(x0, o.x0), std::min(y0, o.y0), std::max(x1, o.x1), std::max(y1, o.y1)};
}

cairo_surface_t* PlacedPictures::Get(cairo_t* cr, cairo_surface_t* picture, double x, double y,
                                     cairo_filter_t filter, int* dx, int* dy) {
  cairo_matrix_t m;
  cairo_get_matrix(cr, &m);
  auto same = [&](const Piece& p) {
    return p.picture == picture && p.x == x && p.y == y && p.filter == filter && p.matrix.xx == m.xx &&
           p.matrix.yx == m.yx && p.matrix.xy == m.xy && p.matrix.yy == m.yy && p.matrix.x0 == m.x0 &&
           p.matrix.y0 == m.y0;
  };
  auto found = std::find_if(pieces_.begin(), pieces_.end(), same);
  if (found == pieces_.end()) {
    double x0 = x, y0 = y, x1 = x + Width(picture), y1 = y + Height(picture);
    cairo_user_to_device(cr, &x0, &y0);
    cairo_user_to_device(cr, &x1, &y1);
    const int left = int(std::floor(std::min(x0, x1))) - kFilterReach;
    const int top = int(std::floor(std::min(y0, y1))) - kFilterReach;
    const int right = int(std::ceil(std::max(x0, x1))) + kFilterReach;
    const int bottom = int(std::ceil(std::max(y0, y1))) + kFilterReach;
    SurfacePtr placed = NewImageSurface(cairo_image_surface_get_format(picture), right - left, bottom - top);
    ContextPtr context = DrawOn(placed.get());
    cairo_translate(context.get(), -left, -top);
    cairo_transform(context.get(), &m);
    Paint(context.get(), picture, x, y, filter);
    context.reset();
    pieces_.push_back({picture, m, x, y, filter, std::move(placed), left, top});
    found = pieces_.end() - 1;
  }
  *dx = found->dx;
  *dy = found->dy;
  return found->placed.get();
}

void GaugeRenderer::Draw(cairo_t* cr, const GaugeInstance& gauge, const RenderOptions& options) {
  cairo_save(cr);
  cairo_rectangle(cr, 0, 0, gauge.width(), gauge.height());
  cairo_clip(cr);
  // The state list is in tree order: each parent before its children,
  // children in list order, so later entries lie over earlier ones.
  for (const ElementState& state : gauge.elements()) DrawElement(cr, gauge, state, options);
  cairo_restore(cr);
}

void GaugeRenderer::DrawElement(cairo_t* cr, const GaugeInstance& gauge, const ElementState& state,
                                const RenderOptions& options, PlacedPictures* placed) {
  if (!state.drawn()) return;
  const Brush brush = BrushFor(pictures_, gauge, state, options, placed);
  cairo_save(cr);
  DrawKind(cr, brush, state, options);
  cairo_restore(cr);
  if (state.failure == FailureEffect::Covered) Cover(cr, KindExtent(brush, state), brush.light);
}

Area GaugeRenderer::Extent(const GaugeInstance& gauge, const ElementState& state, const RenderOptions& options) {
  if (!state.drawn()) return {};
  return KindExtent(BrushFor(pictures_, gauge, state, options, nullptr), state);
}

}  // namespace vantor
