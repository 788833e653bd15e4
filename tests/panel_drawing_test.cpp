// A running panel's drawing: every window drawn, at every scale, closed
// windows holding no pictures.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>

#include "app/session.h"
#include "render/panel_drawing.h"
#include "support/pixels.h"

namespace vantor::test {
namespace {

std::unique_ptr<Panel> DefaultPanel(const std::string& scenario = "none") {
  // Opens a session on the module directory with the named scenario. Tests that seek into the
  // flight pass an empty name; the rest take the default "none".
  return OpenSession({"", VANTOR_MODULE_DIR, scenario});
}

TEST(PanelDrawing, EveryGaugeIsPlacedAndDrawn) {
  auto panel = DefaultPanel("");
  PanelDrawing drawing(*panel);
  std::set<std::string> placed;
  for (const PanelWindow& w : panel->windows())
    for (const PlacedGauge& g : w.gauges) placed.insert(g.placement->module + "!" + g.placement->gauge);
  size_t gauges = 0;
  for (const auto& [name, module] : panel->modules()) {
    for (GaugeHeader* g : module->gauges()) EXPECT_TRUE(placed.count(name + "!" + g->name)) << g->name;
    gauges += module->gauges().size();
  }
  EXPECT_EQ(gauges, 37u);
  // Moves the scenario to 200 seconds and updates before drawing, so the frames are drawn from
  // that moment's state.
  panel->Seek(200);
  panel->Update(true);
  for (const PanelWindow& w : panel->windows()) EXPECT_FALSE(drawing.Render(w.config->id, true).empty());
}

// A closed window holds no picture at any scale; it is drawn afresh, the
// same as before, when it opens again.
TEST(PanelDrawing, ClosedWindowsHoldNoPictures) {
  auto panel = DefaultPanel();
  PanelDrawing drawing(*panel);
  auto holds = [&](uint32_t id) { return drawing.HoldsPictures(id); };
  for (const PanelWindow& w : panel->windows())
    if (!w.visible) EXPECT_FALSE(holds(w.config->id)) << "closed window " << w.config->id << " before any frame";
  constexpr uint32_t kRadioStack = 10;
  panel->OpenPanelWindow(kRadioStack);
  panel->Update();
  drawing.Render(kRadioStack, true);
  // Drawn at 1:1 and at twice the size, so closing the window below must let go of both scales,
  // not just one.
  drawing.Render(kRadioStack, 2 * kScaleUnit, true);
  ASSERT_TRUE(holds(kRadioStack));
  const SurfacePtr before = drawing.Canvas(kRadioStack).Picture();
  std::vector<uint32_t> first;
  // Samples every seventh column of every row at 1:1, the same points read again after reopening.
  for (int y = 0; y < panel->Window(kRadioStack)->config->height; ++y)
    for (int x = 0; x < panel->Window(kRadioStack)->config->width; x += 7)
      first.push_back(pixels::PixelAt(before.get(), x, y));

  panel->ClosePanelWindow(kRadioStack);
  EXPECT_FALSE(holds(kRadioStack)) << "the closed radio stack keeps its pictures";

  panel->OpenPanelWindow(kRadioStack);
  panel->Update();
  drawing.Render(kRadioStack, false);
  const SurfacePtr after = drawing.Canvas(kRadioStack).Picture();
  std::vector<uint32_t> again;
  for (int y = 0; y < panel->Window(kRadioStack)->config->height; ++y)
    for (int x = 0; x < panel->Window(kRadioStack)->config->width; x += 7)
      again.push_back(pixels::PixelAt(after.get(), x, y));
  EXPECT_EQ(first, again) << "the radio stack looks different after closing and opening";
}

// The mean red, green and blue of a rectangle of a picture.
std::array<double, 3> MeanColour(cairo_surface_t* s, const Rect& r) {
  // Sums the three channels over every pixel of r; shifts 16, 8 and 0 take red, green and blue
  // from each packed pixel.
  std::array<double, 3> sum{};
  for (int y = r.y; y < r.y + r.height; ++y)
    for (int x = r.x; x < r.x + r.width; ++x)
      for (int ch = 0; ch < 3; ++ch) sum[ch] += pixels::Channel(pixels::PixelAt(s, x, y), 16 - 8 * ch);
  // max(1, ...) keeps an empty rectangle from dividing by zero; its means stay 0.
  for (double& v : sum) v /= std::max(1, r.width * r.height);
  return sum;
}

// At another scale a window has its size times the scale in pixels, each
// gauge in its place scaled alike; 1:1 is the window's own drawing.
TEST(PanelDrawing, DrawsAWindowAtAScale) {
  auto panel = DefaultPanel("");
  PanelDrawing drawing(*panel);
  panel->Seek(200);
  panel->Update(true);
  const PanelWindow& main = *panel->Window(0);
  const int w = main.config->width, h = main.config->height;
  drawing.Render(0, true);
  const SurfacePtr at_one_picture = drawing.Canvas(0).Picture();
  struct Case {
    int eighths, width, height;
  };
  // Scales counted in eighths: 1:1, double, half, and 12 eighths, which is 1.5 times. Odd sizes
  // are rounded, so a 101-pixel width at half scale expects lround(50.5) = 51.
  for (const Case& c : {Case{kScaleUnit, w, h}, Case{2 * kScaleUnit, 2 * w, 2 * h},
                        Case{kScaleUnit / 2, int(std::lround(w / 2.0)), int(std::lround(h / 2.0))},
                        Case{12, int(std::lround(w * 1.5)), int(std::lround(h * 1.5))}}) {
    // Render reports the areas it redrew; at a fresh scale that is the whole scaled picture as a
    // single rectangle.
    EXPECT_EQ(drawing.Render(0, c.eighths, true), (std::vector<Rect>{{0, 0, c.width, c.height}})) << c.eighths << "/8";
    const SurfacePtr picture = drawing.Canvas(0, c.eighths).Picture();
    cairo_surface_t* s = picture.get();
    EXPECT_EQ(cairo_image_surface_get_width(s), c.width) << c.eighths << "/8";
    EXPECT_EQ(cairo_image_surface_get_height(s), c.height) << c.eighths << "/8";
    // Each gauge, in its place, averages to the same colour at every scale,
    // within what resampling moves.
    const double scale = double(c.eighths) / kScaleUnit;
    for (const PlacedGauge& g : main.gauges) {
      const Rect r = g.rect;
      // Each gauge rectangle is scaled with the same rounding as the window size, so both pictures
      // average over the same patch.
      const Rect scaled{int(std::lround(r.x * scale)), int(std::lround(r.y * scale)), int(std::lround(r.width * scale)),
                        int(std::lround(r.height * scale))};
      const auto at_one = MeanColour(at_one_picture.get(), r), at_scale = MeanColour(s, scaled);
      for (int ch = 0; ch < 3; ++ch)
        EXPECT_NEAR(at_one[ch], at_scale[ch], 12) << g.placement->gauge << " at " << c.eighths << "/8, channel " << ch;
    }
  }
  // 1 and 33 eighths are both refused with out_of_range.
  EXPECT_THROW(drawing.Render(0, 1, true), std::out_of_range);
  EXPECT_THROW(drawing.Render(0, 33, true), std::out_of_range);
  // Dropping the double scale must remove it from window 0 and leave the 1:1 canvas still holding
  // its pictures.
  drawing.DropScale(2 * kScaleUnit);
  EXPECT_FALSE(drawing.HasScale(0, 2 * kScaleUnit));
  EXPECT_TRUE(drawing.Canvas(0).holds_pictures()) << "dropping another scale let go of 1:1";
}

}  // namespace
}  // namespace vantor::test
