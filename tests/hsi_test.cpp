// hsi, the horizontal situation indicator of Vantorhsi, loaded from the
// built module and driven through the host core.
#include <gtest/gtest.h>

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

// Quiet NaN and the infinities stand for a dead source; in the cases below every callback turns
// them into 0 rather than passing them on.
const double kNaN = std::numeric_limits<double>::quiet_NaN();
const double kInf = std::numeric_limits<double>::infinity();

// The element chain, by depth.
enum Depth {
  // Each value is the element's depth in the single-child chain. It indexes kDepthNames, kChain
  // and an instance's element states alike, and kChainLength (12) sizes all three.
  kBezel, kCard, kBug, kCourse, kFromArrow, kToArrow, kBar, kGlideslope, kGsFlag, kRightKnob, kLeftKnob,
  kNavFlag, kChainLength
};

// Used only in trace messages; the order must follow Depth, or failures name the wrong element.
const char* const kDepthNames[kChainLength] = {
    "bezel", "card", "heading bug", "course pointer", "FROM arrow", "TO arrow", "deviation bar",
    "glideslope pointer", "GS flag", "right knob", "left knob", "NAV flag"};

// Each test gets a fresh fixture, so a variable or draw flag one test sets never leaks into
// another.
class Hsi : public ::testing::Test {
 protected:
  // Holding the TO/FROM state as a 32-bit unsigned value makes a Set of -1 arrive as 0xFFFFFFFF,
  // and keeps 256 or 65536 from reading as 0. The ToFromStateShowsOneIndicator rows count on both.
  Hsi() { m.sink().vars.DeclareForm(tokenvar::kNav1ToFrom, VarForm::U32); }

  // Follows children[0] `depth` times from the gauge's root, so At(0) is the bezel and At(11) the
  // NAV flag.
  Element* At(int depth) const { return m.ElementAt("hsi", std::vector<int>(depth, 0)); }
  // Writes into the host's variable store, where the module's callbacks and the host's own element
  // reads find it.
  void Set(uint32_t id, double value) { m.sink().vars.Set(id, value); }
  // `role` picks which callback to run on elements that carry several ("rotation" on the sprite,
  // "y" on the slider). The empty role runs the element's single one.
  double Value(int depth, const std::string& role = "") { return m.CallValue(At(depth), role); }
  // Callbacks may set or clear kHidden as a side effect, so this reads the flag on the live
  // element rather than on an instance snapshot.
  bool Hidden(int depth) const { return (At(depth)->draw_flags & drawflags::kHidden) != 0; }

  TestModule m{"Vantorhsi"};
};

// ---------------------------------------------------------------------------
// Records

struct ChainRow {
  // The kind decides which Element subtype the helpers below cast to.
  uint32_t kind;
  int32_t bitmap;
  Point32 position;
  Point32 pivot;
  // Only the field VariableOf reads for this kind is compared here; a sprite's x variable is
  // checked in SpriteSliderAndIconParameters.
  uint32_t variable;  // needle and icon: their variable; slider: y; sprite: rotation
  uint32_t draw_flags;
  std::vector<std::pair<uint32_t, uint32_t>> failures;  // (key, action)
  // Whether the kind's value pointer (needle value, slider y_value, icon value, sprite
  // rotation_value) is non-null, as HasCallback tests it.
  bool callback;
};

using Failures = std::vector<std::pair<uint32_t, uint32_t>>;
// FailuresOf keeps the stored order, so these lists must list each (key, action) pair in the order
// the module holds them, not just the same set.
const Failures kTurning = {{failurekey::kHeadingGyro, failureaction::kReadZero},
                          {failurekey::kElectrical, failureaction::kReadZero}};
const Failures kNav = {{failurekey::kHeadingGyro, failureaction::kReadZero},
                       {failurekey::kNav1Receiver, failureaction::kHide},
                       {failurekey::kElectrical, failureaction::kReadZero},
                       {failurekey::kAvionicsBus, failureaction::kHide}};
// The glideslope pair carries no heading-gyro entry, unlike kNav.
const Failures kGsFailures = {{failurekey::kNav1Receiver, failureaction::kHide},
                              {failurekey::kElectrical, failureaction::kReadZero},
                              {failurekey::kAvionicsBus, failureaction::kHide}};
// Every element but the NAV flag carries the smooth flag as well; the NAV flag has only
// kInstrumentPart.
constexpr uint32_t kSmoothPart = drawflags::kInstrumentPart | drawflags::kSmooth;
constexpr uint32_t kPart = drawflags::kInstrumentPart;

// Indexed by Depth. The FROM and TO arrows share bitmap size, position, pivot and variable, so
// only their bitmap ids tell them apart. The bar's pivot (178, 184) is the needles' position,
// which is the card centre the window test measures from.
const ChainRow kChain[kChainLength] = {
    // kind        bitmap position  pivot       variable                           flags        failures     callback
    {kStaticImage, 272, {0, 0},     {0, 0},     0,                                 kSmoothPart, {},          false},
    {kNeedle,      281, {178, 184}, {127, 127}, tokenvar::kGyroHeading,            kSmoothPart, kTurning,    true},
    {kNeedle,      278, {178, 184}, {15, 130},  tokenvar::kHsiHeadingBug,          kSmoothPart, kTurning,    true},
    {kNeedle,      280, {178, 184}, {87, 109},  tokenvar::kHsiCourse,              kSmoothPart, kNav,        true},
    {kNeedle,      277, {178, 184}, {-20, 60},  tokenvar::kHsiCourse,              kSmoothPart, kNav,        true},
    {kNeedle,      276, {178, 184}, {-20, 60},  tokenvar::kHsiCourse,              kSmoothPart, kNav,        true},
    {kSprite,      288, {50, 62},   {178, 184}, tokenvar::kHsiCourse,              kSmoothPart, kNav,        true},
    {kSlider,      279, {27, 176},  {0, 0},     tokenvar::kHsiGlideslopeDeviation, kSmoothPart, kGsFailures, true},
    {kIcon,        290, {20, 129},  {0, 0},     tokenvar::kHsiGlideslopeFlag,      kSmoothPart, {},          true},
    {kNeedle,      275, {319, 314}, {32, 32},   tokenvar::kAutopilotHeadingBug,    kSmoothPart, {},          false},
    {kNeedle,      274, {40, 326},  {32, 32},   tokenvar::kNav1Obs,                kSmoothPart, {},          false},
    {kNeedle,      292, {178, 184}, {-20, 70},  tokenvar::kNav1Obs,                kPart,       {},          true},
};

// Each kind keeps its main variable in a differently named field, so the cast follows `kind`. A
// static image has none and gives 0, which matches the bezel row.
uint32_t VariableOf(Element* e) {
  switch (e->kind) {
    case kNeedle: return reinterpret_cast<NeedleElement*>(e)->var.id;
    case kSlider: return reinterpret_cast<SliderElement*>(e)->y_var.id;
    case kIcon: return reinterpret_cast<IconElement*>(e)->var.id;
    case kSprite: return reinterpret_cast<SpriteElement*>(e)->rotation_var.id;
    default: return 0;
  }
}

// Uses the same per-kind field choice as VariableOf, but reads the callback pointer beside that
// variable.
bool HasCallback(Element* e) {
  switch (e->kind) {
    case kNeedle: return reinterpret_cast<NeedleElement*>(e)->value != nullptr;
    case kSlider: return reinterpret_cast<SliderElement*>(e)->y_value != nullptr;
    case kIcon: return reinterpret_cast<IconElement*>(e)->value != nullptr;
    case kSprite: return reinterpret_cast<SpriteElement*>(e)->rotation_value != nullptr;
    default: return false;
  }
}

// Walks the record array until a zero key. Both a null array and one holding only the terminator
// yield an empty list, which is why the chain test checks for null separately.
Failures FailuresOf(const Element* e) {
  Failures out;
  for (const FailureRecord* f = e->failures; f != nullptr && f->key != 0; ++f) {
    out.emplace_back(f->key, f->action);
    // Every record read must also have its reserved word zeroed.
    EXPECT_EQ(f->reserved, 0u);
  }
  return out;
}

TEST_F(Hsi, ElementChainIsTwelveDeepWithEachElementAsListed) {
  GaugeHeader* g = m.Gauge("hsi");
  EXPECT_EQ(g->version, 700u);
  EXPECT_EQ(g->default_width_mm, 120u);
  EXPECT_EQ(g->callback, nullptr);
  // The gauge has one root element and a null-terminated element list; every other element is
  // reached through the chain.
  ASSERT_NE(g->elements[0], nullptr);
  EXPECT_EQ(g->elements[1], nullptr);

  for (int depth = 0; depth < kChainLength; ++depth) {
    SCOPED_TRACE(::testing::Message() << "hsi depth " << depth << " (" << kDepthNames[depth] << ")");
    const ChainRow& row = kChain[depth];
    Element* e = At(depth);
    EXPECT_EQ(e->kind, row.kind);
    EXPECT_EQ(e->bitmap_id, row.bitmap);
    EXPECT_EQ(e->position.x, row.position.x);
    EXPECT_EQ(e->position.y, row.position.y);
    EXPECT_EQ(e->pivot.x, row.pivot.x);
    EXPECT_EQ(e->pivot.y, row.pivot.y);
    EXPECT_EQ(VariableOf(e), row.variable);
    EXPECT_EQ(e->draw_flags, row.draw_flags);
    EXPECT_EQ(FailuresOf(e), row.failures);
    // A row without failures needs a null pointer, not an array holding only its terminator;
    // FailuresOf could not tell the two apart.
    if (row.failures.empty()) {
      EXPECT_EQ(e->failures, nullptr);
    }
    EXPECT_EQ(HasCallback(e), row.callback);
    EXPECT_EQ(e->gauge, g);
    EXPECT_EQ(e->special_flags, 0u);
    // Every element but the last has exactly one child, and that child must be the very element
    // At() reaches at the next depth.
    if (depth + 1 < kChainLength) {
      ASSERT_NE(e->children, nullptr);
      EXPECT_EQ(e->children[0], At(depth + 1));
      EXPECT_EQ(e->children[1], nullptr) << "each element has exactly one child";
    } else {
      EXPECT_EQ(e->children, nullptr) << "the NAV flag ends the chain";
    }
    // No needle uses a lookup table or a turn-rate limit, so its angle is its callback's value as
    // computed.
    if (e->kind == kNeedle) {
      const auto* n = reinterpret_cast<NeedleElement*>(e);
      EXPECT_EQ(n->table, nullptr);
      EXPECT_EQ(n->table_entries, 0u);
      EXPECT_EQ(n->max_degrees_per_update, 0u);
    }
  }
}

TEST_F(Hsi, SpriteSliderAndIconParameters) {
  const auto* bar = reinterpret_cast<SpriteElement*>(At(kBar));
  // At full deflection the x variable of 127 moves the bar by 127 × -0.632813 ≈ -80.37 pixels.
  EXPECT_EQ(bar->x_var.id, 0x28u);
  EXPECT_DOUBLE_EQ(bar->x_scale, -0.632813);
  EXPECT_EQ(bar->y_var.id, 0u);
  // A rotation scale of -1 turns the bar against the angle its rotation callback returns.
  EXPECT_DOUBLE_EQ(bar->rotation_scale, -1.0);
  EXPECT_FLOAT_EQ(bar->texture_scale_x, 1.5f);
  EXPECT_FLOAT_EQ(bar->texture_scale_y, 1.5f);
  EXPECT_EQ(bar->x_value, nullptr);
  EXPECT_EQ(bar->y_value, nullptr);

  const auto* gs = reinterpret_cast<SliderElement*>(At(kGlideslope));
  EXPECT_EQ(gs->x_var.id, 0u);
  EXPECT_DOUBLE_EQ(gs->x_scale, 1.0);
  // 50 pixels per unit of glideslope deviation; the pointer callback clamps to ±1, so the pointer
  // never moves more than 50 px.
  EXPECT_DOUBLE_EQ(gs->y_scale, 50.0);
  EXPECT_EQ(gs->x_value, nullptr);

  const auto* flag = reinterpret_cast<IconElement*>(At(kGsFlag));
  EXPECT_EQ(flag->switch_mode, 0u);
  EXPECT_EQ(flag->frames, 1u);
}

TEST_F(Hsi, ModuleHoldsEveryPictureAtItsSize) {
  // Bitmap id to (width, height). Bitmap 289 sits on no chain row; it is the deviation window the
  // next test reads.
  const std::map<uint32_t, std::pair<int, int>> expected = {
      {272, {354, 351}}, {274, {64, 64}},   {275, {64, 64}},   {276, {30, 36}},   {277, {30, 36}},
      {278, {32, 31}},   {279, {15, 19}},   {280, {177, 218}}, {281, {256, 256}}, {288, {256, 256}},
      {289, {256, 256}}, {290, {22, 98}},   {292, {40, 42}}};
  const auto& bitmaps = m.module().file().bitmaps;
  // Comparing counts as well as entries means the module may hold no bitmap beyond these thirteen.
  EXPECT_EQ(bitmaps.size(), expected.size());
  for (const auto& [id, size] : expected) {
    SCOPED_TRACE(::testing::Message() << "bitmap " << id);
    auto it = bitmaps.find(id);
    ASSERT_NE(it, bitmaps.end());
    EXPECT_EQ(it->second.width, size.first);
    EXPECT_EQ(it->second.height, size.second);
  }
}

// The deviation bar is seen only through the near-black part of its window,
// which must lie over the course pointer's disc and leave the card clear.
TEST_F(Hsi, DeviationWindowShowsTheBarOnlyOverTheInnerDisc) {
  const std::optional<Image> window = m.module().Bitmap(289);
  ASSERT_TRUE(window.has_value());
  // The card centre (178, 184), less the bar sprite's position (50, 62), gives (128.5, 122.5) in
  // the window's pixel-centre coordinates.
  const double cx = 178 - 50 + 0.5, cy = 184 - 62 + 0.5;  // the card's centre in window pixels
  const uint32_t kSeeThrough = 0x010101;
  int see_through = 0;
  for (int y = 0; y < window->height; ++y)
    for (int x = 0; x < window->width; ++x) {
      if (window->at(x, y) != kSeeThrough) continue;
      ++see_through;
      // Measured from pixel centres, hence the +0.5. A see-through pixel 87 or more away fails at
      // once.
      const double r = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      ASSERT_LT(r, 87.0) << "see-through pixel (" << x << "," << y << ") lies over the card";
    }
  // Two dots either side are 2 * 127 * 0.632813 / 2 pixels apart: the bar
  // must still be seen at full deflection.
  EXPECT_EQ(window->at(static_cast<int>(cx + 80.37), static_cast<int>(cy) + 20), kSeeThrough);
  // This is the mirror of the point above, 80.37 px to the other side and 20 rows up.
  EXPECT_EQ(window->at(static_cast<int>(cx - 80.37), static_cast<int>(cy) - 20), kSeeThrough);
  // Also requires a sizeable see-through area, so an almost empty window cannot pass on the radius
  // check alone.
  EXPECT_GT(see_through, 20000);
}

TEST_F(Hsi, MouseListAsStored) {
  // The root parent covers the whole gauge. Each 64×64 knob area starts at x 8 or 287, y 280, and
  // is split into columns 0–30 and 32–62, leaving columns 31 and 63 uncovered.
  ExpectMouseList(m.Gauge("hsi")->mouse, "hsi",
                  {Parent(0, 0, 0, 0, helpid::kHsi),
                   Parent(8, 280, 64, 64, helpid::kCourse),
                   Event(0, 0, 31, 64, cursors::kLower, mouseflags::kClickHold, keyevent::kNav1ObsDown),   // left knob: left half lowers
                   Event(32, 0, 31, 64, cursors::kRaise, mouseflags::kClickHold, keyevent::kNav1ObsUp),  //   right half raises
                   kEndParent,
                   Parent(287, 280, 64, 64, helpid::kHeadingBug),
                   Event(0, 0, 31, 64, cursors::kLower, mouseflags::kClickHold, keyevent::kHeadingBugDown),   // right knob: left half lowers
                   Event(32, 0, 31, 64, cursors::kRaise, mouseflags::kClickHold, keyevent::kHeadingBugUp),  //   right half raises
                   kEndParent,
                   kEndParent,
                   kEndList});
}

// ---------------------------------------------------------------------------
// Clicks

TEST_F(Hsi, EachKnobHalfSendsItsKeyEvent) {
  struct Case {
    const char* where;
    int32_t x, y;
    uint32_t key_event;  // 0: no event
    int32_t cursor;
    uint32_t help;
  };
  // Left knob at x 8: column 31 is x 39, the right half runs from x 40 to 70, and 71 is column 63.
  // Right knob at x 287: 318 is column 31, 319 to 349 the right half, 350 column 63. Row 344 lies
  // past the knob's 64 rows, so only the root's help answers there.
  const Case cases[] = {
      {"left knob, left half, top-left corner", 8, 280, keyevent::kNav1ObsDown, 2, 43832},
      {"left knob, left half, last column", 38, 343, keyevent::kNav1ObsDown, 2, 43832},
      {"left knob, column 31 between the halves", 39, 300, 0, -1, 43832},
      {"left knob, right half, first column", 40, 280, keyevent::kNav1ObsUp, 1, 43832},
      {"left knob, right half, last column", 70, 343, keyevent::kNav1ObsUp, 1, 43832},
      {"left knob, column 63", 71, 300, 0, -1, 43832},
      {"right knob, left half", 287, 310, keyevent::kHeadingBugDown, 2, 43827},
      {"right knob, column 31 between the halves", 318, 310, 0, -1, 43827},
      {"right knob, right half", 319, 310, keyevent::kHeadingBugUp, 1, 43827},
      {"right knob, right half, bottom-right corner", 349, 343, keyevent::kHeadingBugUp, 1, 43827},
      {"right knob, column 63", 350, 310, 0, -1, 43827},
      {"under the left knob", 30, 344, 0, -1, 43830},
      {"card centre", 178, 184, 0, -1, 43830},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi click on " << c.where << " (" << c.x << "," << c.y << ")");
    m.sink().key_events.clear();
    m.sink().lookups.clear();
    const ClickOutcome out = m.Click("hsi", c.x, c.y);
    EXPECT_EQ(out.hit.cursor, c.cursor);
    EXPECT_EQ(out.hit.help_id, c.help);
    // An event area sends its key event straight from the mouse list, so no variable lookup may
    // happen during the click.
    EXPECT_TRUE(m.sink().lookups.empty()) << "a click on an event area runs no module code";
    if (c.key_event == 0) {
      EXPECT_EQ(out.hit.kind, MouseHit::None);
      EXPECT_TRUE(m.sink().key_events.empty());
      continue;
    }
    EXPECT_EQ(out.hit.kind, MouseHit::Event);
    EXPECT_TRUE(out.acted);
    ASSERT_EQ(m.sink().key_events.size(), 1u);
    EXPECT_EQ(m.sink().key_events[0].first, c.key_event);
  }
}

// ---------------------------------------------------------------------------
// Compass card

TEST_F(Hsi, CardTurnsByThreeSixtyMinusHeading) {
  // The card's angle is 360 minus the heading, never wrapped into a range. For example, 350 gives
  // 10 and 720 gives -360.
  struct Case {
    double heading, angle;
  };
  const Case cases[] = {
      {0, 360},       {90, 270},  {350, 10},   {360, 0},    {359.5, 0.5},
      {-10, 370},     {720, -360},  // never wrapped
      {1e300, -1e300},              // huge but finite: passed on as computed
      {kNaN, 0},      {kInf, 0},  {-kInf, 0},  // a dead heading source leaves the card as drawn
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi card at heading " << c.heading);
    Set(tokenvar::kGyroHeading, c.heading);
    EXPECT_EQ(Value(kCard), c.angle);
  }
}

// ---------------------------------------------------------------------------
// Pointers that ride on the card

struct Member {
  int depth;
  uint32_t reads;
  const char* role;
};
// These pointers ride on the card: each returns its variable minus the heading. The bug reads
// 0x357, the course pointer, both arrows and the bar's rotation read 0x356, and the NAV flag reads
// 0x2D.
const Member kRelativeToHeading[] = {
    {kBug, 0x357, ""},      {kCourse, 0x356, ""}, {kFromArrow, 0x356, ""},
    {kToArrow, 0x356, ""},  {kBar, 0x356, "rotation"}, {kNavFlag, 0x2D, ""},
};

TEST_F(Hsi, PointersTurnByTheirAngleMinusTheHeading) {
  struct Case {
    double value, heading, angle;
  };
  // Value minus heading, unwrapped: 30 - 350 = -320. A NaN or infinite input gives 0, and so does
  // a finite pair whose difference overflows, as 1.7e308 - (-1.7e308) does.
  const Case cases[] = {
      {30, 350, -320},  // 40 degrees right of the lubber mark, unwrapped
      {350, 30, 320},
      {0, 0, 0},
      {720, 0, 720},
      {0, 360, -360},
      {1e300, 0, 1e300},
      {kNaN, 10, 0},
      {10, kNaN, 0},
      {kInf, 10, 0},
      {10, -kInf, 0},
      {kInf, kInf, 0},
      {1.7e308, -1.7e308, 0},  // overflows to infinity
  };
  for (const Member& member : kRelativeToHeading) {
    for (const Case& c : cases) {
      SCOPED_TRACE(::testing::Message() << "hsi " << kDepthNames[member.depth] << " at " << c.value
                                        << " with heading " << c.heading);
      // The other pointers' variables hold a value no case expects, so a
      // member reading the wrong one shows up.
      for (uint32_t id : {0x357u, 0x356u, 0x2Du}) Set(id, 12345);
      // This is set after the decoys, so only the member's own variable holds the case value.
      Set(member.reads, c.value);
      Set(tokenvar::kGyroHeading, c.heading);
      EXPECT_EQ(Value(member.depth, member.role), c.angle);
    }
  }
}

// Nothing is cached: every call refreshes the module's own variables.
TEST_F(Hsi, CallbacksRefreshTheVariablesTheyReadOnEveryCall) {
  struct Case {
    int depth;
    const char* role;
    // The variable ids each call asks the host for, in order. Both calls must ask for the same
    // list, which shows no value is kept from an earlier call.
    std::vector<uint32_t> lookups;
  };
  const Case cases[] = {
      {kCard, "", {}},  // the card reads its own element variable, refreshed by the host
      {kBug, "", {0x54}},
      {kCourse, "", {0x54}},
      {kFromArrow, "", {0x2B, 0x54}},
      {kToArrow, "", {0x2B, 0x54}},
      {kBar, "rotation", {0x54}},
      {kGlideslope, "y", {}},
      {kGsFlag, "", {0x354}},
      {kNavFlag, "", {0x2B, 0x54}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi " << kDepthNames[c.depth]);
    for (int call = 0; call < 2; ++call) {
      m.sink().lookups.clear();
      Value(c.depth, c.role);
      EXPECT_EQ(m.sink().lookups, c.lookups);
    }
  }
  // With the bug at 100, a heading of 10 gives 90. Moving the heading to 20 must give 80 at once.
  Set(tokenvar::kHsiHeadingBug, 100);
  Set(tokenvar::kGyroHeading, 10);
  EXPECT_EQ(Value(kBug), 90);
  Set(tokenvar::kGyroHeading, 20);
  EXPECT_EQ(Value(kBug), 80) << "a changed heading must show at the next call";
}

// Exactly one of the FROM arrow, TO arrow and NAV flag is drawn for each
// TO/FROM state, none for a state outside 0 to 2; the flags are set and
// cleared anew on every update, so the rows run on one instance in order.
TEST_F(Hsi, ToFromStateShowsOneIndicator) {
  struct Case {
    double state;
    bool from, to, nav;  // drawn
  };
  // State 0 shows the NAV flag, 1 the TO arrow and 2 the FROM arrow. Rows return to 1, 0 and 2
  // after a state that shows none, so any flag left over from the row before would show.
  const Case cases[] = {
      {0, false, false, true},   {1, false, true, false},     {2, true, false, false},
      {3, false, false, false},  {1, false, true, false},     {0, false, false, true},
      {-1, false, false, false},  // 0xFFFFFFFF
      {256, false, false, false}, {65536, false, false, false},  // only a full 32-bit reading is 0
      {2, true, false, false},
  };
  // One instance for all rows, since the visibility test depends on what each Update clears from
  // the one before.
  auto instance = m.NewInstance("hsi");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi with TO/FROM state " << c.state);
    Set(tokenvar::kNav1ToFrom, c.state);
    m.Update(*instance);
    const auto& s = instance->elements();
    ASSERT_EQ(s.size(), static_cast<size_t>(kChainLength));
    EXPECT_EQ(s[kFromArrow].drawn(), c.from);
    EXPECT_EQ(s[kToArrow].drawn(), c.to);
    EXPECT_EQ(s[kNavFlag].drawn(), c.nav);
    // The TO/FROM state never hides any other element except the GS flag, which has its own rule.
    for (int depth : {kBezel, kCard, kBug, kCourse, kBar, kGlideslope, kRightKnob, kLeftKnob})
      EXPECT_TRUE(s[depth].drawn()) << kDepthNames[depth] << " is hidden";
  }
}

// Members without a visibility rule leave their draw flags as they find them.
TEST_F(Hsi, PointersWithoutARuleNeverTouchTheirFlags) {
  // Of the members, only the bug, the course pointer and the bar remain once the skip below drops
  // the TO/FROM indicators.
  for (const Member& member : kRelativeToHeading) {
    if (member.depth == kFromArrow || member.depth == kToArrow || member.depth == kNavFlag) continue;
    SCOPED_TRACE(::testing::Message() << "hsi " << kDepthNames[member.depth]);
    for (double state : {0.0, 1.0, 2.0, 3.0}) {
      Set(tokenvar::kNav1ToFrom, state);
      // The flag is set by hand before the call and must survive it, then cleared and must stay
      // clear; the check runs under each of the states 0 to 3.
      At(member.depth)->draw_flags |= drawflags::kHidden;
      Value(member.depth, member.role);
      EXPECT_TRUE(Hidden(member.depth));
      At(member.depth)->draw_flags &= ~drawflags::kHidden;
      Value(member.depth, member.role);
      EXPECT_FALSE(Hidden(member.depth));
    }
  }
}

// ---------------------------------------------------------------------------
// Glideslope

TEST_F(Hsi, GlideslopePointerStopsOneUnitEitherSide) {
  struct Case {
    double value, shown;  // shown: the callback's value; the pointer moves 50 px per unit
  };
  // The deviation is clamped to -1..1 and NaN gives 0. For example, 1.7 shows 1, so the pointer
  // sits 50 px down after Update, and -2 sits 50 px up.
  const Case cases[] = {
      {0, 0},    {0.25, 0.25}, {1, 1},   {1.7, 1},  {-1, -1}, {-2, -1},
      {1e300, 1}, {kInf, 1},   {-kInf, -1}, {kNaN, 0},
  };
  auto instance = m.NewInstance("hsi");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi glideslope at " << c.value);
    Set(tokenvar::kHsiGlideslopeDeviation, c.value);
    EXPECT_EQ(Value(kGlideslope, "y"), c.shown);
    m.Update(*instance);
    const ElementState& s = instance->elements()[kGlideslope];
    EXPECT_EQ(s.offset_y, 50 * c.shown);
    EXPECT_EQ(s.offset_x, 0);
  }
}

// A positive 0x354 hides the GS flag whatever 0x353 holds; otherwise 0x353,
// clamped to -1..1, is the frame, and a negative frame shows nothing.
TEST_F(Hsi, GsFlagRule) {
  struct Case {
    double hide, value;  // token variables 0x354 and 0x353
    bool hidden;
    double frame_value;
    int frame;  // as the host shows it
  };
  // Any positive 0x354 hides the flag, even 0.001 or infinity, while NaN and -infinity do not.
  // 0x353 is clamped (7 to 1, -infinity to -1, NaN to 0). The host shows frame -1 for a negative
  // value such as -0.3, and frame 0 for 0 to 1.
  const Case cases[] = {
      {0, 0, false, 0, 0},        {1, 0, true, 0, 0},         {0, -0.3, false, -0.3, -1},
      {0, -4, false, -1, -1},     {0.001, -4, true, -1, -1},  {-1, 0, false, 0, 0},
      {0, 7, false, 1, 0},        {1e300, 0, true, 0, 0},     {kInf, 0, true, 0, 0},
      {-kInf, 0, false, 0, 0},    {kNaN, 0, false, 0, 0},     {0, kNaN, false, 0, 0},
      {0, kInf, false, 1, 0},     {0, -kInf, false, -1, -1},  {0, 0.5, false, 0.5, 0},
  };
  auto instance = m.NewInstance("hsi");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "hsi GS flag with 0x354 = " << c.hide << ", 0x353 = " << c.value);
    Set(tokenvar::kHsiGlideslopeValid, c.hide);
    Set(tokenvar::kHsiGlideslopeFlag, c.value);
    EXPECT_EQ(Value(kGsFlag), c.frame_value);
    EXPECT_EQ(Hidden(kGsFlag), c.hidden);
    // After Update, the instance's drawn state must follow the hidden flag the callback just set.
    m.Update(*instance);
    const ElementState& s = instance->elements()[kGsFlag];
    EXPECT_EQ(s.drawn(), !c.hidden);
    EXPECT_EQ(s.frame, c.frame);
    EXPECT_TRUE(instance->elements()[kGlideslope].drawn()) << "the flag hides only itself";
  }
}

// ---------------------------------------------------------------------------
// One update of the whole instrument

TEST_F(Hsi, UpdateTurnsEveryPointerAgainstTheHeading) {
  // With a heading of 350: the card turns 10, the bug 30 - 350 = -320, the course pointer, both
  // arrows and the bar 60 - 350 = -290, and the NAV flag 45 - 350 = -305.
  Set(tokenvar::kGyroHeading, 350);   // heading
  Set(tokenvar::kHsiHeadingBug, 30);   // heading bug
  Set(tokenvar::kHsiCourse, 60);   // course
  Set(tokenvar::kNav1Obs, 45);    // NAV OBS, turning the left knob and the NAV flag
  // The knobs have no callback, so they turn by their raw variables: 120 and 45, with no heading
  // subtracted.
  Set(tokenvar::kAutopilotHeadingBug, 120);   // right knob
  Set(tokenvar::kNav1CdiDeviation, 127);   // full deflection
  Set(tokenvar::kNav1ToFrom, 0);
  auto instance = m.NewInstance("hsi");
  m.Update(*instance);
  const auto& s = instance->elements();
  EXPECT_EQ(s[kCard].angle, 10);
  EXPECT_EQ(s[kBug].angle, -320);
  EXPECT_EQ(s[kCourse].angle, -290);
  EXPECT_EQ(s[kFromArrow].angle, -290);
  EXPECT_EQ(s[kToArrow].angle, -290);
  EXPECT_EQ(s[kBar].rotation_value, -290);
  // A deviation of 127 times the bar's x scale moves the bar about 80.37 px to the left.
  EXPECT_DOUBLE_EQ(s[kBar].offset_x, 127 * -0.632813);
  EXPECT_EQ(s[kRightKnob].angle, 120);
  EXPECT_EQ(s[kLeftKnob].angle, 45);
  EXPECT_EQ(s[kNavFlag].angle, 45 - 350);
}

}  // namespace
}  // namespace vantor::test
