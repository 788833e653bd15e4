// The render and gallery commands: still pictures come to rest, frames keep
// the needles' motion, and the committed gauge gallery is what the host
// draws today.
#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <unistd.h>

#include "app/gallery_command.h"
#include "app/render_command.h"
#include "render/cairo_ptr.h"
#include "render/window_canvas.h"
#include "support/pixels.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

namespace fs = std::filesystem;
using pixels::DifferencesWhere;

// Builds session options with an empty first field, the module directory fixed at build time, and
// the given scenario, which is "none" unless a test names another.
SessionOptions Session(const std::string& scenario = "none") { return {"", VANTOR_MODULE_DIR, scenario}; }

// Walks the windows in order and returns the first placed gauge whose placement names `gauge`. It
// throws instead of returning nothing, so a renamed gauge fails the test with a message rather
// than a bad reference.
const PlacedGauge& Placed(const Panel& panel, const std::string& gauge) {
  for (const PanelWindow& w : panel.windows())
    for (const PlacedGauge& g : w.gauges)
      if (g.placement->gauge == gauge) return g;
  throw std::runtime_error("the default panel does not place " + gauge);
}

// The angle a needle turns toward for its last value.
double Target(const ElementState& s) {
  // Callers must pass only states whose element kind is kNeedle, as the tests check before
  // calling; the cast relies on that.
  const auto& needle = *reinterpret_cast<const NeedleElement*>(s.element);
  // With a nonlinearity table the value is mapped through it. Without one, the value is taken as
  // the angle itself.
  return needle.table ? TableAngle(needle, s.value) : s.value;
}

// Far from where the parked aircraft leaves them: each needle has many
// updates of turning to do.
const std::pair<const char*, double> kFarValues[] = {
    {"OIL_TEMPERATURE", 639.67},  // 180 °F
    {"OIL_PRESSURE", 9000},       // psf: 62.5 psi
    {"ENGINE_RPM", 2400},
    {"AMMETER", 40},
};

class TempFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and test name keep concurrent runs and different tests from sharing a folder.
    dir_ = fs::temp_directory_path() / ("vantor_render_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears anything left by an earlier run with the same process id and test name.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }
  fs::path dir_;
};

SurfacePtr ReadPng(const fs::path& path) {
  SurfacePtr s(cairo_image_surface_create_from_png(path.c_str()));
  // A non-fatal check: an unreadable file is reported and its error surface is still returned, so
  // the test goes on to its own comparison.
  EXPECT_EQ(cairo_surface_status(s.get()), CAIRO_STATUS_SUCCESS) << path;
  return s;
}

bool SamePicture(cairo_surface_t* a, cairo_surface_t* b) {
  // Sizes are compared first, because the pixel walk below assumes both surfaces have the same
  // dimensions.
  if (cairo_image_surface_get_width(a) != cairo_image_surface_get_width(b) ||
      cairo_image_surface_get_height(a) != cairo_image_surface_get_height(b))
    return false;
  // A predicate that accepts every pixel makes DifferencesWhere count differences over the whole
  // picture; zero means identical.
  return DifferencesWhere(a, b, [](int, int) { return true; }) == 0;
}

TEST(RenderStill, EveryNeedleComesToRestOnTheValueItIsGiven) {
  auto panel = OpenSession(Session());
  for (auto [name, value] : kFarValues) panel->vars().Set(ResolveVariable(name), value);
  panel->Update(true);
  const ElementState& oil = Placed(*panel, "EngineL").instance->elements()[1];
  ASSERT_EQ(oil.element->kind, kNeedle);
  // Guards the later check: without a needle that is far from its target, settling would prove
  // nothing.
  ASSERT_GT(std::fabs(oil.angle - Target(oil)), 10) << "one update should leave the oil temperature needle turning";

  SettleGauges(*panel);
  int needles = 0;
  for (const PanelWindow& w : panel->windows())
    for (const PlacedGauge& g : w.gauges)
      for (const ElementState& s : g.instance->elements())
        if (s.element->kind == kNeedle) {
          ++needles;
          EXPECT_NEAR(s.angle, Target(s), 1e-9) << g.placement->gauge << ": a needle still on its way";
        }
  // Ensures the loop actually visited needles, rather than passing on an empty panel.
  EXPECT_GT(needles, 20);
}

TEST_F(TempFolder, AStillPictureShowsTheNeedlesAtRestAndFramesShowThemMoving) {
  RenderRequest still;
  still.session = Session();
  still.gauge = "EngineL";
  still.output = (dir_ / "still.png").string();
  // Values pass as "NAME=value" text; std::to_string writes six decimals, for example 2400 becomes
  // "2400.000000".
  for (auto [name, value] : kFarValues) still.assignments.push_back(std::string(name) + "=" + std::to_string(value));
  RunRender(still);

  // The same values given before the gauge ever updated: a first update
  // shows every needle at its value at once.
  auto panel = OpenSession(Session());
  for (auto [name, value] : kFarValues) panel->vars().Set(ResolveVariable(name), value);
  // A new instance from the placed gauge's module and header that has never been updated, so its
  // first Update puts every needle straight onto its value.
  auto fresh = std::make_unique<GaugeInstance>(Placed(*panel, "EngineL").instance->module(),
                                              Placed(*panel, "EngineL").instance->header(), panel.get(), 99);
  const FailureSet failures = panel->EffectiveFailures();
  fresh->Update({panel->vars(), failures, panel.get()});
  WindowCanvas at_once(fresh->width(), fresh->height());
  at_once.Place(fresh.get(), 0, 0);
  at_once.Render({});
  const SurfacePtr at_once_picture = at_once.Picture();
  EXPECT_TRUE(SamePicture(ReadPng(still.output).get(), at_once_picture.get())) << "the still picture caught a needle in transit";

  RenderRequest frames = still;
  // A single frame written from "frame.png" is read back as "frame-0000.png", with the frame
  // number inserted before the extension.
  frames.frames = 1;
  frames.progress = false;
  frames.output = (dir_ / "frame.png").string();
  RunRender(frames);
  EXPECT_FALSE(SamePicture(ReadPng(dir_ / "frame-0000.png").get(), at_once_picture.get()))
      << "a frame shows where the needles stand after one update, not where they come to rest";
}

// The gallery under docs/ is regenerated and compared: pictures pixel by
// pixel (PNG bytes may differ between zlib versions), the page as text.
TEST_F(TempFolder, TheCommittedGaugeGalleryIsCurrent) {
  GalleryRequest request;
  request.session = {"", VANTOR_MODULE_DIR, ""};
  request.folder = (dir_ / "gauges").string();
  request.page = (dir_ / "gauges.md").string();
  RunGallery(request);

  const fs::path docs = VANTOR_DOCS_DIR;
  const std::string again = "regenerate with: vantor-panel gallery docs/gauges --page docs/gauges.md";
  auto read = [](const fs::path& p) {
    std::ifstream in(p, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
  };
  const std::string page = read(request.page);
  EXPECT_EQ(page, read(docs / "gauges.md")) << "docs/gauges.md is out of date; " << again;
  size_t gauges = 0;
  // Counts level-three headings that begin a line. The search resumes one character past each
  // match, so every heading is counted once.
  for (size_t at = page.find("\n### "); at != std::string::npos; at = page.find("\n### ", at + 1)) ++gauges;
  EXPECT_EQ(gauges, 37u) << "every gauge of the four modules has its place";

  std::set<std::string> made, committed;
  for (const auto& e : fs::directory_iterator(request.folder)) made.insert(e.path().filename().string());
  for (const auto& e : fs::directory_iterator(docs / "gauges")) committed.insert(e.path().filename().string());
  EXPECT_EQ(made, committed) << "docs/gauges holds other pictures than the gallery makes; " << again;
  for (const std::string& name : made) {
    // Names missing from docs were already reported by the set comparison; skipping them avoids
    // reading a file that is not there.
    if (!committed.count(name)) continue;
    EXPECT_TRUE(SamePicture(ReadPng(fs::path(request.folder) / name).get(), ReadPng(docs / "gauges" / name).get()))
        << "docs/gauges/" << name << " is out of date; " << again;
  }
}

// Each unsafe character becomes an underscore, and night pictures get "-night" before ".png". For
// "../x/y", the two dots and the slash give "___", the inner slash gives "_", so the result is
// "___x_y.png".
TEST(Gallery, FileNamesKeepOnlySafeCharacters) {
  const struct {
    const char* gauge;
    bool night;
    const char* file;
  } cases[] = {
      {"Switch", false, "Switch.png"},
      {"Engine primer", true, "Engine_primer-night.png"},
      {"../x/y", false, "___x_y.png"},
  };
  for (const auto& c : cases) EXPECT_EQ(GalleryFileName(c.gauge, c.night), c.file) << c.gauge;
}

}  // namespace
}  // namespace vantor::test
