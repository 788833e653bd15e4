// The controls of Vantor2 (Switch, Controls, Carbheat, Fuel_Selector,
// "Engine primer", Flap, SWavionics, Warning, the six window buttons,
// start, swnavlight, trim, swgpsnav), as the host loads them from the built
// module: their records and mouse lists, what a click sends, what each
// callback shows, and the pictures whose pixels follow rules of their own
// or must lie under the zone that clicks them.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "support/mouse_rows.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

using KeyEvents = std::vector<std::pair<uint32_t, uint32_t>>;
using Failures = std::vector<std::pair<uint32_t, uint32_t>>;  // (key, action)

// Values for host variables that are neither zero nor one. The rocker and primer tests use them to
// check that NaN and infinities take the "not exactly zero or one" path, not the on or off path.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

// The pixel value every picture test treats as undrawn. Loops skip it when they count drawn
// pixels, find a picture's top or bottom row, or look for holes in a panel.
constexpr uint32_t kPureBlack = 0x000000;

// A fresh fixture is built for each test, so each test loads its own module and recording sink.
// Variables set in one test do not leak into the next, nor do recorded key events, lookups or
// window calls.
class Vantor2Controls : public ::testing::Test {
 protected:
  // The module under test. Every gauge, element, mouse list and bitmap below is read through it,
  // and m.Click and m.Update drive it the way the host would.
  TestModule m{"Vantor2"};

  // The sink records what the module asks of the host: key events as (event, data) pairs, variable
  // lookups in order, and window calls. It also holds the variable values and window_result that
  // those calls read back.
  RecordingSink& host() { return m.sink(); }

  // Looks up a bitmap by resource id. A missing id records a failure and throws, so the caller
  // never reads a moved-from or empty image; gtest catches the throw and ends the current test.
  Image Picture(int32_t id) {
    std::optional<Image> image = m.module().Bitmap(id);
    if (!image) {
      ADD_FAILURE() << "Vantor2 has no bitmap " << id;
      throw std::runtime_error("no bitmap");
    }
    return std::move(*image);
  }

  // The n-th child zone of a gauge's mouse list, placed in gauge pixels.
  PlacedArea Zone(const std::string& gauge, size_t n) {
    // Builds the gauge's mouse map and takes child n in gauge pixels. A nested parent's offset is
    // already added, so a Switch event zone's box is in panel coordinates, not relative to its own
    // area.
    const MouseMap map = m.Mouse(gauge);
    if (n >= map.children().size()) {
      ADD_FAILURE() << gauge << " has no child zone " << n;
      throw std::runtime_error("no zone");
    }
    return map.children()[n];
  }

  // Only zones built from Handler rows have a callback. Event zones carry a key event instead, and
  // asking for their handler fails the test here rather than calling null.
  MouseHandler Handler(const std::string& gauge, size_t n) {
    const MouseHandler handler = Zone(gauge, n).rect->handler;
    if (handler == nullptr) {
      ADD_FAILURE() << gauge << " zone " << n << " has no handler";
      throw std::runtime_error("no handler");
    }
    return handler;
  }

  // The frame an icon shows after a full host update of its gauge.
  int FrameShown(const std::string& gauge, const std::vector<int>& path) {
    // Builds a new instance of the gauge and runs one full host update, so the element's value
    // callback or variable is read exactly as the host would read it. It then reports the frame
    // the host chose for the element at the given path.
    auto instance = m.NewInstance(gauge);
    m.Update(*instance);
    for (const ElementState& s : instance->elements())
      if (s.path == path) return s.frame;
    ADD_FAILURE() << gauge << ": no element at that path";
    // -2 stands for "not found". It cannot be confused with -1, which is a real frame value
    // meaning the icon shows nothing.
    return -2;
  }
};

// ---------------------------------------------------------------------------
// Gauge headers and element records

TEST_F(Vantor2Controls, GaugeHeaders) {
  // One row per exported gauge: its name and default width in millimetres. All eighteen gauges
  // share the header checks in the loop below.
  const struct {
    const char* name;
    uint32_t width_mm;
  } rows[] = {
      {"Switch", 184},   {"Controls", 100},  {"Carbheat", 100},  {"Fuel_Selector", 150}, {"Engine primer", 60},
      {"Flap", 60},      {"SWavionics", 50}, {"Warning", 100},   {"Toggle20", 30},       {"Toggle10", 30},
      {"Toggle75", 30},  {"Toggle125", 30},  {"Toggle200", 30},  {"Toggle30", 30},       {"start", 50},
      {"swnavlight", 30}, {"trim", 20},      {"swgpsnav", 30},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    GaugeHeader* g = m.Gauge(row.name);
    EXPECT_STREQ(g->name, row.name);
    // Every header carries the same version number, and none has a gauge-level callback. All
    // per-gauge behaviour lives in element callbacks and mouse handlers instead.
    EXPECT_EQ(g->version, 700u);
    EXPECT_EQ(g->default_width_mm, row.width_mm);
    EXPECT_EQ(g->callback, nullptr);
    ASSERT_NE(g->elements, nullptr);
    ASSERT_NE(g->elements[0], nullptr);
    // The element list is null-terminated, and exactly one top-level element is expected. That is
    // the base, and the gauge's icons and sliders hang off it as children.
    EXPECT_EQ(g->elements[1], nullptr) << "one top-level element";
    EXPECT_NE(g->mouse, nullptr);
    // These header routines must all be present. A null entry in any of these slots fails the
    // gauge here, even though the tests below never call them directly.
    for (auto routine : {g->on_create, g->on_update, g->spare4, g->spare6, g->on_remove}) EXPECT_NE(routine, nullptr);
    EXPECT_NE(g->on_serial, nullptr);
    EXPECT_NE(g->spare5, nullptr);
  }
}

// One expected element record. The table fills it in column order; columns left off a row take the
// defaults shown, which the static base images rely on.
struct ElementRow {
  const char* gauge;
  std::vector<int> path;
  uint32_t kind;
  int32_t bitmap;
  Point32 position;
  uint32_t token;  // the icon's variable or the slider's y variable; 0 for none
  uint32_t draw_flags;
  // Expected (key, action) pairs in stored order. An empty list means the element's failure table
  // is absent or starts with its terminator.
  Failures failures;
  uint32_t frames = 0, switch_mode = 0;  // icons
  bool callback = false;                 // icons: a value callback instead of the plain variable
  double y_scale = 0;                    // sliders
};

// The expected elements of every gauge. A path of {} is the gauge's base image, and {n} is the
// base's n-th child. Two tests walk this table, one for the record fields and one for child
// counts.
const std::vector<ElementRow>& Elements() {
  using namespace drawflags;
  // Shared failure lists. The engine key hides the carb-heat knob and freezes the ignition key.
  // Both the electrical and avionics-bus keys cover each warning lamp, and the order inside
  // lamp_covers is the stored order the test compares against.
  const Failures engine_hides = {{failurekey::kEngine, failureaction::kHide}};
  const Failures engine_freezes = {{failurekey::kEngine, failureaction::kFreeze}};
  const Failures lamp_covers = {{failurekey::kElectrical, failureaction::kCover},
                                {failurekey::kAvionicsBus, failureaction::kCover}};
  // Built once on first call and kept for the program's life. Each row reads: gauge, path, kind,
  // bitmap id, position, token, draw flags, failures, then frames, switch mode, callback flag and
  // slider y scale.
  static const std::vector<ElementRow> rows = {
      {"Controls",      {},  kStaticImage, 256, {0, 0},     0,                                kInstrumentFace,             {}},
      {"Controls",      {0}, kSlider,      257, {-91, 220}, tokenvar::kThrottleLever,         kInstrumentPart,             {},             0, 0, false, -0.012207779},
      {"Controls",      {1}, kSlider,      258, {50, 220},  tokenvar::kPropellerLever,        kInstrumentPart,             {},             0, 0, false, -0.012207779},
      {"Controls",      {2}, kSlider,      259, {122, 220}, tokenvar::kMixtureLever,          kInstrumentPart,             {},             0, 0, false, -0.012207779},
      {"Carbheat",      {},  kStaticImage, 304, {0, 0},     0,                                kInstrumentFace,             {}},
      {"Carbheat",      {0}, kIcon,        306, {8, 0},     tokenvar::kCarbHeat,              kInstrumentPart,             engine_hides,   2, 0, false},
      {"Fuel_Selector", {},  kStaticImage, 320, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Fuel_Selector", {0}, kIcon,        322, {0, 0},     tokenvar::kFuelSelector,          kPanelPart,                  {},             3, 0, true},
      {"Engine primer", {},  kStaticImage, 342, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Engine primer", {0}, kIcon,        343, {0, 0},     0,                                kPanelPart,                  {},             2, 0, true},
      {"start",         {},  kStaticImage, 384, {0, 0},     0,                                kBlackTransparent,           {}},
      {"start",         {0}, kIcon,        386, {17, 37},   tokenvar::kKeySwitch,             kPanelPart,                  engine_freezes, 5, 3, true},
      {"Switch",        {},  kStaticImage, 276, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Switch",        {0}, kIcon,        290, {92, 26},   0,                                kPanelPart,                  {},             4, 0, true},
      {"Switch",        {1}, kIcon,        294, {141, 26},  tokenvar::kFuelPump,              kPanelPart,                  {},             2, 0, false},
      {"Switch",        {2}, kIcon,        280, {190, 26},  tokenvar::kLandingLights,         kPanelPart,                  {},             2, 0, false},
      {"Switch",        {3}, kIcon,        278, {235, 27},  tokenvar::kBeaconLights,          kPanelPart,                  {},             2, 0, false},
      {"Switch",        {4}, kIcon,        288, {280, 26},  tokenvar::kPitotHeat,             kPanelPart,                  {},             2, 0, false},
      {"Switch",        {5}, kIcon,        296, {324, 23},  tokenvar::kPanelLights,           kPanelPart,                  {},             2, 0, false},
      {"Switch",        {6}, kIcon,        407, {379, 24},  tokenvar::kStrobeLights,          kPanelPart,                  {},             2, 0, false},
      {"SWavionics",    {},  kStaticImage, 354, {0, 0},     0,                                kBlackTransparent,           {}},
      {"SWavionics",    {0}, kIcon,        356, {0, 0},     tokenvar::kAvionicsMaster,        kPanelPart,                  {},             2, 0, false},
      {"swnavlight",    {},  kStaticImage, 354, {0, 0},     0,                                kBlackTransparent,           {}},
      {"swnavlight",    {0}, kIcon,        356, {0, 0},     tokenvar::kNavLights,             kPanelPart,                  {},             2, 0, false},
      {"swgpsnav",      {},  kStaticImage, 404, {0, 0},     0,                                kBlackTransparent,           {}},
      {"swgpsnav",      {0}, kIcon,        404, {0, 0},     tokenvar::kGpsDrivesNav,          kPanelPart,                  {},             2, 0, false},
      {"Warning",       {},  kStaticImage, 368, {0, 0},     0,                                kPanelPart,                  {}},
      {"Warning",       {0}, kIcon,        370, {10, 6},    tokenvar::kLowVacuumWarning,      kLitDisplay,                 lamp_covers,    1, 0, true},
      {"Warning",       {1}, kIcon,        371, {81, 6},    tokenvar::kLowVoltageWarning,     kLitDisplay,                 lamp_covers,    1, 0, true},
      {"Warning",       {2}, kIcon,        372, {151, 5},   tokenvar::kLowOilPressureWarning, kLitDisplay,                 lamp_covers,    1, 0, true},
      {"Flap",          {},  kStaticImage, 339, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Flap",          {0}, kSlider,      340, {0, 0},     tokenvar::kFlapsPosition,         kPanelPart,                  {},             0, 0, false, 0.005798693},
      {"trim",          {},  kStaticImage, 400, {0, 0},     0,                                kBlackTransparent | kSmooth, {}},
      {"trim",          {0}, kSlider,      401, {10, 44},   tokenvar::kElevatorTrim,          kPanelPart | kSmooth,        {},             0, 0, false, 100.0},
      {"Toggle20",      {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Toggle10",      {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Toggle75",      {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Toggle125",     {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Toggle200",     {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
      {"Toggle30",      {},  kStaticImage, 352, {0, 0},     0,                                kBlackTransparent,           {}},
  };
  return rows;
}

// Collects an element's failure records up to the entry whose key is 0. A null table yields an
// empty list, so elements without failures compare equal to {}.
Failures FailuresOf(const Element* e) {
  Failures out;
  for (const FailureRecord* f = e->failures; f && f->key != 0; ++f) {
    out.emplace_back(f->key, f->action);
    // Every stored failure record must keep its reserved word at zero. This is checked for each
    // record before the terminator.
    EXPECT_EQ(f->reserved, 0u);
  }
  return out;
}

// Compares each listed element field by field against its row. The kind decides which extra fields
// are read: icons are checked for variable, frame count, switch mode and callback, sliders for
// both axes.
TEST_F(Vantor2Controls, ElementRecordsAsListed) {
  for (const ElementRow& row : Elements()) {
    // The trace names the gauge and the first path index, or -1 for the base. A failing row can
    // then be told apart from the others.
    SCOPED_TRACE(std::string(row.gauge) + " element " + std::to_string(row.path.size() ? row.path[0] : -1));
    Element* e = m.ElementAt(row.gauge, row.path);
    EXPECT_EQ(e->kind, row.kind);
    EXPECT_EQ(e->bitmap_id, row.bitmap);
    EXPECT_EQ(e->position.x, row.position.x);
    EXPECT_EQ(e->position.y, row.position.y);
    EXPECT_EQ(e->pivot.x, 0);
    EXPECT_EQ(e->pivot.y, 0);
    EXPECT_EQ(e->gauge, m.Gauge(row.gauge));
    EXPECT_EQ(e->draw_flags, row.draw_flags);
    EXPECT_EQ(e->special_flags, 0u);
    EXPECT_EQ(FailuresOf(e), row.failures);
    if (row.kind == kIcon) {
      // The row's kind has been checked just above. The element is viewed through the icon layout
      // only when the table says it is an icon, so the cast follows the expected kind, not the
      // stored one.
      auto* icon = reinterpret_cast<IconElement*>(e);
      EXPECT_EQ(icon->var.id, row.token);
      EXPECT_EQ(icon->frames, row.frames);
      EXPECT_EQ(icon->switch_mode, row.switch_mode);
      EXPECT_EQ(icon->value != nullptr, row.callback);
    }
    if (row.kind == kSlider) {
      auto* slider = reinterpret_cast<SliderElement*>(e);
      // Sliders move on y only. The x variable, x scale and both value callbacks stay empty, so
      // the host scales the y variable directly.
      EXPECT_EQ(slider->x_var.id, 0u);
      EXPECT_EQ(slider->x_scale, 0.0);
      EXPECT_EQ(slider->y_var.id, row.token);
      // Exact double equality: the scale written in the table must be the very double the module
      // stores. A near value, even one in the last bit, fails.
      EXPECT_EQ(slider->y_scale, row.y_scale) << "stored as the decimal, exactly";
      EXPECT_EQ(slider->x_value, nullptr);
      EXPECT_EQ(slider->y_value, nullptr);
    }
  }
}

// Checks the shape of each gauge's tree. A base must have as many children as the table lists
// under it, and every child must have none of its own.
TEST_F(Vantor2Controls, EachBaseHoldsExactlyTheListedChildrenAndNoDeeperElements) {
  std::map<std::string, int> children;
  // Counts the rows with a one-index path per gauge. Gauges with none, such as the window buttons,
  // are read through operator[] below and so expect zero children.
  for (const ElementRow& row : Elements())
    if (row.path.size() == 1) ++children[row.gauge];
  for (const ElementRow& row : Elements()) {
    SCOPED_TRACE(row.gauge);
    Element* e = m.ElementAt(row.gauge, row.path);
    if (!row.path.empty()) {
      // Any element below the base must have a null child list, not merely an empty one.
      EXPECT_EQ(e->children, nullptr) << "children are leaves";
      continue;
    }
    int count = 0;
    // The child list is null-terminated. A null list counts as zero children, which the window
    // buttons' bases need.
    for (Element** c = e->children; c && *c; ++c) ++count;
    EXPECT_EQ(count, children[row.gauge]);
  }
}

// ---------------------------------------------------------------------------
// Mouse lists, entry by entry as stored

std::vector<MouseRow> WindowButtonList() {
  // The list shared by all six window buttons: an outer area with help id 0, and one handler zone
  // at 0,0 of size 49 by 49. Only pixels 0 to 48 fall inside it.
  return {Parent(0, 0, 0, 0, 0), Handler(0, 0, 49, 49, cursors::kPush, mouseflags::kClick), kEndParent, kEndList};
}

// The expected mouse lists, entry by entry as stored. Parent rows open an area with a help id,
// Event rows send a key event, Handler rows call module code, and kEndParent closes the nearest
// open area.
const std::vector<std::pair<const char*, std::vector<MouseRow>>>& MouseLists() {
  static const std::vector<std::pair<const char*, std::vector<MouseRow>>> lists = {
      {"Controls",
       {Parent(0, 0, 0, 0, helpid::kEngineLevers), Handler(5, 5, 50, 321, cursors::kPush, 0x20800000), Handler(51, 5, 50, 321, cursors::kPush, 0x20800000),
        Handler(102, 5, 60, 321, cursors::kPush, 0x20800000), kEndParent, kEndList}},
      {"Carbheat", {Parent(0, 0, 0, 0, helpid::kCarbHeat), Event(0, 0, 49, 211, cursors::kPush, mouseflags::kClick, keyevent::kCarbHeatToggle), kEndParent, kEndList}},
      {"Fuel_Selector",
       {Parent(0, 0, 0, 0, helpid::kFuelSelector), Event(0, 70, 70, 70, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorLeft), Event(80, 0, 70, 70, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorBoth),
        Event(170, 80, 70, 70, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorRight), kEndParent, kEndList}},
      {"Engine primer", {Parent(0, 0, 0, 0, helpid::kPrimer), Handler(0, 0, 50, 50, cursors::kPush, mouseflags::kClick), kEndParent, kEndList}},
      {"start",
       {Parent(0, 0, 0, 0, helpid::kIgnitionKey), Event(0, 15, 35, 44, cursors::kLower, mouseflags::kClick, keyevent::kKeySwitchLeft), Event(40, 15, 35, 44, cursors::kRaise, 0x20200000, keyevent::kKeySwitchRight),
        kEndParent, kEndList}},
      {"Switch",
       {Parent(0, 0, 0, 0, 0),
        Parent(92, 26, 28, 60, helpid::kBatteryMaster),  Event(0, 0, 19, 59, cursors::kPush, mouseflags::kClick, keyevent::kBatteryToggle), kEndParent,
        Parent(111, 26, 15, 60, helpid::kAlternatorSwitch), Event(0, 0, 19, 59, cursors::kPush, mouseflags::kClick, keyevent::kAlternatorToggle), kEndParent,
        Parent(141, 26, 41, 66, helpid::kFuelPump), Event(1, 1, 40, 65, cursors::kPush, mouseflags::kClick, keyevent::kFuelPumpToggle), kEndParent,
        Parent(190, 26, 38, 61, helpid::kLandingLight), Event(1, 1, 37, 60, cursors::kPush, mouseflags::kClick, keyevent::kLandingLightsToggle), kEndParent,
        Parent(235, 27, 39, 62, helpid::kAntiCollisionBeacon), Event(1, 1, 38, 61, cursors::kPush, mouseflags::kClick, keyevent::kBeaconLightsToggle), kEndParent,
        Parent(280, 26, 41, 63, helpid::kPitotHeat), Event(1, 1, 40, 62, cursors::kPush, mouseflags::kClick, keyevent::kPitotHeatToggle), kEndParent,
        Parent(324, 23, 40, 63, helpid::kPanelLights), Event(1, 1, 30, 60, cursors::kPush, mouseflags::kClick, keyevent::kPanelLightsToggle), kEndParent,
        Parent(379, 24, 36, 36, helpid::kStrobeLights), Event(1, 1, 34, 64, cursors::kPush, mouseflags::kClick, keyevent::kStrobeLightsToggle), kEndParent,
        kEndParent, kEndList}},
      {"SWavionics", {Parent(0, 0, 0, 0, helpid::kAvionicsMaster), Event(10, 10, 50, 50, cursors::kPush, mouseflags::kClick, keyevent::kAvionicsMasterToggle), kEndParent, kEndList}},
      {"swnavlight", {Parent(0, 0, 0, 0, helpid::kNavigationLights), Event(10, 10, 50, 50, cursors::kPush, mouseflags::kClick, keyevent::kNavLightsToggle), kEndParent, kEndList}},
      {"swgpsnav", {Parent(0, 0, 0, 0, helpid::kHsiSource), Event(0, 0, 20, 20, cursors::kPush, mouseflags::kClick, keyevent::kGpsNavToggle), kEndParent, kEndList}},
      {"Warning", {Parent(0, 0, 0, 0, 0), kEndParent, kEndList}},
      {"Flap", {Parent(0, 0, 0, 0, helpid::kFlapPosition), kEndParent, kEndList}},
      {"trim", {Parent(0, 0, 0, 0, helpid::kElevatorTrim), kEndParent, kEndList}},
      {"Toggle20", WindowButtonList()},
      {"Toggle10", WindowButtonList()},
      {"Toggle75", WindowButtonList()},
      {"Toggle125", WindowButtonList()},
      {"Toggle200", WindowButtonList()},
      {"Toggle30", WindowButtonList()},
  };
  return lists;
}

TEST_F(Vantor2Controls, MouseListsAsStored) {
  // ExpectMouseList walks the gauge's stored list and compares it with the expected rows in order.
  // Nesting, sizes, cursors, flags and key events must all match.
  for (const auto& [gauge, entries] : MouseLists()) ExpectMouseList(m.Gauge(gauge)->mouse, gauge, entries);
}

// ---------------------------------------------------------------------------
// Clicks through the host's mouse dispatch

TEST_F(Vantor2Controls, EveryEventZoneSendsItsKeyEventWithoutModuleCode) {
  // For every zone that sends a key event rather than calling a handler, a click must act and send
  // exactly that event with data 0. It must read no variable, showing the host dispatches it
  // without running the module.
  for (const auto& [gauge, entries] : MouseLists()) {
    const MouseMap map = m.Mouse(gauge);
    for (const PlacedArea& zone : map.children()) {
      // Handler zones are covered by the lever, primer and window-button tests, which know what
      // their code should send.
      if (zone.rect->handler != nullptr) continue;
      // Three probes per zone: the top-left pixel, the centre and the bottom-right pixel. The last
      // one checks that a zone of width w reaches x+w-1 and no further.
      for (auto [dx, dy] : {std::pair{0, 0}, {zone.box.w / 2, zone.box.h / 2}, {zone.box.w - 1, zone.box.h - 1}}) {
        SCOPED_TRACE(std::string(gauge) + " at " + std::to_string(zone.box.x + dx) + "," + std::to_string(zone.box.y + dy));
        host().key_events.clear();
        host().lookups.clear();
        const ClickOutcome out = m.Click(gauge, zone.box.x + dx, zone.box.y + dy);
        EXPECT_TRUE(out.acted);
        // Data 0 accompanies every toggle and selector event. Only the lever handlers send a
        // nonzero value.
        EXPECT_EQ(host().key_events, (KeyEvents{{zone.rect->key_event, 0}}));
        EXPECT_TRUE(host().lookups.empty());
      }
    }
  }
}

// What a click at a gauge point does, from the panel's own layout: the
// overlap of the BAT and ALT areas, the ALT zone past its area, the strobe
// zone below its area, and the gaps between zones.
TEST_F(Vantor2Controls, WhatAClickAtEachPointSends) {
  const struct {
    const char* gauge;
    int32_t x, y;
    KeyEvents sent;
  } rows[] = {
      {"Switch", 92, 26, {{keyevent::kBatteryToggle, 0}}},  // BAT half, top left corner
      {"Switch", 110, 84, {{keyevent::kBatteryToggle, 0}}},  // BAT half, last column and row
      {"Switch", 111, 26, {{keyevent::kAlternatorToggle, 0}}},  // where the BAT and ALT areas overlap: the ALT zone starts
      {"Switch", 119, 50, {{keyevent::kAlternatorToggle, 0}}},
      {"Switch", 129, 50, {{keyevent::kAlternatorToggle, 0}}},  // ALT zone, past the right edge of its own area
      {"Switch", 130, 50, {}},
      {"Switch", 110, 85, {}},                // below the BAT zone
      {"Switch", 161, 60, {{keyevent::kFuelPumpToggle, 0}}},  // fuel pump
      {"Switch", 141, 60, {}},                // the first column of its area lies outside its zone
      {"Switch", 208, 55, {{keyevent::kLandingLightsToggle, 0}}},  // landing light
      {"Switch", 254, 57, {{keyevent::kBeaconLightsToggle, 0}}},  // anti-collision light
      {"Switch", 300, 57, {{keyevent::kPitotHeatToggle, 0}}},  // pitot heat
      {"Switch", 339, 50, {{keyevent::kPanelLightsToggle, 0}}},  // panel lights wheel
      {"Switch", 354, 50, {{keyevent::kPanelLightsToggle, 0}}},
      {"Switch", 355, 50, {}},
      {"Switch", 396, 40, {{keyevent::kStrobeLightsToggle, 0}}},  // strobe toggle
      {"Switch", 396, 88, {{keyevent::kStrobeLightsToggle, 0}}},  // strobe zone, far below its area
      {"Switch", 396, 89, {}},
      {"Switch", 40, 50, {}},                 // the nav/radio light wheel is not ours to turn
      {"Carbheat", 0, 0, {{keyevent::kCarbHeatToggle, 0}}},
      {"Carbheat", 48, 210, {{keyevent::kCarbHeatToggle, 0}}},
      {"Carbheat", 24, 211, {}},
      {"Fuel_Selector", 35, 105, {{keyevent::kFuelSelectorLeft, 0}}},
      {"Fuel_Selector", 115, 35, {{keyevent::kFuelSelectorBoth, 0}}},
      {"Fuel_Selector", 205, 115, {{keyevent::kFuelSelectorRight, 0}}},
      {"Fuel_Selector", 75, 100, {}},         // between the left and upper ends
      {"Fuel_Selector", 118, 114, {}},        // the hub
      {"start", 10, 30, {{keyevent::kKeySwitchLeft, 0}}},
      {"start", 34, 58, {{keyevent::kKeySwitchLeft, 0}}},
      {"start", 37, 30, {}},                  // between the two halves
      {"start", 40, 15, {{keyevent::kKeySwitchRight, 0}}},
      {"start", 74, 58, {{keyevent::kKeySwitchRight, 0}}},
      {"start", 50, 60, {}},                  // below both halves
      {"SWavionics", 10, 10, {{keyevent::kAvionicsMasterToggle, 0}}},
      {"SWavionics", 59, 59, {{keyevent::kAvionicsMasterToggle, 0}}},
      {"SWavionics", 9, 30, {}},
      {"SWavionics", 60, 30, {}},
      {"swnavlight", 35, 35, {{keyevent::kNavLightsToggle, 0}}},
      {"swnavlight", 30, 60, {}},
      {"swgpsnav", 10, 10, {{keyevent::kGpsNavToggle, 0}}},
      {"swgpsnav", 19, 18, {{keyevent::kGpsNavToggle, 0}}},
      {"Warning", 30, 30, {}},
      {"Flap", 20, 40, {}},
      {"trim", 15, 48, {}},
  };
  // The key-event log is cleared before each click, so a row expecting {} fails if that click
  // sends anything at all.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.gauge) + " at " + std::to_string(row.x) + "," + std::to_string(row.y));
    host().key_events.clear();
    // The click result is not checked here. Only what reaches the host's key-event log matters,
    // which lets points outside every zone be listed with an empty expectation.
    m.Click(row.gauge, row.x, row.y);
    EXPECT_EQ(host().key_events, row.sent);
  }
}

// Reads the help id of the innermost area under each point. On Switch, 20,50 lies in no inner area
// and so gets the outer area's id. Warning and the window buttons have only an outer area with id
// 0.
TEST_F(Vantor2Controls, HelpTextsOverEachArea) {
  const struct {
    const char* gauge;
    int32_t x, y;
    uint32_t help;
  } rows[] = {
      {"Switch", 100, 50, 43795}, {"Switch", 123, 50, 43780}, {"Switch", 160, 50, 43879}, {"Switch", 200, 50, 43838},
      {"Switch", 250, 50, 43837}, {"Switch", 300, 50, 43863}, {"Switch", 340, 50, 43840}, {"Switch", 390, 30, 43842},
      {"Switch", 20, 50, 0},      {"Controls", 90, 300, 43808}, {"Carbheat", 20, 20, 40975},
      {"Fuel_Selector", 120, 200, 43821}, {"Engine primer", 60, 60, 41021}, {"start", 40, 90, 43845},
      {"SWavionics", 2, 2, 43791}, {"swnavlight", 2, 2, 43839}, {"swgpsnav", 5, 5, 43853}, {"Warning", 30, 30, 0},
      {"Flap", 20, 40, 40981},    {"trim", 20, 40, 41006},     {"Toggle125", 10, 10, 0},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.gauge) + " at " + std::to_string(row.x) + "," + std::to_string(row.y));
    EXPECT_EQ(m.Mouse(row.gauge).At(row.x, row.y).help_id, row.help);
  }
}

// ---------------------------------------------------------------------------
// Engine control levers

TEST_F(Vantor2Controls, LeverSetsItsEventFromThePointersHeight) {
  // The sent value falls by 81 for each pixel below the zone's top and is held between 0 and
  // 16383. At y 100 that gives 16383 - 8100 = 8283. At y 203, 16383 - 16443 goes below zero and is
  // held at 0, and at y -1 the value 16464 is held at 16383.
  const struct {
    int32_t y;
    uint32_t sent;
  } rows[] = {
      {0, 16383},       {1, 16302},       {100, 8283},      {199, 264},  {202, 21},    {203, 0},
      {250, 0},         {404, 0},         {-1, 16383},      {-404, 16383},
      // Beyond 404 pixels the 16-bit product wraps, and does so the same way
      // for every point the host may pass.
      {405, 16383},     {65537, 16302},   {-405, 0},        {INT32_MAX, 16383}, {INT32_MIN, 16383},
  };
  // Each lever zone has its own handler, and each sends its own set event. The zone index is the
  // lever's order in the Controls mouse list.
  const struct {
    size_t zone;
    uint32_t event;
  } levers[] = {{0, keyevent::kThrottleLeverSet}, {1, keyevent::kPropellerLeverSet}, {2, keyevent::kMixtureLeverSet}};
  for (const auto& lever : levers) {
    const MouseHandler handler = Handler("Controls", lever.zone);
    for (const auto& row : rows) {
      SCOPED_TRACE("lever " + std::to_string(lever.zone) + " at y " + std::to_string(row.y));
      host().key_events.clear();
      // Called twice with the zone's own flags and with 0, at x 3. The handler returns 0 both
      // times, and both calls must send the same value.
      for (uint32_t flags : {0x20800000u, 0u}) EXPECT_EQ(handler({3, row.y}, flags), 0);
      EXPECT_EQ(host().key_events, (KeyEvents{{lever.event, row.sent}, {lever.event, row.sent}}))
          << "the mouse flags change nothing";
    }
  }
}

// The throttle and propeller zones overlap at x 51 to 54; which lever a
// click there reaches is the host's choice, so no point here lies in it.
TEST_F(Vantor2Controls, LeverClickThroughTheHostMeasuresFromTheZonesTop) {
  // Through the host, y is measured from the zone's top at row 5. A click at 30,105 reaches the
  // handler as y 100 and sends 8283. Rows 4 and x 162 lie outside every lever zone and send
  // nothing.
  const struct {
    int32_t x, y;
    KeyEvents sent;
  } rows[] = {
      {30, 5, {{keyevent::kThrottleLeverSet, 16383}}},   {30, 105, {{keyevent::kThrottleLeverSet, 8283}}}, {50, 204, {{keyevent::kThrottleLeverSet, 264}}},
      {75, 6, {{keyevent::kPropellerLeverSet, 16302}}},   {161, 5, {{keyevent::kMixtureLeverSet, 16383}}}, {130, 204, {{keyevent::kMixtureLeverSet, 264}}},
      // Down where the knobs stand at idle and cut-off, a click holds the lever at its back stop.
      {30, 290, {{keyevent::kThrottleLeverSet, 0}}},     {130, 325, {{keyevent::kMixtureLeverSet, 0}}},
      {30, 4, {}},                   {162, 50, {}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.x) + "," + std::to_string(row.y));
    host().key_events.clear();
    const ClickOutcome out = m.Click("Controls", row.x, row.y);
    EXPECT_EQ(host().key_events, row.sent);
    // The lever handler's return value passes through the host unchanged. It is 0 for every point
    // inside a lever zone.
    EXPECT_EQ(out.result, 0);
  }
}

TEST_F(Vantor2Controls, LeverKnobsRiseTwoHundredPixelsAtFullTravel) {
  // Each token is set in turn and the matching knob is read back. The knob with path n sits at
  // element index 1 + n, past the base at index 0.
  for (auto [token, path] : {std::pair{0x80u, 0}, {0x81u, 1}, {0x82u, 2}}) {
    SCOPED_TRACE(path);
    // The slider scale of -0.012207779 turns 16383 into about -200 pixels and 8192 into about
    // -100.006. The 0.01 tolerance allows for that last figure.
    for (auto [value, offset] : {std::pair{0.0, 0.0}, {16383.0, -200.0}, {8192.0, -100.0}}) {
      host().vars.Set(token, value);
      auto instance = m.NewInstance("Controls");
      m.Update(*instance);
      EXPECT_NEAR(instance->elements()[1 + path].offset_y, offset, 0.01);
      EXPECT_EQ(instance->elements()[1 + path].offset_x, 0.0);
    }
  }
}

// ---------------------------------------------------------------------------
// Fuel selector and key switch

TEST_F(Vantor2Controls, FuelSelectorFrames) {
  // Declaring the variable as U32 makes the host store values as unsigned 32-bit integers. That
  // shapes how the out-of-range positions below read back.
  host().vars.DeclareForm(tokenvar::kFuelSelector, VarForm::U32);
  Element* handle = m.ElementAt("Fuel_Selector", {0});
  // The handle's callback shows frame 0 for position 0 and frame 2 for position 3. Every other
  // value, including 2 and 4, -1 and 2^31, shows frame 1.
  const struct {
    double position;
    double frame;
  } rows[] = {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 1}, {-1, 1}, {2147483648.0, 1}, {-3, 1}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    host().vars.Set(tokenvar::kFuelSelector, row.position);
    // The callback's own result and the frame the host picks after a full update must agree for
    // every row.
    EXPECT_EQ(m.CallValue(handle), row.frame);
    EXPECT_EQ(FrameShown("Fuel_Selector", {0}), static_cast<int>(row.frame));
  }
}

TEST_F(Vantor2Controls, KeySwitchFrames) {
  // As a U32 variable, 2^32 + 3 reads back as 3. The key then shows frame 3, while 2^32 - 1 and -1
  // land outside 0 to 4 and show frame 0.
  host().vars.DeclareForm(tokenvar::kKeySwitch, VarForm::U32);
  Element* key = m.ElementAt("start", {0});
  const struct {
    double position;
    double frame;
  } rows[] = {{0, 0}, {1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 0}, {-1, 0}, {4294967295.0, 0}, {4294967296.0 + 3, 3}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.position);
    host().vars.Set(tokenvar::kKeySwitch, row.position);
    // Positions 0 to 4 show their own frame, and any other stored value shows frame 0, matching
    // the icon's five frames.
    EXPECT_EQ(m.CallValue(key), row.frame);
  }
}

// ---------------------------------------------------------------------------
// Primer

class PrimerClicks : public Vantor2Controls {
 protected:
  // Clicks the primer knob; returns the frame shown afterwards.
  double Click(double condition) {
    // Sets the combustion variable the primer reads, clears the logs, then clicks inside the
    // primer's handler zone. The frame returned is read through the knob's value callback after
    // the click.
    host().vars.Set(tokenvar::kEngineCombustion, condition);
    host().key_events.clear();
    host().lookups.clear();
    const ClickOutcome out = m.Click("Engine primer", 20, 20);
    EXPECT_TRUE(out.acted);
    EXPECT_EQ(out.result, 0);
    // Each click reads the combustion variable exactly once and nothing else. Clicks outside the
    // zone read nothing.
    EXPECT_EQ(host().lookups, std::vector<uint32_t>{tokenvar::kEngineCombustion}) << "refreshes its variable once per click";
    return m.CallValue(m.ElementAt("Engine primer", {0}));
  }
};

// Before any click the knob reads frame 0, both through its callback and after a host update.
TEST_F(PrimerClicks, ShowsTheKnobInAtLoad) {
  EXPECT_EQ(m.CallValue(m.ElementAt("Engine primer", {0})), 0);
  EXPECT_EQ(FrameShown("Engine primer", {0}), 0);
}

// With the variable at 0, the knob flips each click and a prime is sent on every other click. The
// first, third and fifth clicks send it and show frame 1, while the second and fourth send nothing
// and show frame 0.
TEST_F(PrimerClicks, WhileTheVariableReadsZeroEverySecondClickPrimes) {
  const KeyEvents primed{{keyevent::kPrimer, 0}};
  const struct {
    double frame;
    KeyEvents sent;
  } clicks[] = {{1, primed}, {0, {}}, {1, primed}, {0, {}}, {1, primed}};
  for (size_t i = 0; i < std::size(clicks); ++i) {
    SCOPED_TRACE("click " + std::to_string(i + 1));
    EXPECT_EQ(Click(0), clicks[i].frame);
    EXPECT_EQ(host().key_events, clicks[i].sent);
  }
}

// -0.0 compares equal to 0, so the first click primes just as it does with +0.
TEST_F(PrimerClicks, NegativeZeroCountsAsZero) {
  EXPECT_EQ(Click(-0.0), 1);
  EXPECT_EQ(host().key_events, (KeyEvents{{keyevent::kPrimer, 0}}));
}

// Any nonzero reading, including NaN and infinity, only flips the knob. The frame after the click
// is 1 minus the frame before, and no key event is sent.
TEST_F(PrimerClicks, WhileTheVariableIsNotZeroTheKnobMovesButNothingIsSent) {
  for (double condition : {1.0, -1.0, 0.5, kNaN, kInf}) {
    SCOPED_TRACE(condition);
    const double before = m.CallValue(m.ElementAt("Engine primer", {0}));
    EXPECT_EQ(Click(condition), 1 - before);
    EXPECT_TRUE(host().key_events.empty());
  }
}

// The latch set by a prime is left alone while the variable is nonzero. The next click at 0 only
// clears it, and the one after that primes again.
TEST_F(PrimerClicks, LatchSetBeforeSurvivesClicksWhileTheVariableIsNotZero) {
  EXPECT_EQ(Click(0), 1);  // primes and sets the latch
  EXPECT_EQ(host().key_events.size(), 1u);
  EXPECT_EQ(Click(1), 0);  // moves the knob only
  EXPECT_TRUE(host().key_events.empty());
  EXPECT_EQ(Click(1), 1);
  EXPECT_TRUE(host().key_events.empty());
  EXPECT_EQ(Click(0), 0);  // back at 0: only clears the latch
  EXPECT_TRUE(host().key_events.empty());
  EXPECT_EQ(Click(0), 1);  // and now primes again
  EXPECT_EQ(host().key_events, (KeyEvents{{keyevent::kPrimer, 0}}));
}

// The primer zone covers 0 to 49 on both axes. Points at x 50, y 50 or both lie outside it, so the
// handler never runs, the knob stays at frame 0 and no variable is read.
TEST_F(PrimerClicks, OutsideItsZoneNothingHappens) {
  host().vars.Set(tokenvar::kEngineCombustion, 0);
  for (auto [x, y] : {std::pair{50, 10}, {10, 50}, {60, 60}}) {
    m.Click("Engine primer", x, y);
    EXPECT_TRUE(host().key_events.empty());
    EXPECT_TRUE(host().lookups.empty());
  }
  EXPECT_EQ(m.CallValue(m.ElementAt("Engine primer", {0})), 0);
  // 49,49 is the zone's last pixel. With the knob still untouched, this first click primes.
  m.Click("Engine primer", 49, 49);
  EXPECT_EQ(host().key_events, (KeyEvents{{keyevent::kPrimer, 0}}));
}

// ---------------------------------------------------------------------------
// Battery/alternator rocker and the annunciators

TEST_F(Vantor2Controls, BatAltRockerCombinesBothHalves) {
  // The BAT/ALT rocker has no variable of its own. Its callback combines the battery and
  // alternator switches into one of four frames, or -1 when either reading is not exactly 0 or 1.
  Element* rocker = m.ElementAt("Switch", {0});
  // The frame is battery + 2 × alternator when both read exactly 0 or 1, so 1 and 1 gives 3. -0.0
  // counts as 0. Values such as 0.5, 2, 1.0000001, -1, NaN or an infinity give -1.
  const struct {
    double battery, alternator, frame;
  } rows[] = {
      {0, 0, 0},           {1, 0, 1},        {0, 1, 2},         {1, 1, 3},           {-0.0, 1, 2},
      {1, -0.0, 1},        {-0.0, -0.0, 0},  {2, 0, -1},        {1, 0.5, -1},        {0.5, 0, -1},
      {1.0000001, 0, -1},  {0, 0.9999999, -1}, {-1, 1, -1},     {kNaN, 0, -1},       {0, kNaN, -1},
      {kInf, 1, -1},       {1, -kInf, -1},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.battery) + " / " + std::to_string(row.alternator));
    host().vars.Set(tokenvar::kBatterySwitch, row.battery);
    host().vars.Set(tokenvar::kAlternatorSwitch, row.alternator);
    host().lookups.clear();
    EXPECT_EQ(m.CallValue(rocker), row.frame);
    // The order of lookups is part of the contract: the battery is always read before the
    // alternator, and nothing else is read.
    EXPECT_EQ(host().lookups, (std::vector<uint32_t>{tokenvar::kBatterySwitch, tokenvar::kAlternatorSwitch})) << "battery first, then alternator";
  }
}

TEST_F(Vantor2Controls, BatAltRockerShownByTheHost) {
  host().vars.Set(tokenvar::kBatterySwitch, 1);
  host().vars.Set(tokenvar::kAlternatorSwitch, 0);
  EXPECT_EQ(FrameShown("Switch", {0}), 1);
  host().vars.Set(tokenvar::kAlternatorSwitch, 1);
  EXPECT_EQ(FrameShown("Switch", {0}), 3);
  host().vars.Set(tokenvar::kBatterySwitch, 0.5);
  // Battery 0.5 makes the callback return -1, so the host draws no rocker frame and the dark slot
  // under it shows.
  EXPECT_EQ(FrameShown("Switch", {0}), -1) << "the empty slot shows";
}

// These icons take their frame straight from their variable, with no callback: 0 shows frame 0 and
// 1 shows frame 1.
TEST_F(Vantor2Controls, PlainSwitchesShowTheirVariable) {
  const struct {
    const char* gauge;
    int child;
    uint32_t token;
  } rows[] = {{"Switch", 1, tokenvar::kFuelPump},        {"Switch", 2, tokenvar::kLandingLights},
              {"Switch", 3, tokenvar::kBeaconLights},    {"Switch", 4, tokenvar::kPitotHeat},
              {"Switch", 5, tokenvar::kPanelLights},     {"Switch", 6, tokenvar::kStrobeLights},
              {"SWavionics", 0, tokenvar::kAvionicsMaster}, {"swnavlight", 0, tokenvar::kNavLights},
              {"swgpsnav", 0, tokenvar::kGpsDrivesNav}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.gauge) + " " + std::to_string(row.child));
    for (double value : {0.0, 1.0}) {
      host().vars.Set(row.token, value);
      EXPECT_EQ(FrameShown(row.gauge, {row.child}), static_cast<int>(value));
    }
  }
}

TEST_F(Vantor2Controls, AnnunciatorsLightAtOne) {
  const uint32_t tokens[] = {tokenvar::kLowVacuumWarning, tokenvar::kLowVoltageWarning, tokenvar::kLowOilPressureWarning};
  for (int lamp = 0; lamp < 3; ++lamp) {
    SCOPED_TRACE(lamp);
    Element* e = m.ElementAt("Warning", {lamp});
    // Each lamp's callback returns its variable minus one. A reading of 0 gives -1, 1 gives frame
    // 0, and 2 gives 1.
    for (auto [value, result] : {std::pair{0.0, -1.0}, {1.0, 0.0}, {2.0, 1.0}}) {
      host().vars.Set(tokens[lamp], value);
      EXPECT_EQ(m.CallValue(e), result);
    }
    // Through a full host update, 1 shows the lit frame. A reading of 0 yields -1, which draws
    // nothing, so the unlit cap painted on the strip shows through.
    host().vars.Set(tokens[lamp], 1);
    EXPECT_EQ(FrameShown("Warning", {lamp}), 0) << "lit";
    host().vars.Set(tokens[lamp], 0);
    EXPECT_EQ(FrameShown("Warning", {lamp}), -1) << "dark: the unlit cap shows";
  }
}

// ---------------------------------------------------------------------------
// Window buttons

const std::pair<const char*, uint32_t> kWindowButtons[] = {
    {"Toggle20", 20}, {"Toggle10", 10}, {"Toggle75", 75}, {"Toggle125", 125}, {"Toggle200", 200}, {"Toggle30", 30},
};

// Every click in a window button's zone makes exactly one toggle call with that button's window
// number. It returns whatever the host answered and sends no key event.
TEST_F(Vantor2Controls, WindowButtonTogglesItsWindowOnceAndReturnsTheHostsAnswer) {
  for (const auto& [gauge, window] : kWindowButtons) {
    // Probes the corners and centre of the 49-pixel zone, 0 to 48 on each axis.
    for (auto [x, y] : {std::pair{0, 0}, {24, 24}, {48, 0}, {0, 48}, {48, 48}}) {
      // The answers include 0, 1, a negative and a value built from the window number. The click
      // must pass each of them back unchanged rather than a fixed result.
      for (int32_t answer : {0, 1, -7, static_cast<int32_t>(window) * 3 + 1}) {
        SCOPED_TRACE(std::string(gauge) + " at " + std::to_string(x) + "," + std::to_string(y));
        host().window_calls.clear();
        host().window_result = answer;
        const ClickOutcome out = m.Click(gauge, x, y);
        EXPECT_EQ(host().window_calls, (std::vector<WindowCall>{{"toggle", window}}));
        EXPECT_EQ(out.result, answer);
        EXPECT_TRUE(host().key_events.empty());
      }
    }
  }
}

// Column 49 and row 49 lie just past the 49-pixel zone. A click there does not act, and no window
// call is made.
TEST_F(Vantor2Controls, WindowButtonsLastRowAndColumnDoNothing) {
  for (const auto& [gauge, window] : kWindowButtons) {
    for (auto [x, y] : {std::pair{49, 0}, {0, 49}, {49, 49}, {49, 24}, {24, 49}}) {
      SCOPED_TRACE(std::string(gauge) + " at " + std::to_string(x) + "," + std::to_string(y));
      host().window_calls.clear();
      const ClickOutcome out = m.Click(gauge, x, y);
      EXPECT_FALSE(out.acted);
      EXPECT_TRUE(host().window_calls.empty());
    }
  }
}

// Clicks do not debounce or remember state: two clicks at different points in the zone make two
// toggle calls for the same window.
TEST_F(Vantor2Controls, TwoClicksToggleTwice) {
  m.Click("Toggle125", 10, 10);
  m.Click("Toggle125", 30, 40);
  EXPECT_EQ(host().window_calls, (std::vector<WindowCall>{{"toggle", 125}, {"toggle", 125}}));
}

// Called directly, the handler still toggles its own window and returns the host's answer, even
// for extreme points and all flag bits set.
TEST_F(Vantor2Controls, WindowHandlersIgnoreThePointAndFlags) {
  for (const auto& [gauge, window] : kWindowButtons) {
    SCOPED_TRACE(gauge);
    host().window_calls.clear();
    host().window_result = 42;
    const MouseHandler handler = Handler(gauge, 0);
    EXPECT_EQ(handler({INT32_MIN, INT32_MAX}, 0), 42);
    EXPECT_EQ(handler({-5, 9999}, 0xFFFFFFFF), 42);
    EXPECT_EQ(host().window_calls, (std::vector<WindowCall>{{"toggle", window}, {"toggle", window}}));
  }
}

// ---------------------------------------------------------------------------
// Flap and trim markers

TEST_F(Vantor2Controls, MarkersSlideWithTheirVariables) {
  // Each row gives a variable value and the gauge row where the marker's top should land: the
  // element's y position plus the slider offset.
  const struct {
    const char* gauge;
    uint32_t token;
    double value, top;  // where the marker's top row lands on the gauge
  } rows[] = {
      {"Flap", tokenvar::kFlapsPosition, 0, 0},  {"Flap", tokenvar::kFlapsPosition, 8192, 47.5},
      {"Flap", tokenvar::kFlapsPosition, 16383, 95},
      {"trim", tokenvar::kElevatorTrim, 0, 44},  {"trim", tokenvar::kElevatorTrim, 0.2, 64},
      {"trim", tokenvar::kElevatorTrim, -0.44, 0},
  };
  // The flap scale of 0.005798693 moves the marker 95 rows at 16383 and 47.5 at 8192. The trim
  // scale of 100 from row 44 gives 44 + 20 = 64 at 0.2 and 44 - 44 = 0 at -0.44.
  for (const auto& row : rows) {
    SCOPED_TRACE(std::string(row.gauge) + " " + std::to_string(row.value));
    host().vars.Set(row.token, row.value);
    auto instance = m.NewInstance(row.gauge);
    m.Update(*instance);
    const ElementState& marker = instance->elements()[1];
    // A tolerance of 0.05 covers the rounding of the flap scale. The marker never moves sideways.
    EXPECT_NEAR(marker.element->position.y + marker.offset_y, row.top, 0.05);
    EXPECT_EQ(marker.offset_x, 0.0);
  }
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(Vantor2Controls, BitmapsAtTheirIdsAndSizes) {
  // Each row covers the inclusive id range from first to last, and all ids in a range share one
  // width and height. Frame ranges are listed whole, so a missing frame fails here.
  const struct {
    int32_t first, last, w, h;
  } rows[] = {
      {256, 256, 180, 326}, {257, 257, 139, 104}, {258, 258, 73, 107}, {259, 259, 86, 96},
      {304, 304, 49, 212},  {306, 307, 49, 212},  {320, 320, 240, 229}, {322, 324, 240, 229},
      {342, 344, 70, 70},   {384, 384, 81, 95},   {386, 390, 47, 58},   {276, 276, 453, 116},
      {290, 295, 41, 66},   {280, 281, 38, 61},   {278, 279, 39, 62},   {288, 289, 41, 63},
      {296, 297, 29, 71},   {407, 408, 37, 36},   {354, 354, 75, 73},   {356, 357, 75, 73},
      {404, 405, 20, 19},   {368, 368, 204, 61},  {370, 371, 48, 46},   {372, 372, 47, 48},
      {339, 339, 45, 95},   {340, 340, 14, 10},   {400, 400, 45, 94},   {401, 401, 14, 10},
      {352, 352, 50, 50},
  };
  for (const auto& row : rows)
    for (int32_t id = row.first; id <= row.last; ++id) {
      SCOPED_TRACE(id);
      const Image& p = Picture(id);
      EXPECT_EQ(p.width, row.w);
      EXPECT_EQ(p.height, row.h);
      const BitmapResource& res = m.module().file().bitmaps.at(static_cast<uint32_t>(id));
      // 1033 is the Windows language id for US English. Every bitmap must also be stored at 24 or
      // 8 bits per pixel.
      EXPECT_EQ(res.language, 1033u);
      EXPECT_TRUE(res.bits_per_pixel == 24 || res.bits_per_pixel == 8);
    }
}

// These base pictures must contain no pixel other than 0x000000, so they add nothing visible of
// their own behind their gauge's children.
TEST_F(Vantor2Controls, SeeThroughPicturesArePureBlackEverywhere) {
  for (int32_t id : {256, 304, 320, 342, 339, 400, 352, 354}) {
    SCOPED_TRACE(id);
    const Image& p = Picture(id);
    int other = 0;
    // Counts every pixel that differs from pure black, and the count must be zero.
    for (uint32_t px : p.pixels) other += px != kPureBlack;
    EXPECT_EQ(other, 0);
  }
}

TEST_F(Vantor2Controls, FlapAndTrimMarkersRowByRow) {
  // Expected colour of each of the 10 rows. Every pixel across a row must match it: black margins
  // at rows 0 to 1 and 8 to 9, grey at 2 and 7, white at 3 to 6.
  const uint32_t rows[10] = {0, 0, 0xC0C0C0, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xFFFFFF, 0xC0C0C0, 0, 0};
  for (int32_t id : {340, 401}) {
    const Image& p = Picture(id);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) ASSERT_EQ(p.at(x, y), rows[y]) << id << " at " << x << "," << y;
  }
  // The flap and trim markers must also be pixel for pixel the same picture.
  EXPECT_EQ(Picture(340).pixels, Picture(401).pixels);
}

// No two frames of one icon may be the same picture. Otherwise a change of state would look like
// no change at all.
TEST_F(Vantor2Controls, FramesOfEveryIconDiffer) {
  const std::vector<std::vector<int32_t>> icons = {
      {306, 307}, {322, 323, 324}, {343, 344}, {386, 387, 388, 389, 390}, {290, 291, 292, 293}, {294, 295},
      {280, 281}, {278, 279},      {288, 289}, {296, 297},                {407, 408},           {356, 357},
      {404, 405}};
  // Compares every pair of frames within an icon, not just neighbours, so a repeat anywhere is
  // caught.
  for (const auto& frames : icons)
    for (size_t a = 0; a < frames.size(); ++a)
      for (size_t b = a + 1; b < frames.size(); ++b)
        EXPECT_NE(Picture(frames[a]).pixels, Picture(frames[b]).pixels) << frames[a] << " and " << frames[b];
}

TEST_F(Vantor2Controls, PanelsWithoutHolesShowTheirSlotAndCaps) {
  // The switch panel is drawn everywhere: a pure black pixel would be a hole.
  const Image& panel = Picture(276);
  // Counts pure black pixels on the switch panel, and any one fails the test.
  int holes = 0;
  for (uint32_t px : panel.pixels) holes += px == kPureBlack;
  EXPECT_EQ(holes, 0);
  // The slot under the master rocker is dark, so an undecided rocker leaves
  // a dark slot, not bare panel.
  for (int y = 30; y < 88; ++y)
    for (int x = 96; x < 129; ++x) {
      // Sums the three 8-bit channels of each pixel in columns 96 to 128 and rows 30 to 87. Every
      // pixel there must sum below 60.
      const uint32_t px = panel.at(x, y);
      ASSERT_LT(((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF), 60u) << x << "," << y;
    }
  // Lit caps are much brighter than the unlit caps they cover on the strip.
  const Image& strip = Picture(368);
  // Each lit picture and the strip position it is drawn over, taken from the Warning elements'
  // positions.
  const struct {
    int32_t id, x, y;
  } lamps[] = {{370, 10, 6}, {371, 81, 6}, {372, 151, 5}};
  // Mean of R+G+B over a w-by-h box starting at x0,y0. On a 48 by 46 lamp this divides by 2208.
  auto brightness = [](const Image& p, int x0, int y0, int w, int h) {
    double sum = 0;
    for (int y = y0; y < y0 + h; ++y)
      for (int x = x0; x < x0 + w; ++x) {
        const uint32_t px = p.at(x, y);
        sum += ((px >> 16) & 0xFF) + ((px >> 8) & 0xFF) + (px & 0xFF);
      }
    return sum / (w * h);
  };
  for (const auto& lamp : lamps) {
    const Image& lit = Picture(lamp.id);
    // The lit lamp's mean must exceed twice the mean of the same-sized box of strip under it.
    EXPECT_GT(brightness(lit, 0, 0, lit.width, lit.height),
              2 * brightness(strip, lamp.x, lamp.y, lit.width, lit.height))
        << lamp.id;
  }
}

// Every pixel a frame draws, placed where the host draws it, must lie in
// the zones that click it: what the pilot sees is what the pointer finds.
TEST_F(Vantor2Controls, ClickablePartsLieUnderTheirZones) {
  // Each row names an element, the frames it can show and the zones meant to click it. The Switch
  // rocker spans both the BAT and ALT zones, and swgpsnav checks its base picture as well as its
  // icon.
  const struct {
    const char* gauge;
    std::vector<int> path;
    std::vector<int32_t> frames;
    std::vector<size_t> zones;
  } rows[] = {
      {"Switch", {0}, {290, 291, 292, 293}, {0, 1}},
      {"Switch", {1}, {294, 295}, {2}},
      {"Switch", {2}, {280, 281}, {3}},
      {"Switch", {3}, {278, 279}, {4}},
      {"Switch", {4}, {288, 289}, {5}},
      {"Switch", {5}, {296, 297}, {6}},
      {"Switch", {6}, {407, 408}, {7}},
      {"Carbheat", {0}, {306, 307}, {0}},
      {"Engine primer", {0}, {343, 344}, {0}},
      {"SWavionics", {0}, {356, 357}, {0}},
      {"swnavlight", {0}, {356, 357}, {0}},
      {"swgpsnav", {}, {404}, {0}},
      {"swgpsnav", {0}, {404, 405}, {0}},
  };
  for (const auto& row : rows) {
    // Pictures are placed at the element's own position, so a picture pixel x,y lies at position.x
    // + x, position.y + y on the gauge.
    const Point32 at = m.ElementAt(row.gauge, row.path)->position;
    std::vector<Box> boxes;
    // Zone indices count the mouse map's child zones in order. On Switch, 0 and 1 are BAT and ALT
    // and 2 to 7 follow the panel from fuel pump to strobe.
    for (size_t z : row.zones) boxes.push_back(Zone(row.gauge, z).box);
    for (int32_t id : row.frames) {
      SCOPED_TRACE(std::string(row.gauge) + " picture " + std::to_string(id));
      const Image& p = Picture(id);
      int drawn = 0, outside = 0;
      std::vector<int> per_zone(boxes.size(), 0);
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          // Pure black is skipped, so only drawn pixels must fall inside a zone.
          if (p.at(x, y) == kPureBlack) continue;
          ++drawn;
          bool inside = false;
          for (size_t b = 0; b < boxes.size(); ++b)
            if (boxes[b].Contains(at.x + x, at.y + y)) inside = true, ++per_zone[b];
          outside += !inside;
        }
      // More than 150 drawn pixels are required, so a frame that draws almost nothing cannot pass.
      // Each listed zone must also hold more than 50 of them.
      EXPECT_GT(drawn, 150) << "a real picture, not an empty one";
      EXPECT_EQ(outside, 0);
      for (size_t b = 0; b < boxes.size(); ++b) EXPECT_GT(per_zone[b], 50) << "zone " << row.zones[b];
    }
  }
}

TEST_F(Vantor2Controls, LeverKnobsStayInsideTheirLeversColumns) {
  for (size_t lever = 0; lever < 3; ++lever) {
    Element* knob = m.ElementAt("Controls", {static_cast<int>(lever)});
    const Box zone = Zone("Controls", lever).box;
    // Only columns are checked against the lever's zone. Rows depend on the knob's travel and are
    // checked below for full travel alone.
    const Image& p = Picture(knob->bitmap_id);
    int drawn = 0;
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        if (p.at(x, y) == kPureBlack) continue;
        ++drawn;
        // Gauge column of the pixel. Throttle's knob at x -91 keeps only columns that land from 5
        // to 54.
        const int gx = knob->position.x + x;
        ASSERT_TRUE(gx >= zone.x && gx < zone.x + zone.w) << "knob " << lever << " column " << gx;
      }
    EXPECT_GT(drawn, 800) << "knob " << lever;
    // At full travel the knob's top lies in the lever's zone, where a click
    // at the top of the zone puts it.
    int top = p.height;
    // Finds the knob picture's first drawn row. The outer loop stops once top has been set.
    for (int y = 0; y < p.height && top == p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != kPureBlack) {
          top = y;
          break;
        }
    // Where the knob's top row lands at full travel. The slider scale times 16383 gives about
    // -200, so for a knob at y 220 this is 20 plus its first drawn row, which must fall in rows 5
    // to 325.
    const double full = knob->position.y + 16383 * -0.012207779 + top;
    EXPECT_GE(full, zone.y);
    EXPECT_LT(full, zone.y + zone.h);
  }
}

// The handle of each position reaches into that position's zone and no other.
TEST_F(Vantor2Controls, FuelSelectorHandlePointsIntoItsOwnZoneOnly) {
  for (size_t frame = 0; frame < 3; ++frame) {
    // Frames 322 to 324 match zones 0 to 2 in order. The handle is placed at 0,0, so picture
    // pixels compare directly with gauge zones.
    const Image& p = Picture(322 + static_cast<int32_t>(frame));
    std::vector<int> in_zone(3, 0);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != kPureBlack)
          for (size_t z = 0; z < 3; ++z) in_zone[z] += Zone("Fuel_Selector", z).box.Contains(x, y);
    for (size_t z = 0; z < 3; ++z) {
      // The frame's own zone must hold more than 100 drawn pixels, and the other two zones none at
      // all.
      if (z == frame) {
        EXPECT_GT(in_zone[z], 100) << "frame " << frame;
      } else {
        EXPECT_EQ(in_zone[z], 0) << "frame " << frame << " reaches zone " << z;
      }
    }
  }
}

// The key turns clockwise; its bow lies under the half that turns it
// further that way.
TEST_F(Vantor2Controls, KeyTurnsClockwiseUnderItsHalves) {
  // The key sits at 17,37. The left half sends the key-switch-left event and the right half the
  // key-switch-right event.
  const Point32 at = m.ElementAt("start", {0})->position;
  const Box left = Zone("start", 0).box, right = Zone("start", 1).box;
  int previous_x = -1;
  for (int frame = 0; frame < 5; ++frame) {
    SCOPED_TRACE(frame);
    const Image& p = Picture(386 + frame);
    int tip_x = -1, tip_y = -1;  // the topmost drawn pixel: the end of the bow
    for (int y = 0; y < p.height && tip_y < 0; ++y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != kPureBlack) {
          tip_x = at.x + x;
          tip_y = at.y + y;
          break;
        }
    ASSERT_GE(tip_y, 0);
    // The topmost pixel's column must grow strictly from frame to frame. That is how turning
    // clockwise is measured, starting from -1 so frame 0 always passes.
    EXPECT_GT(tip_x, previous_x);
    previous_x = tip_x;
    // Frames 0 and 1 put the tip in the left half and frames 3 and 4 in the right. Frame 2 only
    // needs its tip within the left half's rows, 15 to 58, which both halves share.
    if (frame < 2) {
      EXPECT_TRUE(left.Contains(tip_x, tip_y)) << tip_x << "," << tip_y;
    } else if (frame > 2) {
      EXPECT_TRUE(right.Contains(tip_x, tip_y)) << tip_x << "," << tip_y;
    } else {
      EXPECT_TRUE(tip_y >= left.y && tip_y < left.y + left.h) << "upright, between the halves' heights";
    }
  }
}

TEST_F(Vantor2Controls, CarbHeatKnobAtTheTopWhenInAndTheBottomWhenPulled) {
  // Returns the last row holding a drawn pixel, scanning up from the bottom, or -1 if the picture
  // draws nothing.
  auto lowest = [](const Image& p) {
    for (int y = p.height - 1; y >= 0; --y)
      for (int x = 0; x < p.width; ++x)
        if (p.at(x, y) != kPureBlack) return y;
    return -1;
  };
  // On the 212-row picture, the pushed-in knob must end above row 70 and the pulled knob reach
  // below row 170.
  EXPECT_LT(lowest(Picture(306)), 70);
  EXPECT_GT(lowest(Picture(307)), 170);
}

// ---------------------------------------------------------------------------
// Lettering: the art prints its labels in white (every channel 200 or more).

bool Lettering(uint32_t rgb) { return ((rgb >> 16) & 0xFF) >= 200 && ((rgb >> 8) & 0xFF) >= 200 && (rgb & 0xFF) >= 200; }

// Lettering is any pixel whose three channels are all at least 200. None may appear in the outer
// two rows or columns of the listed pictures.
TEST_F(Vantor2Controls, NoLabelRunsOffTheEdgeOfItsPicture) {
  // A label cut by its picture's edge leaves white in the two outer rows or
  // columns: the strobe label once ran off the switch panel's right side.
  const int32_t ids[] = {276,            // the switch panel
                         384,            // the key switch's bezel
                         257, 258, 259,  // the throttle, propeller and mixture knobs
                         306, 307,       // the carburettor heat knob, in and out
                         294, 280, 278, 288};  // the white rockers
  for (int32_t id : ids) {
    const Image& p = Picture(id);
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        const bool edge = x < 2 || y < 2 || x >= p.width - 2 || y >= p.height - 2;
        // The mask keeps only the 24 colour bits before testing, so any top byte of the stored
        // pixel is ignored.
        ASSERT_FALSE(edge && Lettering(p.at(x, y) & 0xFFFFFF)) << "bitmap " << id << ": lettering at (" << x << ", " << y << ")";
      }
  }
}

// Each box must hold exactly one line of label lettering. Its inked rows, first to last, must
// stand at least the given height: 7 rows at 0.8 is 5.6 on screen and 8 rows at 0.64 is 5.12.
TEST_F(Vantor2Controls, LabelsStandTallEnoughToReadOnTheDefaultPanel) {
  // The default panel shows the switch panel at 0.8 and the lever knobs at
  // 0.64 of their size: the ink of one line of capitals must stand this
  // many picture rows high to keep about 5 to 6 rows there.
  struct Case {
    const char* label;
    int32_t id;
    Box line;  // the only lettering in this box is the label's one line
    int rows;
  } cases[] = {
      {"PANEL LIGHTS", 276, {280, 96, 120, 20}, 7},
      {"STROB under its toggle", 276, {360, 60, 93, 14}, 7},
      {"NAV", 276, {3, 22, 55, 15}, 7},
      {"THR", 257, {90, 0, 49, 40}, 8},
      {"PROP", 258, {0, 0, 73, 40}, 8},
      {"MIX", 259, {0, 0, 86, 40}, 8},
  };
  for (const Case& c : cases) {
    const Image& p = Picture(c.id);
    // Top starts past the last row and bottom before the first, so a box with no lettering leaves
    // bottom at -1 and the ASSERT below stops that case.
    int top = p.height, bottom = -1;
    for (int y = c.line.y; y < c.line.y + c.line.h; ++y)
      for (int x = c.line.x; x < c.line.x + c.line.w; ++x)
        if (Lettering(p.at(x, y) & 0xFFFFFF)) {
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    ASSERT_GE(bottom, 0) << c.label << ": no lettering in its box";
    // The ink must not touch the box's first or last row. A label touching either edge may run
    // beyond the box and so is taken as cut.
    EXPECT_GT(top, c.line.y) << c.label << " is cut at the top of its box";
    EXPECT_LT(bottom, c.line.y + c.line.h - 1) << c.label << " is cut at the foot of its box";
    // Height counts both end rows. Ink from row 100 to row 106 stands 7 rows high.
    EXPECT_GE(bottom - top + 1, c.rows) << c.label << " stands only " << bottom - top + 1 << " rows high";
  }
}

}  // namespace
}  // namespace vantor::test
