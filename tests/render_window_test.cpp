// Windows: gauges placed and scaled on a window's canvas, the frames that
// redraw only what changed, and the PNG files they are written to.
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "render/gauge_renderer.h"
#include "render/pixel_changes.h"
#include "render/window_canvas.h"
#include "support/pixels.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor {
namespace {

using namespace test::pixels;
using test::TestModule;

TEST(RenderWindow, PlacesAndScalesAGaugeAndReportsItsRectangle) {
  TestModule radios("Radios");
  radios.sink().vars.DeclareForm(tokenvar::kTransponderCode, VarForm::U32);
  auto gauge = radios.NewInstance("RadioTrans");
  const int w = gauge->width(), h = gauge->height();
  const Rect whole{0, 0, 1000, 400};
  struct Case {
    double width, height;
    Rect expected;
  };
  for (const Case& c : {Case{0, 0, {10, 20, w, h}}, Case{w / 2.0, 0, {10, 20, int(std::lround(w / 2.0)), int(std::lround(h / 2.0))}},
                        Case{0, h * 2.0, {10, 20, w * 2, h * 2}}, Case{100, 50, {10, 20, 100, 50}}}) {
    radios.sink().vars.Set(tokenvar::kTransponderCode, 0x1200);
    radios.Update(*gauge);
    WindowCanvas window(whole.width, whole.height);
    window.Place(gauge.get(), 10, 20, c.width, c.height);
    EXPECT_EQ(window.Render({}), std::vector<Rect>{whole});
    radios.Update(*gauge);  // nothing changed
    EXPECT_TRUE(window.Render({}).empty()) << "placed " << c.width << " x " << c.height;
    radios.sink().vars.Set(tokenvar::kTransponderCode, 0x4321);
    radios.Update(*gauge);
    // Only the digits changed: one rectangle inside the placed one, not all of it.
    const std::vector<Rect> changed = window.Render({});
    ASSERT_EQ(changed.size(), 1u) << "placed " << c.width << " x " << c.height;
    EXPECT_FALSE(changed[0].empty()) << "placed " << c.width << " x " << c.height;
    EXPECT_EQ(changed[0].Intersect(c.expected), changed[0]) << "placed " << c.width << " x " << c.height;
    EXPECT_NE(changed[0], c.expected) << "placed " << c.width << " x " << c.height;

    int outside = 0, inside = 0;
    const SurfacePtr picture = window.Picture();
    for (int y = 0; y < whole.height; ++y) {
      for (int x = 0; x < whole.width; ++x) {
        if (Alpha(PixelAt(picture.get(), x, y)) == 0) continue;
        const bool in = x >= c.expected.x && y >= c.expected.y && x < c.expected.x + c.expected.width &&
                        y < c.expected.y + c.expected.height;
        ++(in ? inside : outside);
      }
    }
    EXPECT_EQ(outside, 0) << "placed " << c.width << " x " << c.height;
    EXPECT_GT(inside, c.expected.width * c.expected.height / 2) << "placed " << c.width << " x " << c.height;
  }
}

TEST(RenderWindow, IncrementalFramesRedrawOnlyChangedGaugesAndMatchAFullFrame) {
  TestModule radios("Radios");
  for (uint32_t id : {0x26u, 0x10u, 0x17u, 0x18u}) radios.sink().vars.DeclareForm(id, VarForm::U32);
  radios.sink().vars.Set(tokenvar::kTransponderCode, 0x1200);
  radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x0350);
  auto trans = radios.NewInstance("RadioTrans");
  auto adf = radios.NewInstance("RadioAdf");
  auto comnav = radios.NewInstance("RadioComNav1");
  std::vector<GaugeInstance*> gauges = {trans.get(), adf.get(), comnav.get()};
  auto update = [&] {
    for (GaugeInstance* g : gauges) radios.Update(*g);
  };
  Image ground{2, 2, {0x202830, 0x303840, 0x404850, 0x505860}};
  auto place = [&](WindowCanvas& w) {
    w.SetBackground(ground);
    w.Place(trans.get(), 0, 0);
    w.Place(adf.get(), 0, 140, 300);  // scaled, keeping proportions
    w.Place(comnav.get(), 250, 140, 300, 200);  // over the ADF's right end
  };
  const Rect trans_rect{0, 0, trans->width(), trans->height()};
  const Rect adf_rect{0, 140, 300, static_cast<int>(std::lround(300.0 * adf->height() / adf->width()))};
  const Rect comnav_rect{250, 140, 300, 200};
  ASSERT_TRUE(adf_rect.Overlaps(comnav_rect));
  WindowCanvas incremental(700, 400);
  place(incremental);
  update();
  incremental.Render({});
  // What a browser shows: the first picture, then each frame's changed
  // pixels painted over it.
  const SurfacePtr shown = incremental.Picture();

  struct Step {
    std::function<void()> change;
    std::vector<Rect> within;  // the changed gauges' rectangles
    RenderOptions options = {};
  };
  auto lights = [](bool night, bool panel_lights) {
    RenderOptions options;
    options.night = night;
    options.panel_lights = panel_lights;
    return options;
  };
  const Rect window_rect{0, 0, 700, 400};
  const std::vector<Step> steps = {
      {[&] { radios.sink().vars.Set(tokenvar::kTransponderCode, 0x7777); }, {trans_rect}},
      {[&] { radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x0951); }, {adf_rect}},
      {[] {}, {}},
      {[&] { radios.sink().vars.Set(tokenvar::kTransponderCode, 0x1201), radios.sink().vars.Set(tokenvar::kCom1ActiveFrequency, 0x1800); }, {trans_rect, comnav_rect}},
      {[&] { incremental.SetSelections(comnav.get(), {4}); }, {comnav_rect}},
      // Changes to overlapping gauges: whatever is reported is reported once.
      {[&] { radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x0222), radios.sink().vars.Set(tokenvar::kCom1ActiveFrequency, 0x1901); },
       {adf_rect.Union(comnav_rect)}},
      // New options redraw every gauge; the pixels that changed are found
      // gauge by gauge, or are the whole window where the background's
      // light changed.
      {[] {}, {window_rect}, lights(false, true)},
      {[&] { radios.sink().vars.Set(tokenvar::kTransponderCode, 0x4444); }, {trans_rect}, lights(false, true)},
      {[] {}, {window_rect}, lights(true, true)},
      {[&] { radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x0333); }, {adf_rect}, lights(true, true)},
      {[] {}, {window_rect}, lights(true, false)},
      {[] {}, {window_rect}},
  };
  for (size_t i = 0; i < steps.size(); ++i) {
    steps[i].change();
    update();
    // Each changed gauge reports the part of it that changed; nothing
    // outside the changed gauges is reported, and no area twice.
    const std::vector<Rect> dirty = incremental.Render(steps[i].options);
    for (const Rect& d : dirty)
      EXPECT_TRUE(std::any_of(steps[i].within.begin(), steps[i].within.end(),
                              [&](const Rect& r) { return r.Intersect(d) == d; }))
          << "step " << i << ": reported " << d.x << "," << d.y << " " << d.width << " x " << d.height;
    for (const Rect& r : steps[i].within)
      EXPECT_TRUE(std::any_of(dirty.begin(), dirty.end(), [&](const Rect& d) { return r.Overlaps(d); }))
          << "step " << i << ": a change at " << r.x << "," << r.y << " is not reported";
    for (size_t a = 0; a < dirty.size(); ++a)
      for (size_t b = a + 1; b < dirty.size(); ++b) EXPECT_FALSE(dirty[a].Overlaps(dirty[b])) << "step " << i;

    for (const Rect& r : incremental.changed_pixels()) {
      const Patch patch = incremental.Compose(r);
      auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(shown.get()));
      const int stride = cairo_image_surface_get_stride(shown.get()) / 4;
      for (int y = 0; y < r.height; ++y)
        for (int x = 0; x < r.width; ++x) data[(r.y + y) * stride + r.x + x] = patch.pixels[size_t(y) * r.width + x];
      cairo_surface_mark_dirty(shown.get());
    }

    WindowCanvas full(700, 400);
    place(full);
    if (i >= 4) full.SetSelections(comnav.get(), {4});
    full.Render(steps[i].options);
    const SurfacePtr expected = full.Picture();
    EXPECT_EQ(DifferencesWhere(incremental.Picture().get(), expected.get(), [](int, int) { return true; }), 0)
        << "step " << i << ": the incremental frame differs from a full one";
    EXPECT_EQ(DifferencesWhere(shown.get(), expected.get(), [](int, int) { return true; }), 0)
        << "step " << i << ": the changed pixels sent do not make the picture";
  }
  // New options redraw the whole window.
  RenderOptions night;
  night.night = true;
  EXPECT_EQ(incremental.Render(night), (std::vector<Rect>{{0, 0, 700, 400}}));
}

// A window's picture is not kept: a viewer asks for rectangles of it, and
// each must be that rectangle of the whole picture, pixel for pixel, the
// stretched background included, whether a gauge covers it or not. The
// background is the window's size at 1:1, drawn here at twice that, as a
// window's is for a high-density screen. (At a ratio Cairo cannot hold
// exactly, 1.5 or 3, its resampling rounds by where the area lies: a
// pixel of the background here and there comes one step off.)
TEST(RenderWindow, ARectangleComposedAloneIsThatRectangleOfTheWholePicture) {
  TestModule radios("Radios");
  auto adf = radios.NewInstance("RadioAdf");
  radios.Update(*adf);
  const Rect window_rect{0, 0, 702, 404};
  const Rect adf_rect{13, 7, 300, static_cast<int>(std::lround(300.0 * adf->height() / adf->width()))};
  WindowCanvas window(window_rect.width, window_rect.height, nullptr, 2);
  Image ground{window_rect.width / 2, window_rect.height / 2, {}};
  for (int i = 0; i < ground.width * ground.height; ++i) ground.pixels.push_back(uint32_t(i * 2654435761u) & 0xFFFFFF);
  window.SetBackground(ground);
  window.Place(adf.get(), adf_rect.x, adf_rect.y, adf_rect.width);
  RenderOptions night;
  night.night = night.panel_lights = true;
  const struct {
    const char* what;
    Rect area;
  } areas[] = {
      {"one pixel", {0, 0, 1, 1}},
      {"background alone, at odd places", {401, 233, 37, 19}},
      {"within the gauge", {adf_rect.x + 20, adf_rect.y + 10, 50, 30}},
      {"across the gauge's edge", {adf_rect.x + adf_rect.width - 9, adf_rect.y + 3, 40, 25}},
      {"beyond the window", {650, 380, 200, 100}},
      {"the whole window", window_rect},
  };
  for (const RenderOptions& options : {RenderOptions{}, night}) {
    window.Render(options);
    const SurfacePtr whole = window.Picture();
    for (const auto& a : areas) {
      const Patch patch = window.Compose(a.area);
      ASSERT_EQ(patch.rect, a.area.Intersect(window_rect)) << a.what;
      int wrong = 0;
      for (int y = 0; y < patch.rect.height; ++y)
        for (int x = 0; x < patch.rect.width; ++x)
          if (patch.pixels[size_t(y) * patch.rect.width + x] != PixelAt(whole.get(), patch.rect.x + x, patch.rect.y + y))
            ++wrong;
      EXPECT_EQ(wrong, 0) << a.what << ", night " << options.night;
    }
  }
}

// The background is lit like any flood-lit picture, pixel for pixel, in
// each light; by day it is the picture itself.
TEST(RenderWindow, TheBackgroundIsLitLikeAFloodLitPicture) {
  std::vector<uint32_t> colours;
  for (uint32_t c : {0x000000u, 0xFFFFFFu, 0x808080u, 0x0A7FF3u, 0xF0100Au, 0x013467u}) colours.push_back(c);
  Image ground{int(colours.size()), 1, colours};
  struct Case {
    bool night, panel_lights;
    Light light;
  };
  for (const Case& c : {Case{false, false, Light::Full}, Case{true, false, Light::Ambient}, Case{true, true, Light::Flood},
                        Case{false, true, Light::Full}}) {
    WindowCanvas window(int(colours.size()), 1);
    window.SetBackground(ground);
    RenderOptions options;
    options.night = c.night;
    options.panel_lights = c.panel_lights;
    window.Render(options);
    const SurfacePtr picture = window.Picture();
    for (size_t i = 0; i < colours.size(); ++i)
      EXPECT_EQ(PixelAt(picture.get(), int(i), 0), Opaque(Lit(colours[i], c.light)))
          << "colour " << std::hex << colours[i] << " night " << c.night << " lights " << c.panel_lights;
  }
}

// A released window holds nothing and, drawn again, is the same picture,
// its background read again from the file it came from.
TEST(RenderWindow, ReleasedWindowHoldsNothingAndDrawsTheSameAgain) {
  TestModule radios("Radios");
  auto gauge = radios.NewInstance("RadioAdf");
  radios.Update(*gauge);
  const std::string path = ::testing::TempDir() + "render_test_release.png";
  {
    WindowCanvas ground(40, 30);
    ground.SetBackground(Image{2, 2, {0x203040, 0x405060, 0x607080, 0x8090A0}});
    ground.Render({});
    ground.WritePng(path);
  }
  RenderOptions night;
  night.night = night.panel_lights = true;
  for (const RenderOptions& options : {RenderOptions{}, night}) {
    WindowCanvas window(300, 200), fresh(300, 200);
    for (WindowCanvas* w : {&window, &fresh}) {
      w->SetBackground(path);
      w->Place(gauge.get(), 20, 10, 200);
    }
    window.Render(options);
    window.Release();
    EXPECT_FALSE(window.holds_pictures());
    EXPECT_THROW(window.Compose({0, 0, 10, 10}), std::runtime_error) << "composed from released pictures";
    EXPECT_EQ(window.Render(options), (std::vector<Rect>{{0, 0, 300, 200}}));
    EXPECT_TRUE(window.holds_pictures());
    fresh.Render(options);
    EXPECT_EQ(DifferencesWhere(window.Picture().get(), fresh.Picture().get(), [](int, int) { return true; }), 0)
        << "night " << options.night;
  }
}

// Of what a frame composed again, only the pixels that differ from the
// picture before it are reported: the smallest rectangle around them, cut
// to the window, and nothing for a gauge redrawn the same.
TEST(RenderWindow, ReportsOnlyThePixelsThatDiffer) {
  TestModule radios("Radios");
  for (uint32_t id : {0x26u, 0x10u}) radios.sink().vars.DeclareForm(id, VarForm::U32);
  radios.sink().vars.Set(tokenvar::kTransponderCode, 0x1200);
  radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x0350);
  auto trans = radios.NewInstance("RadioTrans");
  auto adf = radios.NewInstance("RadioAdf");
  const Rect whole{0, 0, 700, 400};
  WindowCanvas window(whole.width, whole.height);
  window.SetBackground(Image{2, 2, {0x202830, 0x303840, 0x404850, 0x505860}});
  const int trans_x = whole.width - trans->width() + 10;  // its right edge beyond the window
  window.Place(trans.get(), trans_x, 0);
  window.Place(adf.get(), 0, 140);
  const Rect trans_rect = Rect{trans_x, 0, trans->width(), trans->height()}.Intersect(whole);
  const Rect adf_rect{0, 140, adf->width(), adf->height()};
  ASSERT_LT(trans_rect.width, trans->width());
  auto update = [&] {
    radios.Update(*trans);
    radios.Update(*adf);
  };
  update();
  window.Render({});
  EXPECT_EQ(window.changed_pixels(), std::vector<Rect>{whole}) << "a new picture is new everywhere";

  struct Step {
    const char* what;
    std::function<void()> change;
    Rect within;  // where the changes lie; empty: nothing changes
    RenderOptions options = {};
  };
  RenderOptions panel_lights_by_day;
  panel_lights_by_day.panel_lights = true;
  const std::vector<Step> steps = {
      {"nothing", [] {}, {}},
      {"the transponder code", [&] { radios.sink().vars.Set(tokenvar::kTransponderCode, 0x7700); }, trans_rect},
      {"a selection nothing shows", [&] { window.SetSelections(trans.get(), {0x7FFF}); }, {}},
      // Every gauge is drawn again, and none differs.
      {"the panel lights by day", [] {}, {}, panel_lights_by_day},
      {"the ADF frequency, back in the options before", [&] { radios.sink().vars.Set(tokenvar::kAdfFrequency, 0x1799); },
       adf_rect},
  };
  for (const Step& step : steps) {
    std::vector<uint32_t> before;
    const SurfacePtr was = window.Picture();
    for (int y = 0; y < whole.height; ++y)
      for (int x = 0; x < whole.width; ++x) before.push_back(PixelAt(was.get(), x, y));
    step.change();
    update();
    window.Render(step.options);
    const SurfacePtr is = window.Picture();
    auto differs = [&](int x, int y) { return PixelAt(is.get(), x, y) != before[size_t(y) * whole.width + x]; };
    const std::vector<Rect>& changed = window.changed_pixels();
    EXPECT_EQ(changed.empty(), step.within.empty()) << step.what;
    for (int y = 0; y < whole.height; ++y)
      for (int x = 0; x < whole.width; ++x)
        if (differs(x, y))
          EXPECT_TRUE(std::any_of(changed.begin(), changed.end(), [&](const Rect& r) { return r.Intersect({x, y, 1, 1}) == Rect{x, y, 1, 1}; }))
              << step.what << ": " << x << "," << y << " changed unreported";
    for (const Rect& r : changed) {
      EXPECT_EQ(r.Intersect(step.within), r) << step.what << ": beyond the gauge that changed";
      // Smallest: each edge of the rectangle holds a pixel that differs.
      auto any = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
          for (int x = x0; x < x0 + w; ++x)
            if (differs(x, y)) return true;
        return false;
      };
      EXPECT_TRUE(any(r.x, r.y, r.width, 1) && any(r.x, r.y + r.height - 1, r.width, 1) && any(r.x, r.y, 1, r.height) &&
                  any(r.x + r.width - 1, r.y, 1, r.height))
          << step.what << ": more than the pixels that differ";
    }
  }
}

// What a viewer resends of a picture: every pixel that differs, in
// disjoint rectangles each as small as it can be, and for a slanting
// change (a needle's sweep) far less than the box around it.
TEST(RenderWindow, DifferingPixelsComeInTightDisjointRectangles) {
  const Rect area{3, 5, 128, 128};  // within a larger picture
  struct Case {
    const char* what;
    std::function<bool(int, int)> changes;  // which pixels of the area change
    std::vector<Rect> exactly;              // when given, the rectangles expected
    long most_pixels;                       // what they may cover at most
  };
  const std::vector<Case> cases = {
      {"nothing", [](int, int) { return false; }, {}, 0},
      {"one pixel", [](int x, int y) { return x == 5 && y == 40; }, {{area.x + 5, area.y + 40, 1, 1}}, 1},
      {"a block", [](int x, int y) { return x >= 10 && x < 30 && y >= 7 && y < 37; },
       {{area.x + 10, area.y + 7, 20, 30}}, 600},
      {"a slanting line", [](int x, int y) { return x == y; }, {}, 128 * 128 / 3},
      {"two far corners", [](int x, int y) { return (x < 2 && y < 2) || (x > 125 && y > 125); },
       {{area.x, area.y, 2, 2}, {area.x + 126, area.y + 126, 2, 2}}, 8},
  };
  for (const Case& c : cases) {
    SurfacePtr picture = NewImageSurface(CAIRO_FORMAT_ARGB32, 140, 140);
    auto* data = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(picture.get()));
    const int stride = cairo_image_surface_get_stride(picture.get()) / 4;
    std::vector<uint32_t> before;
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x) {
        const uint32_t was = 0xFF000000 | uint32_t(x * 3 + y * 5);  // a textured face
        before.push_back(was);
        data[(area.y + y) * stride + area.x + x] = c.changes(x, y) ? was ^ 0x00FF0000 : was;
      }
    cairo_surface_mark_dirty(picture.get());
    std::vector<Rect> rects;
    AddDifferingRects(before, picture.get(), area, rects);

    if (!c.exactly.empty() || c.most_pixels == 0) EXPECT_EQ(rects, c.exactly) << c.what;
    long covered = 0;
    for (size_t i = 0; i < rects.size(); ++i) {
      const Rect& r = rects[i];
      covered += long(r.width) * r.height;
      EXPECT_EQ(r.Intersect(area), r) << c.what << ": beyond the area";
      for (size_t j = i + 1; j < rects.size(); ++j) EXPECT_FALSE(r.Overlaps(rects[j])) << c.what << ": overlapping";
      auto any = [&](int x0, int y0, int w, int h) {
        for (int y = y0; y < y0 + h; ++y)
          for (int x = x0; x < x0 + w; ++x)
            if (c.changes(x - area.x, y - area.y)) return true;
        return false;
      };
      EXPECT_TRUE(any(r.x, r.y, r.width, 1) && any(r.x, r.y + r.height - 1, r.width, 1) && any(r.x, r.y, 1, r.height) &&
                  any(r.x + r.width - 1, r.y, 1, r.height))
          << c.what << ": rectangle " << r.x << "," << r.y << " " << r.width << "x" << r.height << " is not tight";
    }
    EXPECT_LE(covered, c.most_pixels) << c.what;
    for (int y = 0; y < area.height; ++y)
      for (int x = 0; x < area.width; ++x)
        if (c.changes(x, y))
          EXPECT_TRUE(std::any_of(rects.begin(), rects.end(), [&](const Rect& r) {
            return r.Intersect({area.x + x, area.y + y, 1, 1}) == Rect{area.x + x, area.y + y, 1, 1};
          })) << c.what << ": " << x << "," << y << " changed unreported";
  }
}

TEST(RenderWindow, SelectionsOfOneGaugeLightOnlyItsOwnDigits) {
  TestModule radios("Radios");
  radios.sink().vars.DeclareForm(tokenvar::kCom1ActiveFrequency, VarForm::U32);
  radios.sink().vars.Set(tokenvar::kCom1ActiveFrequency, 0x2345);
  auto tuned = radios.NewInstance("RadioComNav1");
  auto other = radios.NewInstance("RadioComNav1");
  radios.Update(*tuned);
  radios.Update(*other);
  const int w = tuned->width(), h = tuned->height();
  WindowCanvas window(2 * w, h);
  window.Place(tuned.get(), 0, 0);
  window.Place(other.get(), w, 0);
  window.Render({});
  auto* com = radios.As<StringElement>("RadioComNav1", {0});
  auto white_in_com = [&](int left) {
    int white = 0;
    const SurfacePtr picture = window.Picture();
    for (int y = com->base.position.y; y < com->base.position.y + int(com->box_height); ++y)
      for (int x = com->base.position.x; x < com->base.position.x + int(com->box_width); ++x)
        if (Bright(PixelAt(picture.get(), left + x, y)) && Channel(PixelAt(picture.get(), left + x, y), 0) > 200)
          ++white;
    return white;
  };
  struct Step {
    std::set<int> selections;
    bool lit;
  };
  for (const Step& step : {Step{{4}, true}, Step{{4}, true}, Step{{}, false}}) {
    const bool changes = (white_in_com(0) > 0) != step.lit;
    const std::vector<Rect> dirty = changes ? std::vector<Rect>{{0, 0, w, h}} : std::vector<Rect>{};
    window.SetSelections(tuned.get(), step.selections);
    radios.Update(*tuned);
    radios.Update(*other);
    EXPECT_EQ(window.Render({}), dirty) << ::testing::PrintToString(step.selections);
    EXPECT_EQ(white_in_com(0) > 0, step.lit) << ::testing::PrintToString(step.selections);
    EXPECT_EQ(white_in_com(w), 0) << "the other radio lights too";
  }
}

TEST(RenderWindow, EachPictureIsConvertedOnceWhateverTheFrames) {
  TestModule radios("Radios");
  auto gauge = radios.NewInstance("RadioTrans");
  auto renderer = std::make_shared<GaugeRenderer>();
  WindowCanvas window(500, 200, renderer);
  window.Place(gauge.get(), 0, 0);
  radios.Update(*gauge);
  window.Render({});
  const size_t after_first = renderer->pictures().built();
  EXPECT_GT(after_first, 0u);
  for (uint32_t code : {0x1234u, 0x5678u, 0x0000u}) {
    radios.sink().vars.Set(tokenvar::kTransponderCode, code);
    radios.Update(*gauge);
    window.Render({}, true);
  }
  EXPECT_EQ(renderer->pictures().built(), after_first);
}

TEST(RenderWindow, WritesAndReadsBackPng) {
  TestModule radios("Radios");
  auto gauge = radios.NewInstance("RadioAdf");
  radios.Update(*gauge);
  WindowCanvas window(gauge->width(), gauge->height());
  window.Place(gauge.get(), 0, 0);
  window.Render({});
  const std::string path = ::testing::TempDir() + "render_test_adf.png";
  window.WritePng(path);
  WindowCanvas reread(gauge->width(), gauge->height());
  reread.SetBackground(path);
  reread.Render({});
  const SurfacePtr written = window.Picture();
  EXPECT_EQ(DifferencesWhere(written.get(), reread.Picture().get(), [&](int x, int y) {
              return Alpha(PixelAt(written.get(), x, y)) == 0xFF;
            }),
            0);
  EXPECT_THROW(reread.SetBackground(path + ".missing"), std::runtime_error);
}

// Cairo cannot make a surface 32768 pixels or more a side; a window or a
// gauge that large is refused with its size instead of drawn into nothing.
TEST(RenderWindow, APictureTooLargeToDrawIsAnErrorNotACrash) {
  TestModule radios("Radios");
  auto gauge = radios.NewInstance("RadioAdf");
  radios.Update(*gauge);
  const struct {
    int window_width, window_height, gauge_width, gauge_height;
    std::string size;
  } cases[] = {
      {40000, 10, 0, 0, "40000 x 10"},
      {100000, 100000, 0, 0, "100000 x 100000"},
      {10, 32768, 0, 0, "10 x 32768"},
      {100, 100, 40000, 20, "40000 x 20"},
  };
  for (const auto& c : cases) {
    try {
      WindowCanvas window(c.window_width, c.window_height);
      window.SetBackground(Image{2, 2, std::vector<uint32_t>(4, 0x336699)});
      window.Place(gauge.get(), 0, 0, c.gauge_width, c.gauge_height);
      window.Render({});
      ADD_FAILURE() << c.size << ": drawn";
    } catch (const std::runtime_error& e) {
      EXPECT_NE(std::string(e.what()).find("cannot make a picture of " + c.size + " pixels"), std::string::npos)
          << e.what();
    }
  }
}

// A picture that cannot be decoded makes the frame fail with an error
// naming it; the Cairo context it was drawn with goes all the same (the
// sanitizer build's leak check fails this test if it stays).
TEST(RenderWindow, AnUndecodablePictureFailsTheFrameAndLeavesNoContextBehind) {
  auto module = LoadedModule::Load(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_8.gau");
  test::RecordingSink sink;
  const ActiveSink active(&sink);
  GaugeInstance gauge(*module, module->gauge("Same"), &sink, 1);
  gauge.Update({sink.vars, FailureSet{}, &sink});
  ASSERT_EQ(gauge.width(), 2) << "the base picture decodes";
  WindowCanvas window(4, 4);
  window.Place(&gauge, 1, 1);
  try {
    window.Render({});
    ADD_FAILURE() << "a frame was drawn from a picture that cannot be decoded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("bitmap 2"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vantor
