// Drawing the elements: pixel probes on real gauges, and on small fixtures
// of the test's own element records over a real module's pictures where a
// claim needs one element alone. Windows are in render_window_test.cpp.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>
#include <string>
#include <vector>

#include "render/gauge_picture.h"
#include "render/gauge_renderer.h"
#include "render/text.h"
#include "render/window_canvas.h"
#include "support/pixels.h"
#include "support/test_host.h"
#include "vocabulary.h"

// Fontconfig keeps the fonts it has matched in caches of its own that it
// frees only in FcFini, which nothing may call while Cairo holds faces;
// LeakSanitizer would report them when the test program ends. The hook is
// read only by sanitizer builds.
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace vantor {
namespace {

using namespace test::pixels;
using test::TestModule;

constexpr double kRadians = M_PI / 180;

// ---------------------------------------------------------------------------
// Drawing a gauge alone

// A gauge drawn alone at its own size over nothing (transparent).
SurfacePtr Draw(const GaugeInstance& gauge, const RenderOptions& options = {}, GaugeRenderer* renderer = nullptr) {
  GaugeRenderer own;
  SurfacePtr s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gauge.width(), gauge.height()));
  cairo_t* cr = cairo_create(s.get());
  (renderer ? *renderer : own).Draw(cr, gauge, options);
  EXPECT_EQ(cairo_status(cr), CAIRO_STATUS_SUCCESS) << gauge.name();
  cairo_destroy(cr);
  cairo_surface_flush(s.get());
  return s;
}

// ---------------------------------------------------------------------------
// Fixtures: the test's own records, drawn from a real module's pictures

Element Picture(int32_t id, int32_t x, int32_t y, uint32_t flags, Element** children = nullptr) {
  Element e{};
  e.kind = kStaticImage;
  e.bitmap_id = id;
  e.position = {x, y};
  e.draw_flags = flags;
  e.children = children;
  return e;
}

class Fixture {
 public:
  Fixture(TestModule& module, Element* base) : module_(module) {
    header_.version = 700;
    header_.name = "fixture";
    top_[0] = base;
    header_.elements = top_;
  }
  std::unique_ptr<GaugeInstance> Updated(const FailureSet& failures = {}) {
    auto gauge = module_.NewInstance(&header_);
    module_.Update(*gauge, failures);
    return gauge;
  }

 private:
  TestModule& module_;
  GaugeHeader header_{};
  Element* top_[2] = {nullptr, nullptr};
};

// ---------------------------------------------------------------------------
// Needles

// The tachometer needle of Vor2rpm, alone over the gauge's all-black base:
// its real record (picture, pivot, table, callback) in a tree of its own,
// so that the display switch of the real gauge plays no part.
struct TachometerAlone {
  TestModule module{"Vantor3"};
  NeedleElement needle = *module.As<NeedleElement>("Vor2rpm", {0, 0});
  Element* children[2] = {&needle.base, nullptr};
  Element base = *module.ElementAt("Vor2rpm", {});
  Fixture fixture{module, &base};

  TachometerAlone() {
    needle.base.children = nullptr;
    base.children = children;
  }
};

// Largest distance, in pixels, between the middle of the drawn needle and
// the ray from the pivot toward a point, sampled across the needle every
// 5 pixels from 30 to 100 pixels out; infinite where no needle is drawn.
double LargestOffsetFromRay(cairo_surface_t* s, Point32 pivot, Point32 toward) {
  const double cx = pivot.x + 0.5, cy = pivot.y + 0.5;
  const double len = std::hypot(toward.x - pivot.x, toward.y - pivot.y);
  const double ux = (toward.x - pivot.x) / len, uy = (toward.y - pivot.y) / len;
  double worst = 0;
  for (double d = 30; d <= 100; d += 5) {
    double weight = 0, moment = 0;
    for (double t = -10; t <= 10; t += 0.25) {
      const double px = cx + d * ux - t * uy, py = cy + d * uy + t * ux;
      const int a = Alpha(PixelAt(s, static_cast<int>(std::floor(px)), static_cast<int>(std::floor(py))));
      weight += a;
      moment += a * t;
    }
    if (weight == 0) return std::numeric_limits<double>::infinity();
    worst = std::max(worst, std::fabs(moment / weight));
  }
  return worst;
}

// The direction the drawn needle points, degrees clockwise from +x: the
// centre of its pixels between 30 and 100 pixels from the pivot.
double DrawnAngle(cairo_surface_t* s, Point32 pivot) {
  double sx = 0, sy = 0;
  for (int y = pivot.y - 100; y <= pivot.y + 100; ++y) {
    for (int x = pivot.x - 100; x <= pivot.x + 100; ++x) {
      const double dx = x - pivot.x, dy = y - pivot.y, d = std::hypot(dx, dy);
      if (d < 30 || d > 100) continue;
      const int a = Alpha(PixelAt(s, x, y));
      sx += a * dx;
      sy += a * dy;
    }
  }
  return std::atan2(sy, sx) / kRadians;
}

double AngleBetween(double a, double b) { return std::fabs(std::remainder(a - b, 360.0)); }

TEST(RenderNeedle, PointsAtEachTablePointAtItsValue) {
  TachometerAlone t;
  const NeedleElement& n = t.needle;
  ASSERT_NE(n.table, nullptr);
  ASSERT_GE(n.table_entries, 3u);
  for (uint32_t i = 0; i < n.table_entries; ++i) {
    const NonlinearityEntry& entry = n.table[i];
    t.module.sink().vars.Set(n.var.id, entry.value);
    auto gauge = t.fixture.Updated();
    SurfacePtr drawn = Draw(*gauge);
    EXPECT_LE(LargestOffsetFromRay(drawn.get(), n.base.position, entry.point), 2.0)
        << "tachometer at " << entry.value << " RPM should point at (" << entry.point.x << ", " << entry.point.y
        << ")";
  }
}

TEST(RenderNeedle, RateLimitReachesAFarTargetInTheRightNumberOfUpdates) {
  TachometerAlone t;
  const NeedleElement& n = t.needle;
  ASSERT_EQ(n.max_degrees_per_update, 6u);
  const NonlinearityEntry& first = n.table[0];
  const NonlinearityEntry& last = n.table[n.table_entries - 1];
  auto direction = [&](const NonlinearityEntry& e) {
    return std::atan2(e.point.y - n.base.position.y, e.point.x - n.base.position.x) / kRadians;
  };

  t.module.sink().vars.Set(n.var.id, first.value);
  auto gauge = t.fixture.Updated();  // the first update shows the value at once
  const double start = DrawnAngle(Draw(*gauge).get(), n.base.position);
  EXPECT_LE(AngleBetween(start, direction(first)), 1.5);

  // The tachometer sweeps clockwise from 0 to 3000 RPM, the long way round.
  const double sweep = gauge->elements()[1].angle - TableAngle(n, first.value);
  const double target_sweep = TableAngle(n, last.value) - TableAngle(n, first.value);
  ASSERT_EQ(sweep, 0);
  ASSERT_GT(target_sweep, 180.0);
  const int updates = static_cast<int>(std::ceil(target_sweep / 6.0));

  t.module.sink().vars.Set(n.var.id, last.value);
  for (int k = 1; k <= updates; ++k) {
    t.module.Update(*gauge);
    const double drawn = DrawnAngle(Draw(*gauge).get(), n.base.position);
    const double expected = k < updates ? start + 6.0 * k : direction(last);
    EXPECT_LE(AngleBetween(drawn, expected), 1.5) << "after update " << k << " of " << updates;
  }
}

// ---------------------------------------------------------------------------
// Transparency and hiding

TEST(RenderTransparency, BlackUnderFlag1LeavesTheWindowBackgroundVisible) {
  TestModule main("Vantor2");
  Element base = *main.ElementAt("Wiskey", {});
  ASSERT_EQ(base.draw_flags, drawflags::kBlackTransparent);
  base.children = nullptr;  // the bare all-black base, without its card
  struct Case {
    uint32_t flags;
    uint32_t expected;
  };
  const uint32_t ground = 0x336699;
  for (const Case& c : {Case{drawflags::kBlackTransparent, ground}, Case{0x0, 0x000000}}) {
    base.draw_flags = c.flags;
    Fixture fixture(main, &base);
    auto gauge = fixture.Updated();
    WindowCanvas window(200, 200);
    Image background{4, 4, std::vector<uint32_t>(16, ground)};
    window.SetBackground(background);
    window.Place(gauge.get(), 30, 40);
    window.Render({});
    const SurfacePtr picture = window.Picture();
    int wrong = 0;
    for (int y = 40; y < 40 + gauge->height(); ++y)
      for (int x = 30; x < 30 + gauge->width(); ++x)
        if (PixelAt(picture.get(), x, y) != Opaque(c.expected)) ++wrong;
    EXPECT_EQ(wrong, 0) << "Wiskey base with draw flags " << c.flags;
  }
}

TEST(RenderHidden, HidesOnlyTheElementThatCarriesTheFlag) {
  TestModule secondary("Vantor3");
  const Image to = *secondary.module().Bitmap(276);
  const Image from = *secondary.module().Bitmap(277);
  struct Case {
    uint32_t parent_flags, child_flags;
    bool parent_drawn, child_drawn;
  };
  for (const Case& c : {Case{0, 0, true, true}, Case{drawflags::kHidden, 0, false, true}, Case{0, drawflags::kHidden, true, false}}) {
    Element child = Picture(277, 60, 10, c.child_flags);
    Element* parent_children[] = {&child, nullptr};
    Element parent = Picture(276, 10, 10, c.parent_flags, parent_children);
    Element* base_children[] = {&parent, nullptr};
    Element base = Picture(288, 0, 0, drawflags::kBlackTransparent, base_children);  // all black: nothing of its own
    Fixture fixture(secondary, &base);
    SurfacePtr drawn = Draw(*fixture.Updated());
    auto shows = [&](const Image& picture, int at_x, int at_y) {
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          if (PixelAt(drawn.get(), at_x + x, at_y + y) != Opaque(picture.at(x, y))) return false;
      return true;
    };
    auto empty = [&](const Image& picture, int at_x, int at_y) {
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          if (PixelAt(drawn.get(), at_x + x, at_y + y) != 0) return false;
      return true;
    };
    EXPECT_TRUE(c.parent_drawn ? shows(to, 10, 10) : empty(to, 10, 10)) << "parent flags " << c.parent_flags;
    EXPECT_TRUE(c.child_drawn ? shows(from, 60, 10) : empty(from, 60, 10)) << "child flags " << c.child_flags;
  }
}

// ---------------------------------------------------------------------------
// Pictures seen through windows

// Pixels of a window area that break the window rule, for a picture
// shifted by (dx, dy) inside it: where the window is (1, 1, 1) the picture
// shows (black picture pixels under flag 0x1 show what lies below), other
// window colours are drawn themselves, and pure black shows what lies below.
int WindowRuleBreaks(cairo_surface_t* drawn, cairo_surface_t* below, Point32 at, const Image& picture,
                     const Image& window, int dx, int dy, bool keyed) {
  int breaks = 0;
  for (int y = 0; y < window.height; ++y) {
    for (int x = 0; x < window.width; ++x) {
      const uint32_t w = window.at(x, y) & 0xFFFFFF;
      const uint32_t under = PixelAt(below, at.x + x, at.y + y);
      uint32_t expected = Opaque(w);
      if (w == 0) {
        expected = under;
      } else if (w == 0x010101) {
        const int px = x - dx, py = y - dy;
        const bool inside = px >= 0 && py >= 0 && px < picture.width && py < picture.height;
        const uint32_t p = inside ? picture.at(px, py) & 0xFFFFFF : 0;
        expected = !inside || (keyed && p == 0) ? under : Opaque(p);
      }
      if (!Close(PixelAt(drawn, at.x + x, at.y + y), expected, 1)) ++breaks;
    }
  }
  return breaks;
}

TEST(RenderMovingImage, WindowBlackHidesNearBlackShowsOtherColoursLieOver) {
  // The VOR card and its window, as a moving image: the window has all
  // three kinds of pixel.
  TestModule secondary("Vantor3");
  const Image card = *secondary.module().Bitmap(280);
  const Image window = *secondary.module().Bitmap(281);
  int black = 0, see_through = 0, marks = 0;
  for (uint32_t p : window.pixels) (p == 0 ? black : p == 0x010101 ? see_through : marks) += 1;
  ASSERT_GT(black, 1000);
  ASSERT_GT(see_through, 1000);
  ASSERT_GT(marks, 1000);

  for (uint32_t flags : {0x0u, 0x1u}) {
    MovingImageElement moving{};
    moving.base = Picture(280, 18, 16, flags);
    moving.base.kind = kMovingImage;
    Element* children[] = {&moving.base, nullptr};
    Element face = Picture(272, 0, 0, 0x0, children);
    Fixture with(secondary, &face);
    Element bare_face = Picture(272, 0, 0, 0x0);
    Fixture without(secondary, &bare_face);
    SurfacePtr drawn = Draw(*with.Updated());
    SurfacePtr below = Draw(*without.Updated());
    EXPECT_EQ(WindowRuleBreaks(drawn.get(), below.get(), {18, 16}, card, window, 0, 0, flags & 0x1), 0)
        << "moving image with draw flags " << flags;
  }
}

TEST(RenderMovingImage, CompassShowsTheCardColumnsOfItsHeadingUnderTheLubberLine) {
  TestModule main("Vantor2");
  auto* card = main.As<MovingImageElement>("Wiskey", {0});
  const Image strip = *main.module().Bitmap(card->base.bitmap_id);
  const Image window = *main.module().Bitmap(card->base.bitmap_id + 1);
  struct Case {
    double heading;
    int card_column_at_window_left;  // 1.6 card pixels per degree of 360 - heading
  };
  for (const Case& c : {Case{0, 576}, Case{90, 432}, Case{45, 504}, Case{180, 288}}) {
    main.sink().vars.Set(card->x_var.id, c.heading);
    auto gauge = main.NewInstance("Wiskey");
    main.Update(*gauge);
    SurfacePtr drawn = Draw(*gauge);
    SurfacePtr nothing(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gauge->width(), gauge->height()));
    EXPECT_EQ(WindowRuleBreaks(drawn.get(), nothing.get(), card->base.position, strip, window,
                               -c.card_column_at_window_left, 0, true),
              0)
        << "Wiskey at heading " << c.heading;
  }
}

TEST(RenderMovingImage, DrumShowsTheDigitItsValueSelects) {
  TestModule radios("Radios");
  radios.sink().vars.DeclareForm(tokenvar::kTransponderCode, VarForm::U32);
  const Image strip = *radios.module().Bitmap(289);
  const Image window = *radios.module().Bitmap(290);
  constexpr int kDigitStep = 23;  // strip rows from one digit to the next
  // Each digit must look different in the window, or the probe proves nothing.
  for (int d = 0; d < 9; ++d) {
    int differing = 0;
    for (int y = 0; y < window.height; ++y)
      for (int x = 0; x < window.width; ++x)
        if (strip.at(x, y + d * kDigitStep) != strip.at(x, y + (d + 1) * kDigitStep)) ++differing;
    ASSERT_GT(differing, 20) << "digits " << d << " and " << d + 1 << " of the drum strip";
  }

  const std::vector<std::vector<int>> drums = {{0}, {0, 0}, {0, 0, 0}, {0, 0, 0, 0}};  // units .. thousands
  for (uint32_t code : {0x1200u, 0x7777u, 0x1207u, 0x9380u, 0x0000u}) {
    radios.sink().vars.Set(tokenvar::kTransponderCode, code);
    auto gauge = radios.NewInstance("RadioTrans");
    radios.Update(*gauge);
    SurfacePtr drawn = Draw(*gauge);
    SurfacePtr nothing(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, gauge->width(), gauge->height()));
    for (size_t n = 0; n < drums.size(); ++n) {
      const Element& drum = *radios.ElementAt("RadioTrans", drums[n]);
      const int digit = (code >> (4 * n)) & 0xF;
      EXPECT_EQ(WindowRuleBreaks(drawn.get(), nothing.get(), drum.position, strip, window, 0, -digit * kDigitStep,
                                 true),
                0)
          << "transponder code " << std::hex << code << ", drum " << std::dec << n << " should show " << digit;
    }
  }
}

// ---------------------------------------------------------------------------
// Sprites

// The VOR2 OBS card alone: its real record over the all-black base.
struct ObsCardAlone {
  TestModule module{"Vantor3"};
  SpriteElement card = *module.As<SpriteElement>("Vor2rpm", {0, 0, 0, 0});
  Element* children[2] = {&card.base, nullptr};
  Element base = *module.ElementAt("Vor2rpm", {});
  Fixture fixture{module, &base};

  ObsCardAlone() {
    card.base.children = nullptr;
    base.children = children;
  }
};

TEST(RenderSprite, TurnsTheTextureCounterClockwiseAboutTheTextureCentre) {
  ObsCardAlone t;
  const SpriteElement& card = t.card;
  ASSERT_EQ(card.base.kind, kSprite);
  ASSERT_EQ(card.rotation_scale, 1.0);
  const Image texture = *t.module.module().Bitmap(card.base.bitmap_id);
  const Image window = *t.module.module().Bitmap(card.base.bitmap_id + 1);
  const double scale = card.texture_scale_x;

  // Where the centre of texel (tx, ty) lands with the card turned by r.
  auto landing = [&](int tx, int ty, double r) {
    const double x = (tx + 0.5 - texture.width / 2.0) * scale, y = (ty + 0.5 - texture.height / 2.0) * scale;
    const double a = r * kRadians;
    return Point32{static_cast<int>(std::floor(card.base.pivot.x + 0.5 + x * std::cos(a) + y * std::sin(a))),
                   static_cast<int>(std::floor(card.base.pivot.y + 0.5 - x * std::sin(a) + y * std::cos(a)))};
  };
  auto block = [&](int tx, int ty, bool (*test)(uint32_t)) {
    for (int y = ty - 1; y <= ty + 1; ++y)
      for (int x = tx - 1; x <= tx + 1; ++x)
        if (x < 0 || y < 0 || x >= texture.width || y >= texture.height || !test(Opaque(texture.at(x, y))))
          return false;
    return true;
  };
  auto seen = [&](Point32 p) {
    const int x = p.x - card.base.position.x, y = p.y - card.base.position.y;
    return x >= 0 && y >= 0 && x < window.width && y < window.height && window.at(x, y) == 0x010101;
  };
  // A bright mark of the card whose opposite point is dark, both seen
  // through the window in every quarter turn.
  int tx = -1, ty = -1;
  for (int y = 1; y < texture.height - 1 && tx < 0; ++y) {
    for (int x = 1; x < texture.width - 1 && tx < 0; ++x) {
      if (!block(x, y, Bright) || !block(texture.width - 1 - x, texture.height - 1 - y, Dark)) continue;
      bool visible = true;
      for (double r : {0, 90, 180, 270}) visible = visible && seen(landing(x, y, r));
      if (visible) tx = x, ty = y;
    }
  }
  ASSERT_GE(tx, 0) << "no bright mark with a dark opposite on the OBS card";

  for (double obs : {0.0, 90.0, 180.0, -90.0, 450.0}) {
    t.module.sink().vars.Set(card.rotation_var.id, obs);
    SurfacePtr drawn = Draw(*t.fixture.Updated());
    const Point32 there = landing(tx, ty, obs), opposite = landing(tx, ty, obs + 180);
    EXPECT_TRUE(Bright(PixelAt(drawn.get(), there.x, there.y)))
        << "OBS " << obs << ": texel (" << tx << ", " << ty << ") should be at (" << there.x << ", " << there.y << ")";
    EXPECT_TRUE(Dark(PixelAt(drawn.get(), opposite.x, opposite.y))) << "OBS " << obs;
  }
}

// The deviation bar of the HSI turns with the course and slides toward the
// side the course lies on, as the VOR needle swings.
TEST(RenderSprite, HsiDeviationBarSlidesAcrossItsOwnTurnedAxis) {
  TestModule hsi("Vantorhsi");
  auto* bar = hsi.As<SpriteElement>("hsi", {0, 0, 0, 0, 0, 0});
  ASSERT_EQ(bar->base.kind, kSprite);
  const Point32 centre = bar->base.pivot;
  auto yellow = [](uint32_t p) {
    return Channel(p, 16) > 180 && Channel(p, 8) > 150 && Channel(p, 8) < 220 && Channel(p, 0) < 100;
  };
  struct Case {
    double course, cdi;
    bool across_x;  // the bar is vertical and is found along a row; else along a column
    double shift;   // from the centre, pixels, toward +x or +y
  };
  const double full = 63 * 0.632813;
  for (const Case& c : {Case{0, 63, true, full}, Case{0, -63, true, -full}, Case{0, 0, true, 0},
                        Case{90, 63, false, full}, Case{90, -63, false, -full}}) {
    hsi.sink().vars.Set(tokenvar::kGyroHeading, 0);  // heading
    hsi.sink().vars.Set(bar->rotation_var.id, c.course);
    hsi.sink().vars.Set(bar->x_var.id, c.cdi);
    auto gauge = hsi.NewInstance("hsi");
    hsi.Update(*gauge);
    SurfacePtr drawn = Draw(*gauge);
    // Probe 30 pixels below or left of the centre, clear of the aircraft
    // symbol and of the NAV flag (upper right while its variable is 0).
    double sum = 0;
    int count = 0;
    for (int d = -80; d <= 80; ++d) {
      const int x = c.across_x ? centre.x + d : centre.x - 30, y = c.across_x ? centre.y + 30 : centre.y + d;
      if (yellow(PixelAt(drawn.get(), x, y))) sum += d, ++count;
    }
    ASSERT_GT(count, 0) << "no deviation bar at course " << c.course << ", CDI " << c.cdi;
    EXPECT_NEAR(sum / count, c.shift, 3.0) << "course " << c.course << ", CDI " << c.cdi;
  }
}

// ---------------------------------------------------------------------------
// Sliders and icons

TEST(RenderSlider, GlideslopePointerMovesFiftyPixelsPerUnit) {
  TestModule hsi("Vantorhsi");
  auto* pointer = hsi.As<SliderElement>("hsi", {0, 0, 0, 0, 0, 0, 0});
  ASSERT_EQ(pointer->base.kind, kSlider);
  const Image picture = *hsi.module().Bitmap(pointer->base.bitmap_id);
  struct Case {
    double glideslope;
    int drop;
  };
  for (const Case& c : {Case{0, 0}, Case{0.5, 25}, Case{1, 50}, Case{1.7, 50}, Case{-1, -50}, Case{-2, -50}}) {
    hsi.sink().vars.Set(pointer->y_var.id, c.glideslope);
    hsi.sink().vars.Set(tokenvar::kHsiGlideslopeValid, 1);  // the GS flag hidden: it lies over the pointer's track
    auto gauge = hsi.NewInstance("hsi");
    hsi.Update(*gauge);
    SurfacePtr drawn = Draw(*gauge);
    int wrong = 0, probed = 0;
    for (int y = 0; y < picture.height; ++y) {
      for (int x = 0; x < picture.width; ++x) {
        if ((picture.at(x, y) & 0xFFFFFF) == 0) continue;  // black is left out (flag 0x1)
        ++probed;
        const uint32_t p = PixelAt(drawn.get(), pointer->base.position.x + x, pointer->base.position.y + c.drop + y);
        if (!Close(p, Opaque(picture.at(x, y)), 1)) ++wrong;
      }
    }
    ASSERT_GT(probed, 20);
    EXPECT_EQ(wrong, 0) << "glideslope " << c.glideslope << " should put the pointer " << c.drop << " px down";
  }
}

TEST(RenderIcon, ShowsTheFrameItsValueSelectsAndNothingForMinusOne) {
  TestModule radios("Radios");
  const std::vector<int> path = {0};  // the marker lamps
  auto* lamps = radios.As<IconElement>("RadioAudio", path);
  ASSERT_EQ(lamps->base.kind, kIcon);
  ASSERT_EQ(lamps->frames, 3u);
  auto drawn_at = [&](double marker) {
    radios.sink().vars.Set(lamps->var.id, marker);
    auto gauge = radios.NewInstance("RadioAudio");
    radios.Update(*gauge);
    return Draw(*gauge);
  };
  SurfacePtr dark = drawn_at(0);
  struct Case {
    double marker;
    int frame;  // -1: none
  };
  for (const Case& c : {Case{0, -1}, Case{1, 0}, Case{2, 1}, Case{3, 2}}) {
    SurfacePtr drawn = drawn_at(c.marker);
    const Image frame0 = *radios.module().Bitmap(lamps->base.bitmap_id);
    const std::optional<Image> lit = c.frame >= 0 ? radios.module().Bitmap(lamps->base.bitmap_id + c.frame) : std::nullopt;
    int wrong = 0;
    for (int y = 0; y < frame0.height; ++y) {
      for (int x = 0; x < frame0.width; ++x) {
        const int gx = lamps->base.position.x + x, gy = lamps->base.position.y + y;
        uint32_t expected = PixelAt(dark.get(), gx, gy);
        if (lit) {
          const uint32_t p = lit->at(x, y) & 0xFFFFFF;
          if (p != 0) expected = Opaque(p);
        }
        if (!Close(PixelAt(drawn.get(), gx, gy), expected, 1)) ++wrong;
      }
    }
    EXPECT_EQ(wrong, 0) << "marker " << c.marker << " should show frame " << c.frame;
  }
}

// ---------------------------------------------------------------------------
// Strings

TEST(RenderText, QuartzIsASegmentDisplayWithLettersWhereTheTextHasThem) {
  struct Case {
    const char* face;
    const char* text;
    const char* family;
  };
  for (const Case& c : {Case{"Quartz", "123.45", "DSEG7 Classic"}, Case{"Quartz", " 12.9 NM", "DSEG14 Classic"},
                        Case{"Quartz", "ALT 05000", "DSEG14 Classic"}, Case{"Quartz", "----", "DSEG7 Classic"},
                        Case{"Quartz", "", "DSEG7 Classic"}, Case{"DejaVu Sans", "HDG", "DejaVu Sans"}})
    EXPECT_EQ(FontFamilyFor(c.face, c.text), c.family) << c.face << " \"" << c.text << "\"";
}

// The COM string of RadioComNav1, alone over the radio's face.
struct ComStringAlone {
  TestModule module{"Radios"};
  StringElement com = *module.As<StringElement>("RadioComNav1", {0});
  Element* children[2] = {&com.base, nullptr};
  Element face = *module.ElementAt("RadioComNav1", {});
  Element bare_face = *module.ElementAt("RadioComNav1", {});
  Fixture with{module, &face};
  Fixture without{module, &bare_face};

  ComStringAlone() {
    module.sink().vars.DeclareForm(com.vars[0].id, VarForm::U32);
    com.base.children = nullptr;
    face.children = children;
    bare_face.children = nullptr;
  }
};

TEST(RenderText, TextIsDrawnInsideItsBoxAndNothingOutsideIt) {
  ComStringAlone t;
  const StringElement& s = t.com;
  ASSERT_EQ(s.base.kind, kString);
  const int x0 = s.base.position.x, y0 = s.base.position.y;
  const int x1 = x0 + static_cast<int>(s.box_width), y1 = y0 + static_cast<int>(s.box_height);
  for (uint32_t frequency : {0x2345u, 0x1800u, 0x0800u, 0x9999u}) {
    t.module.sink().vars.Set(s.vars[0].id, frequency);
    SurfacePtr drawn = Draw(*t.with.Updated());
    SurfacePtr face = Draw(*t.without.Updated());
    int ink_x0 = 1 << 20, ink_y0 = 1 << 20, ink_x1 = -1, ink_y1 = -1;
    for (int y = 0; y < cairo_image_surface_get_height(drawn.get()); ++y) {
      for (int x = 0; x < cairo_image_surface_get_width(drawn.get()); ++x) {
        if (PixelAt(drawn.get(), x, y) == PixelAt(face.get(), x, y)) continue;
        ink_x0 = std::min(ink_x0, x), ink_y0 = std::min(ink_y0, y);
        ink_x1 = std::max(ink_x1, x), ink_y1 = std::max(ink_y1, y);
      }
    }
    ASSERT_GE(ink_x1, 0) << "no text drawn for " << std::hex << frequency;
    // Inside with a margin: the text fits, it is not cut off at the box.
    EXPECT_GE(ink_x0, x0 + 2) << std::hex << frequency;
    EXPECT_GE(ink_y0, y0 + 2) << std::hex << frequency;
    EXPECT_LE(ink_x1, x1 - 3) << std::hex << frequency;
    EXPECT_LE(ink_y1, y1 - 3) << std::hex << frequency;
    // Centred on one line, and large enough to read.
    EXPECT_NEAR((ink_y0 + ink_y1 + 1) / 2.0, (y0 + y1) / 2.0, 2.0) << std::hex << frequency;
    EXPECT_GE(ink_y1 - ink_y0 + 1, static_cast<int>(s.box_height) / 2) << std::hex << frequency;
  }
}

TEST(RenderText, HighlightedCharactersTakeTheHighlightColourWhileTheirSelectionIsActive) {
  ComStringAlone t;
  const StringElement& s = t.com;
  t.module.sink().vars.Set(s.vars[0].id, 0x2345);  // "123.45"
  auto white = [](uint32_t p) { return Channel(p, 16) > 200 && Channel(p, 8) > 200 && Channel(p, 0) > 200; };
  auto text_colour = [](uint32_t p) {  // 0x0060D0: red 208, green 96, blue 0
    return Channel(p, 16) > 150 && Channel(p, 8) > 50 && Channel(p, 8) < 140 && Channel(p, 0) < 60;
  };
  // Colours of the text's columns from left to right, runs collapsed: W
  // highlight, O text colour. The point (character 3) is in no range.
  auto runs = [&](cairo_surface_t* drawn) {
    std::string seen;
    for (int x = s.base.position.x; x < s.base.position.x + static_cast<int>(s.box_width); ++x) {
      bool w = false, o = false;
      for (int y = s.base.position.y; y < s.base.position.y + static_cast<int>(s.box_height); ++y) {
        const uint32_t p = PixelAt(drawn, x, y);
        w = w || white(p);
        o = o || text_colour(p);
      }
      if (w == o) continue;  // no ink, or a column where both meet
      const char c = w ? 'W' : 'O';
      if (seen.empty() || seen.back() != c) seen += c;
    }
    return seen;
  };
  struct Case {
    std::set<int> active;
    const char* runs;
  };
  for (const Case& c : {Case{{}, "O"}, Case{{4}, "WO"}, Case{{5}, "OW"}, Case{{4, 5}, "WOW"}, Case{{1}, "O"},
                        Case{{2, 3, 6}, "O"}}) {
    RenderOptions options;
    options.active_selections = c.active;
    SurfacePtr drawn = Draw(*t.with.Updated(), options);
    EXPECT_EQ(runs(drawn.get()), c.runs) << "COM 123.45 with selections " << ::testing::PrintToString(c.active);
  }
}

// ---------------------------------------------------------------------------
// Failures and light

TEST(RenderFailure, CoveredElementsLieUnderADarkCover) {
  TestModule radios("Radios");
  radios.sink().vars.DeclareForm(tokenvar::kCom1ActiveFrequency, VarForm::U32);
  radios.sink().vars.Set(tokenvar::kCom1ActiveFrequency, 0x2345);
  auto gauge = radios.NewInstance("RadioComNav1");
  radios.Update(*gauge);
  SurfacePtr normal = Draw(*gauge);
  FailureSet power;
  power.Set(20, true);  // action 3 on both frequency strings
  radios.Update(*gauge, power);
  SurfacePtr failed = Draw(*gauge);
  auto* com = radios.As<StringElement>("RadioComNav1", {0});
  auto* nav = radios.As<StringElement>("RadioComNav1", {1});
  auto in = [](const StringElement* s, int x, int y) {
    return x >= s->base.position.x && y >= s->base.position.y && x < s->base.position.x + int(s->box_width) &&
           y < s->base.position.y + int(s->box_height);
  };
  int uncovered = 0;
  for (const StringElement* s : {com, nav})
    for (int y = s->base.position.y; y < s->base.position.y + int(s->box_height); ++y)
      for (int x = s->base.position.x; x < s->base.position.x + int(s->box_width); ++x)
        if (PixelAt(failed.get(), x, y) != Opaque(0x141414)) ++uncovered;
  EXPECT_EQ(uncovered, 0);
  EXPECT_EQ(DifferencesWhere(normal.get(), failed.get(), [&](int x, int y) { return !in(com, x, y) && !in(nav, x, y); }),
            0)
      << "the cover reaches outside the strings' boxes";
}

TEST(RenderLight, EachDrawFlagTakesItsLightByDayAndNight) {
  TestModule secondary("Vantor3");
  const Image picture = *secondary.module().Bitmap(276);  // the TO frame: white and grey
  using namespace drawflags;
  const uint32_t flags[] = {0x0, kFloodLit, kSelfLuminous, kInstrumentLit, kInstrumentDial, kInstrumentLit | kFloodLit | kSelfLuminous};
  Element copies[6];
  Element* children[7] = {};
  for (int i = 0; i < 6; ++i) {
    copies[i] = Picture(276, 40 * i, 0, flags[i]);
    children[i] = &copies[i];
  }
  Element base = Picture(288, 0, 0, kBlackTransparent, children);
  Fixture fixture(secondary, &base);
  auto gauge = fixture.Updated();

  struct Case {
    bool night, lights;
    Light expected[6];
  };
  const Light F = Light::Full, A = Light::Ambient, L = Light::Flood, I = Light::Instrument;
  for (const Case& c : {Case{false, false, {F, F, F, F, F, F}}, Case{false, true, {F, F, F, F, F, F}},
                        Case{true, false, {A, A, F, A, A, F}}, Case{true, true, {A, L, F, I, I, F}}}) {
    RenderOptions options;
    options.night = c.night;
    options.panel_lights = c.lights;
    SurfacePtr drawn = Draw(*gauge, options);
    for (int i = 0; i < 6; ++i) {
      EXPECT_EQ(LightFor(flags[i], options), c.expected[i]) << "flags " << std::hex << flags[i];
      int wrong = 0;
      for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
          if (PixelAt(drawn.get(), 40 * i + x, y) != Opaque(Lit(picture.at(x, y) & 0xFFFFFF, c.expected[i]))) ++wrong;
      EXPECT_EQ(wrong, 0) << "flags " << std::hex << flags[i] << (c.night ? " at night" : " by day")
                          << (c.lights ? ", panel lights on" : "");
    }
  }
  // Night is darker than day; the instruments' lamps are brighter than the flood light.
  EXPECT_LT(Lit(0xFFFFFF, A) & 0xFF, Lit(0xFFFFFF, L) & 0xFF);
  EXPECT_LT((Lit(0xFFFFFF, L) >> 8) & 0xFF, (Lit(0xFFFFFF, I) >> 8) & 0xFF);
}

// Pictures are lit through tables: each must give what Lit gives, for
// every level of every channel, and keep the alpha byte.
TEST(RenderLight, LightTablesGiveWhatLitGives) {
  for (const Light light : {Light::Full, Light::Ambient, Light::Flood, Light::Instrument}) {
    const LightTable& table = LightTable::Of(light);
    int wrong = 0;
    for (uint32_t c = 0; c < 256; ++c) {
      // Each channel at c, beside the others at levels that run the other way.
      const uint32_t rgb = c << 16 | (255 - c) << 8 | (c * 7 & 0xFF);
      if (table(0x80000000 | rgb) != (0x80000000 | Lit(rgb, light))) ++wrong;
      if (table(c) != Lit(c, light) || table(c << 8) != Lit(c << 8, light) || table(c << 16) != Lit(c << 16, light)) ++wrong;
    }
    EXPECT_EQ(wrong, 0) << "light " << static_cast<int>(light);
  }
}

TEST(RenderLight, AFaceWithoutALampOfItsOwnIsLitByTheLampsOfItsParts) {
  // The switch panel's placards and the air temperature dial carry no lamp
  // flag, but the rockers and the needle on them do: at night the lights
  // that reach the parts reach the face under them. A face with a lamp of
  // its own keeps it.
  const Light F = Light::Flood, I = Light::Instrument, A = Light::Ambient;
  const struct {
    const char* module;
    const char* gauge;
    Light lit;  // at night with the panel lights on; off, every face is in the night ambient
  } cases[] = {
      {"Vantor2", "Switch", F}, {"Vantor2", "TempAir", F}, {"Vantor2", "Amps", I}, {"Radios", "RadioComNav1", F},
  };
  for (const auto& c : cases) {
    TestModule module(c.module);
    auto gauge = module.NewInstance(c.gauge);
    module.Update(*gauge);
    const Image face = *module.module().Bitmap(module.ElementAt(c.gauge, {})->bitmap_id);
    RenderOptions lit, dark;
    lit.night = dark.night = true;
    lit.panel_lights = true;
    SurfacePtr day = Draw(*gauge), at_night_lit = Draw(*gauge, lit), at_night_dark = Draw(*gauge, dark);
    // Where the day picture shows the face itself all round a pixel, no
    // part lies over it, not even a needle's soft edge.
    auto bare = [&](int x, int y) {
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int u = std::clamp(x + dx, 0, face.width - 1), v = std::clamp(y + dy, 0, face.height - 1);
          if (PixelAt(day.get(), u, v) != Opaque(face.at(u, v) & 0xFFFFFF)) return false;
        }
      return true;
    };
    int face_pixels = 0, wrong_lit = 0, wrong_dark = 0;
    for (int y = 0; y < face.height; ++y)
      for (int x = 0; x < face.width; ++x) {
        const uint32_t rgb = face.at(x, y) & 0xFFFFFF;
        if (rgb == 0 || !bare(x, y)) continue;
        ++face_pixels;
        if (PixelAt(at_night_lit.get(), x, y) != Opaque(Lit(rgb, c.lit))) ++wrong_lit;
        if (PixelAt(at_night_dark.get(), x, y) != Opaque(Lit(rgb, A))) ++wrong_dark;
      }
    EXPECT_GT(face_pixels, face.width * face.height / 10) << c.gauge << ": too little of the face shows to judge";
    EXPECT_EQ(wrong_lit, 0) << c.gauge << ": face pixels not in its parts' light with the panel lights on";
    EXPECT_EQ(wrong_dark, 0) << c.gauge << ": face pixels not in the night ambient with the panel lights off";
  }
}

TEST(RenderLight, FaceFlagsTakeOnlyThePartsLamps) {
  using namespace drawflags;
  const struct {
    uint32_t face, parts, expected;
  } cases[] = {
      {kBlackTransparent, kPanelPart, kPanelPart},                // the switch panel under its flood-lit rockers
      {kBlackTransparent, kInstrumentPart, kInstrumentPart},      // instrument lamps and flood light: both, the lamps win in LightFor
      {kBlackTransparent, kLitDisplay, kPanelPart},               // a display's own glow lights nothing round it
      {kBlackTransparent, kBlackTransparent, kBlackTransparent},  // no lamp anywhere
      {kInstrumentFace, kPanelPart, kInstrumentFace},             // a face with its own lamps keeps them
      {kPanelPart, kInstrumentPart, kPanelPart},                  // and so does a flood-lit one
      {0x0, 0x80000000 | kFloodLit, kFloodLit},                   // other bits of the parts are not taken
  };
  for (const auto& c : cases)
    EXPECT_EQ(FaceDrawFlags(c.face, c.parts), c.expected) << std::hex << "face 0x" << c.face << ", parts 0x" << c.parts;
}

TEST(RenderSmoothing, PicturesWithFlag80KeepTheirAverageBrightnessWhenDrawnSmall) {
  // The compass card's ticks are a pixel or two wide every 8 pixels: the
  // kind of detail that resampling from four pixels loses or exaggerates.
  TestModule main("Vantor2");
  const Image card = *main.module().Bitmap(273);
  auto brightness = [](uint32_t rgb) { return Channel(rgb, 16) + Channel(rgb, 8) + Channel(rgb, 0); };
  double original = 0;
  for (uint32_t p : card.pixels) original += brightness(p);
  original /= card.pixels.size();

  std::vector<uint32_t> drawn_pixels[2];
  for (int smooth = 0; smooth < 2; ++smooth) {
    Element strip = Picture(273, 0, 0, smooth ? drawflags::kSmooth : 0x0);
    Fixture fixture(main, &strip);
    auto gauge = fixture.Updated();
    WindowCanvas window(card.width / 4, card.height / 4);
    window.Place(gauge.get(), 0, 0, card.width / 4.0, card.height / 4.0);
    window.Render({});
    const SurfacePtr picture = window.Picture();
    double sum = 0;
    for (int y = 0; y < window.height(); ++y)
      for (int x = 0; x < window.width(); ++x) {
        drawn_pixels[smooth].push_back(PixelAt(picture.get(), x, y));
        sum += brightness(PixelAt(picture.get(), x, y));
      }
    if (smooth) EXPECT_NEAR(sum / (window.width() * window.height()), original, original * 0.03);
  }
  EXPECT_NE(drawn_pixels[0], drawn_pixels[1]) << "draw flag 0x80 changes nothing";
}

// ---------------------------------------------------------------------------
// Pictures kept up to date

// A picture of a gauge at a placed size, drawn afresh from its last update.
SurfacePtr Fresh(const std::shared_ptr<GaugeRenderer>& renderer, const GaugeInstance& gauge, int width, int height,
                 const RenderOptions& options) {
  GaugePicture picture(renderer, &gauge, width, height);
  picture.Update(options);
  SurfacePtr copy = NewImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  ContextPtr context = DrawOn(copy.get());
  cairo_set_operator(context.get(), CAIRO_OPERATOR_SOURCE);
  cairo_set_source_surface(context.get(), picture.surface(), 0, 0);
  cairo_paint(context.get());
  context.reset();
  cairo_surface_flush(copy.get());
  return copy;
}

// Cairo hands Pixman a turned picture's transform as a whole-pixel offset
// and a remainder taken about the middle of the area being drawn, so a
// needle or card redrawn in part rounds a few of its pixels differently
// from the same needle drawn whole: by a step or two out of 255.
constexpr int kRoundingSteps = 2;

// Pixels that differ by more than rounding in some channel.
int Differences(cairo_surface_t* a, cairo_surface_t* b) {
  int differences = 0;
  for (int y = 0; y < cairo_image_surface_get_height(a); ++y)
    for (int x = 0; x < cairo_image_surface_get_width(a); ++x)
      if (!Close(PixelAt(a, x, y), PixelAt(b, x, y), kRoundingSteps)) ++differences;
  return differences;
}

TEST(RenderKeptPicture, StepByStepShowsWhatAFreshDrawingOfTheSameStateShows) {
  struct Setting {
    uint32_t var;
    double value;
  };
  struct Step {
    std::vector<Setting> settings;
    std::set<int> selections;  // the gauge's own highlights
  };
  struct Case {
    const char* module;
    const char* gauge;
    std::vector<Setting> start;
    std::vector<Step> steps;
  };
  using namespace tokenvar;
  const std::vector<Case> cases = {
      {"Vantorhsi", "hsi", {{kGyroHeading, 90}, {kHsiGlideslopeValid, 1}},
       {{{{kGyroHeading, 93}}},                      // the card turns a little
        {{{kHsiCourse, 40}}},                        // course pointer
        {{{kHsiHeadingBug, 120}, {kNav1CdiDeviation, 30}}},
        {{{kHsiGlideslopeDeviation, 0.4}}},          // glideslope pointer slides
        {{{kHsiGlideslopeValid, 0}}}}},              // the glideslope flag drops into view
      {"Vantor3", "Vor2rpm", {},
       {{{{kNav2Obs, 30}}},                          // VOR card
        {{{kNav2CdiDeviation, -40}, {kNav2ToFrom, 1}}},
        {{{kNav2Obs, 32}}}}},
      {"Vantor3", "Egt", {{kExhaustGasTemperature, 1500}}, {{{{kExhaustGasTemperature, 1560}}}}},
      {"Vantor2", "Warning", {}, {{{{kLowVoltageWarning, 1}}}, {{{kLowVacuumWarning, 1}}}}},  // lamps light
      {"Vantor2", "Wiskey", {{kMagneticCompassHeading, 100}}, {{{{kMagneticCompassHeading, 104}}}}},
      {"Vantor2", "EngineL", {{kOilTemperature, 600}}, {{{{kOilTemperature, 640}}}}},
      {"Radios", "RadioComNav1", {{kCom1ActiveFrequency, 0x1800}},
       {{{{kCom1ActiveFrequency, 0x1805}}},          // one digit
        {{}, {4}}}},                                 // its selection lights
      {"Radios", "RadioTrans", {{kTransponderCode, 0x1200}}, {{{{kTransponderCode, 0x1201}}}}},
  };
  for (const Case& c : cases) {
    for (double scale : {1.0, 0.5, 2.0}) {
      TestModule module(c.module);
      for (uint32_t id : {kTransponderCode, kAdfFrequency, kCom1ActiveFrequency, kNav1ActiveFrequency})
        module.sink().vars.DeclareForm(id, VarForm::U32);
      for (const Setting& s : c.start) module.sink().vars.Set(s.var, s.value);
      auto gauge = module.NewInstance(c.gauge);
      module.Update(*gauge);
      const int width = int(std::lround(gauge->width() * scale)), height = int(std::lround(gauge->height() * scale));
      auto renderer = std::make_shared<GaugeRenderer>();
      GaugePicture kept(renderer, gauge.get(), width, height);
      EXPECT_EQ(kept.Update({}), (Rect{0, 0, width, height})) << c.gauge << " x" << scale;
      for (size_t i = 0; i < c.steps.size(); ++i) {
        const Step& step = c.steps[i];
        for (const Setting& s : step.settings) module.sink().vars.Set(s.var, s.value);
        module.Update(*gauge);
        RenderOptions options;
        options.active_selections = step.selections;
        EXPECT_FALSE(kept.Update(options).empty()) << c.gauge << " x" << scale << " step " << i << " shows no change";
        SurfacePtr fresh = Fresh(renderer, *gauge, width, height, options);
        EXPECT_EQ(Differences(kept.surface(), fresh.get()), 0)
            << c.gauge << " x" << scale << " step " << i << ": kept picture differs from a fresh one";
      }
    }
  }
}

// The pictures a kept picture resamples belong to one light: after a
// change of light, and back, a move is drawn from the new light's pictures.
TEST(RenderKeptPicture, AMoveAfterAChangeOfLightShowsWhatAFreshDrawingShows) {
  using namespace tokenvar;
  TestModule module("Vantorhsi");
  module.sink().vars.Set(kGyroHeading, 90);
  auto gauge = module.NewInstance("hsi");
  module.Update(*gauge);
  auto renderer = std::make_shared<GaugeRenderer>();
  GaugePicture kept(renderer, gauge.get(), gauge->width(), gauge->height());
  kept.Update({});
  const struct {
    const char* light;
    RenderOptions options;
  } steps[] = {
      {"night", {.night = true}},
      {"night, panel lights", {.night = true, .panel_lights = true}},
      {"day", {}},
      {"night again", {.night = true}},  // from here on each light's still picture was kept
      {"night, panel lights again", {.night = true, .panel_lights = true}},
      {"day again", {}},
  };
  double heading = 90;
  for (const auto& step : steps) {
    EXPECT_FALSE(kept.Update(step.options).empty()) << step.light << ": the change of light is not drawn";
    module.sink().vars.Set(kGyroHeading, heading += 7);  // the card and the bug turn
    module.Update(*gauge);
    EXPECT_FALSE(kept.Update(step.options).empty()) << step.light << ": the turn is not drawn";
    SurfacePtr fresh = Fresh(renderer, *gauge, gauge->width(), gauge->height(), step.options);
    EXPECT_EQ(Differences(kept.surface(), fresh.get()), 0) << step.light << ": kept picture differs from a fresh one";
  }
}

TEST(RenderKeptPicture, AStillPictureThatDisappearsAndComesBackIsRedrawnAlone) {
  // Three pictures that never move: the lowest of them is drawn once with
  // the gauge's other still parts until it is hidden.
  TestModule secondary("Vantor3");
  Element top = Picture(277, 60, 10, 0);
  Element* middle_children[] = {&top, nullptr};
  Element middle = Picture(276, 10, 10, 0, middle_children);
  Element* base_children[] = {&middle, nullptr};
  Element base = Picture(288, 0, 0, drawflags::kBlackTransparent, base_children);
  Fixture fixture(secondary, &base);
  auto gauge = fixture.Updated();
  for (double scale : {1.0, 0.5, 2.0}) {
    const int width = int(std::lround(gauge->width() * scale)), height = int(std::lround(gauge->height() * scale));
    auto renderer = std::make_shared<GaugeRenderer>();
    GaugePicture kept(renderer, gauge.get(), width, height);
    kept.Update({});
    for (int step = 0; step < 2; ++step) {
      middle.draw_flags ^= drawflags::kHidden;
      secondary.Update(*gauge);
      const Rect changed = kept.Update({});
      EXPECT_FALSE(changed.empty()) << "x" << scale << " step " << step;
      EXPECT_NE(changed, (Rect{0, 0, width, height})) << "x" << scale << " step " << step << ": redrawn whole";
      SurfacePtr fresh = Fresh(renderer, *gauge, width, height, {});
      EXPECT_EQ(Differences(kept.surface(), fresh.get()), 0) << "x" << scale << " step " << step;
    }
  }
}

// A still picture kept for a light is of the elements as they were: one
// of them changed while another light was shown, coming back to that
// light draws it afresh.
TEST(RenderKeptPicture, AStillPictureKeptForALightIsDroppedWhenItsElementsChanged) {
  // Kept as the still picture of the base under a middle picture that
  // moves, or as the whole picture when nothing has moved.
  for (bool middle_moves : {true, false}) {
    const char* kind = middle_moves ? "the middle moves" : "nothing moves";
    TestModule secondary("Vantor3");
    Element top = Picture(277, 60, 10, 0);
    Element* middle_children[] = {&top, nullptr};
    Element middle = Picture(276, 10, 10, 0, middle_children);
    Element* base_children[] = {&middle, nullptr};
    Element base = Picture(288, 0, 0, drawflags::kBlackTransparent, base_children);
    Fixture fixture(secondary, &base);
    auto gauge = fixture.Updated();
    auto renderer = std::make_shared<GaugeRenderer>();
    GaugePicture kept(renderer, gauge.get(), gauge->width(), gauge->height());
    const RenderOptions day{}, night{.night = true};
    kept.Update(day);
    for (const RenderOptions& light : {day, night, day, night}) {
      if (middle_moves) {
        middle.draw_flags ^= drawflags::kHidden;
        secondary.Update(*gauge);
      }
      kept.Update(light);
      kept.Update(light);
    }
    const struct {
      const char* what;
      Element* changed;  // null: nothing changes at night
    } cases[] = {{"nothing changed", nullptr}, {"the base hidden at night", &base}, {"the base shown at night", &base}};
    for (const auto& c : cases) {
      if (c.changed) {
        c.changed->draw_flags ^= drawflags::kHidden;
        secondary.Update(*gauge);
        kept.Update(night);
      }
      EXPECT_FALSE(kept.Update(day).empty()) << kind << ", " << c.what;
      SurfacePtr fresh = Fresh(renderer, *gauge, gauge->width(), gauge->height(), day);
      EXPECT_EQ(Differences(kept.surface(), fresh.get()), 0) << kind << ", " << c.what << ": back by day";
      kept.Update(night);
      fresh = Fresh(renderer, *gauge, gauge->width(), gauge->height(), night);
      EXPECT_EQ(Differences(kept.surface(), fresh.get()), 0) << kind << ", " << c.what << ": back at night";
    }
  }
}

TEST(RenderKeptPicture, ANeedleIsRedrawnOnlyOnceItsTipHasMovedAQuarterPixel) {
  // The tachometer needle turned straight by its variable, in degrees.
  TachometerAlone t;
  t.needle.table = nullptr;
  t.needle.table_entries = 0;
  t.needle.value = nullptr;
  t.needle.max_degrees_per_update = 0;
  const Image picture = *t.module.module().Bitmap(t.needle.base.bitmap_id);
  double tip = 0;  // the picture's corner farthest from the pivot
  for (int u : {0, 1})
    for (int v : {0, 1})
      tip = std::max(tip, std::hypot(u * picture.width - (t.needle.base.pivot.x + 0.5),
                                     v * picture.height - (t.needle.base.pivot.y + 0.5)));
  // A picture drawn larger than its window for a high-density screen counts
  // the quarter in window pixels: at twice the window's size, half a pixel.
  const struct {
    double scale, window_scale;
    int every;  // steps of 0.12 picture pixels at the tip between redraws
  } cases[] = {{1, 1, 3}, {0.5, 1, 3}, {2, 1, 3}, {2, 2, 5}};
  for (const auto& c : cases) {
    const double scale = c.scale;
    double angle = 30;
    t.module.sink().vars.Set(t.needle.var.id, angle);
    auto gauge = t.fixture.Updated();
    const int width = int(std::lround(gauge->width() * scale)), height = int(std::lround(gauge->height() * scale));
    auto renderer = std::make_shared<GaugeRenderer>();
    GaugePicture kept(renderer, gauge.get(), width, height, c.window_scale);
    kept.Update({});
    for (int step = 1; step <= 10; ++step) {
      SurfacePtr before = Fresh(renderer, *gauge, width, height, {});
      ContextPtr copy = DrawOn(before.get());
      cairo_set_operator(copy.get(), CAIRO_OPERATOR_SOURCE);
      cairo_set_source_surface(copy.get(), kept.surface(), 0, 0);
      cairo_paint(copy.get());
      copy.reset();
      angle += 0.12 / (tip * scale) / kRadians;
      t.module.sink().vars.Set(t.needle.var.id, angle);
      t.module.Update(*gauge);
      const bool redrawn = !kept.Update({}).empty();
      EXPECT_EQ(redrawn, step % c.every == 0) << "x" << scale << " of a window drawn x" << c.window_scale << " step " << step;
      SurfacePtr expected = redrawn ? Fresh(renderer, *gauge, width, height, {}) : std::move(before);
      EXPECT_EQ(Differences(kept.surface(), expected.get()), 0) << "x" << scale << " step " << step;
    }
  }
}

// ---------------------------------------------------------------------------
// Robustness

TEST(RenderRobustness, ExtremeValuesLeaveTheDrawingIntact) {
  TestModule hsi("Vantorhsi");
  auto gauge = hsi.NewInstance("hsi");
  hsi.Update(*gauge);
  SurfacePtr normal = Draw(*gauge);
  // Kept up to date through every value, at a size that scales it.
  GaugePicture kept(std::make_shared<GaugeRenderer>(), gauge.get(), gauge->width() / 2, gauge->height() / 2);
  kept.Update({});
  const uint32_t kept_corner = PixelAt(kept.surface(), 2, 2);
  const double inf = std::numeric_limits<double>::infinity(), nan = std::nan("");
  for (uint32_t id : {0x54u, 0x356u, 0x357u, 0x28u, 0x352u, 0x6Bu, 0x2Du})
    for (double v : {1e300, -1e300, inf, -inf, nan}) {
      hsi.sink().vars.Set(id, v);
      hsi.Update(*gauge);
      SurfacePtr drawn = Draw(*gauge);  // expects Cairo's status to stay clean
      // The bezel's corner lies outside every moving part.
      EXPECT_EQ(PixelAt(drawn.get(), 5, 5), PixelAt(normal.get(), 5, 5)) << std::hex << id << " = " << v;
      const Rect changed = kept.Update({});
      EXPECT_EQ(changed.Intersect({0, 0, kept.width(), kept.height()}), changed) << std::hex << id << " = " << v;
      EXPECT_EQ(PixelAt(kept.surface(), 2, 2), kept_corner) << std::hex << id << " = " << v;
      hsi.sink().vars.Set(id, 0);
    }
}

}  // namespace
}  // namespace vantor

