// The host core's reading of mouse lists and its element arithmetic.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ids.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

// A parent carries a help id and cursor -1; its remaining fields are zero or null.
MouseRect Parent(int x, int y, uint32_t w, uint32_t h, uint32_t help = 0) {
  return {kMouseParent, x, y, w, h, -1, help, 0, 0, nullptr, 0};
}
// An event child names a cursor and a key event and has no handler, so a click on it sends the
// event rather than calling module code.
MouseRect EventChild(int x, int y, uint32_t w, uint32_t h, int cursor, uint32_t event) {
  return {kMouseChild, x, y, w, h, cursor, 0, 0x20200000, event, nullptr, 0};
}
// The default flags admit a left single click but not a drag, which the click tests below depend
// on.
MouseRect HandlerChild(int x, int y, uint32_t w, uint32_t h, MouseHandler handler, uint32_t flags = 0x20000000) {
  return {kMouseChild, x, y, w, h, 5, 0, flags, 0, handler, 0};
}
const MouseRect kEndParent{kMouseEndParent, 0, 0, 0, 0, -1, 0, 0, 0, nullptr, 0};
const MouseRect kEndList{kMouseEndList, 0, 0, 0, 0, -1, 0, 0, 0, nullptr, 0};

// RecordPoint keeps the point it was given and counts its calls; its return value of 7 comes back
// as ClickOutcome::result.
MousePoint g_last_point{-1, -1};
int g_handler_calls = 0;
int32_t GAUGE_CALL RecordPoint(MousePoint p, uint32_t) {
  g_last_point = p;
  ++g_handler_calls;
  return 7;
}

// A tuning area: two zones with a gap of two pixels between them.
const MouseRect kTuning[] = {
    Parent(0, 0, 0, 0),
    Parent(25, 90, 240, 80, helpid::kCom1),
    EventChild(0, 0, 59, 79, 2, keyevent::kCom1MhzDown),
    EventChild(61, 0, 58, 79, 1, keyevent::kCom1MhzUp),
    kEndParent,
    HandlerChild(300, 10, 40, 20, RecordPoint),
    kEndParent,
    kEndList,
};

TEST(MouseMap, ChildBoxesAddTheirParentsOrigins) {
  const MouseMap map(kTuning, 600, 265);
  // The two zones and the handler child; parent entries and end markers are not counted as
  // children.
  ASSERT_EQ(map.children().size(), 3u);
  const Box b = map.children()[1].box;
  // A child box adds its parent's origin: x 25 + 61 = 86, y 90 + 0 = 90, last x 86 + 58 - 1 = 143,
  // last y 90 + 79 - 1 = 168.
  EXPECT_EQ(b.x, 86);
  EXPECT_EQ(b.y, 90);
  EXPECT_EQ(b.x + b.w - 1, 143);
  EXPECT_EQ(b.y + b.h - 1, 168);
  EXPECT_EQ(map.parents()[0].box.w, 600) << "(0, 0, 0, 0) is the whole gauge";
}

TEST(MouseMap, WhatThePointerFinds) {
  const MouseMap map(kTuning, 600, 265);
  const struct {
    int x, y;
    MouseHit::Kind kind;
    int cursor;
    uint32_t help, event;
  } cases[] = {
      {25, 90, MouseHit::Event, 2, 42768, keyevent::kCom1MhzDown},    // first pixel of the lower zone
      {83, 168, MouseHit::Event, 2, 42768, keyevent::kCom1MhzDown},   // its last pixel
      {84, 100, MouseHit::None, -1, 42768, 0},         // the gap: help text, no action
      {85, 100, MouseHit::None, -1, 42768, 0},
      {86, 100, MouseHit::Event, 1, 42768, keyevent::kCom1MhzUp},
      {143, 168, MouseHit::Event, 1, 42768, keyevent::kCom1MhzUp},
      {144, 100, MouseHit::None, -1, 42768, 0},
      {10, 10, MouseHit::None, -1, 0, 0},              // the whole gauge carries no help
      {300, 10, MouseHit::Handler, 5, 0, 0},
  };
  // The lower zone spans x 25 to 25 + 59 - 1 = 83; x 84 and 85 fall in the gap but still inside
  // the tuning parent, so they show its help without hitting any child.
  for (auto c : cases) {
    const MouseHit hit = map.At(c.x, c.y);
    SCOPED_TRACE(::testing::Message() << "(" << c.x << ", " << c.y << ")");
    EXPECT_EQ(hit.kind, c.kind);
    EXPECT_EQ(hit.cursor, c.cursor);
    EXPECT_EQ(hit.help_id, c.help);
    // Only event hits are checked through child, so the other kinds need not carry one.
    if (c.kind == MouseHit::Event) EXPECT_EQ(hit.child->key_event, c.event);
  }
}

TEST(MouseClick, EventChildSendsItsKeyEventAndRunsNoModuleCode) {
  RecordingSink sink;
  g_handler_calls = 0;
  // The point (100, 120) lies in the upper zone, x 86 to 143; the sink should get that one key
  // event with a second value of 0, with no handler call and no lookups.
  const ClickOutcome out = Click(MouseMap(kTuning, 600, 265), 100, 120, mouseflags::kLeftSingle, sink);
  EXPECT_TRUE(out.acted);
  EXPECT_EQ(sink.key_events, (std::vector<std::pair<uint32_t, uint32_t>>{{keyevent::kCom1MhzUp, 0}}));
  EXPECT_EQ(g_handler_calls, 0);
  EXPECT_TRUE(sink.lookups.empty());
}

TEST(MouseClick, GapDoesNothing) {
  RecordingSink sink;
  const ClickOutcome out = Click(MouseMap(kTuning, 600, 265), 84, 120, mouseflags::kLeftSingle, sink);
  EXPECT_FALSE(out.acted);
  EXPECT_TRUE(sink.key_events.empty());
}

TEST(MouseClick, HandlerGetsThePointRelativeToItsOwnBox) {
  RecordingSink sink;
  g_handler_calls = 0;
  // The handler child's box starts at (300, 10), so the point (317, 29) reaches the handler as
  // (17, 19).
  const ClickOutcome out = Click(MouseMap(kTuning, 600, 265), 317, 29, mouseflags::kLeftSingle, sink);
  EXPECT_EQ(g_handler_calls, 1);
  EXPECT_EQ(g_last_point.x, 17);
  EXPECT_EQ(g_last_point.y, 19);
  EXPECT_EQ(out.result, 7);
}

TEST(MouseClick, ActionNotInTheChildsFlagsDoesNothing) {
  RecordingSink sink;
  g_handler_calls = 0;
  // Same point as the test above, but a drag is not among the handler child's default flags.
  Click(MouseMap(kTuning, 600, 265), 317, 29, mouseflags::kDrag, sink);
  EXPECT_EQ(g_handler_calls, 0);
}

// A list with one end-of-parent too many, overlapping children and a child
// reaching past the gauge still reads.
TEST(MouseMap, OddListsRead) {
  // The handler child covers 50 to 249 on both axes and overlaps the inner parent's knobs at x 2
  // to 65, y 232 to 295; the last child spans 290 to 329, past the 302-pixel gauge.
  const MouseRect list[] = {
      Parent(0, 0, 0, 0, helpid::kExhaustGasTemperature),
      HandlerChild(50, 50, 200, 200, RecordPoint),
      Parent(2, 232, 64, 64, helpid::kVor2Course),
      EventChild(0, 0, 32, 64, 2, keyevent::kNav2ObsDown),
      EventChild(32, 0, 32, 64, 1, keyevent::kNav2ObsUp),
      kEndParent,
      kEndParent,
      kEndParent,  // one more than there are parents
      EventChild(290, 290, 40, 40, 1, 0x10099),
      kEndList,
  };
  const MouseMap map(list, 302, 302);
  // Four children: the handler, both knobs and the stray child after the extra end marker.
  EXPECT_EQ(map.children().size(), 4u);
  // The point (60, 240) lies both in the second knob, x 34 to 65, and in the handler child's box.
  EXPECT_EQ(map.At(60, 240).child->key_event, 0x10081u) << "the knob inside the larger area wins";
  EXPECT_EQ(map.At(60, 240).help_id, 43891u) << "the inner parent's help text";
  EXPECT_EQ(map.At(100, 100).kind, MouseHit::Handler);
  // At (100, 100) only the handler child is hit, so the help id comes from the outer, whole-gauge
  // parent.
  EXPECT_EQ(map.At(100, 100).help_id, 43805u);
  EXPECT_EQ(map.At(320, 320).child->key_event, 0x10099u);
}

TEST(MouseMap, ListWithoutEndStopsAtTheLimit) {
  // With no end marker every entry is a child, and reading stops after kMaxEntries of them.
  std::vector<MouseRect> list(MouseMap::kMaxEntries + 10, EventChild(0, 0, 1, 1, 1, 1));
  EXPECT_EQ(MouseMap(list.data(), 10, 10).children().size(), size_t(MouseMap::kMaxEntries));
}

// A needle on a three-point table, pivot at the origin: points east, south
// and west of it, so the needle sweeps half a turn clockwise.
NeedleElement TableNeedle(NonlinearityEntry* table, uint32_t n) {
  // Only kind, table and entry count are set; everything else, the pivot included, stays zero.
  NeedleElement needle{};
  needle.base.kind = kNeedle;
  needle.table = table;
  needle.table_entries = n;
  return needle;
}

TEST(NeedleTable, AnglesFollowTheTablePoints) {
  // Table points are x, y offsets from the pivot with y growing downward: (100, 0) is 0 degrees,
  // (0, 100) is 90 and (-100, 0) is 180; values between two entries interpolate, so 25 gives 45.
  NonlinearityEntry up[] = {{{100, 0}, 0, 0}, {{0, 100}, 50, 0}, {{-100, 0}, 100, 0}};
  // This table runs its values downward from 127 to -128, so 63.5, halfway from 127 to 0, gives
  // 45.
  NonlinearityEntry down[] = {{{100, 0}, 127, 0}, {{0, 100}, 0, 0}, {{-100, 0}, -128, 0}};
  const NeedleElement a = TableNeedle(up, 3), d = TableNeedle(down, 3);
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    const NeedleElement* needle;
    double value, angle;
  } cases[] = {
      {&a, 0, 0},     {&a, 50, 90},   {&a, 100, 180}, {&a, 25, 45}, {&a, 75, 135},
      {&a, -10, 0},   {&a, 1e300, 180}, {&a, nan, 0},                  // ends clamp
      {&d, 127, 0},   {&d, 0, 90},    {&d, -128, 180}, {&d, 63.5, 45}, {&d, 500, 0}, {&d, -500, 180},
  };
  // Values beyond either end clamp to that end's angle, and NaN gives the first entry's angle in
  // the rising table.
  for (auto c : cases) EXPECT_NEAR(TableAngle(*c.needle, c.value), c.angle, 1e-9) << c.value;
}

// A needle that sweeps across the -180/180 seam keeps turning the same way.
TEST(NeedleTable, SweepAcrossTheSeamStaysUnwrapped) {
  // The two points sit at about 174.3 and -174.3 degrees; the needle must take the short way,
  // about 11.4 degrees, and not the 348.6 that plainly subtracting the two angles would give.
  NonlinearityEntry t[] = {{{-100, 10}, 0, 0}, {{-100, -10}, 10, 0}};
  const NeedleElement n = TableNeedle(t, 2);
  const double a0 = TableAngle(n, 0), a1 = TableAngle(n, 10);
  // Only the size of the turn is checked, so the test holds whichever way the needle goes.
  EXPECT_NEAR(std::fabs(a1 - a0), 2 * std::atan2(10, 100) * 180 / M_PI, 1e-9);
}

TEST(IconFrames, WhatAResultShows) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    double value;
    uint32_t frames;
    int frame;
  } cases[] = {{0, 1, 0},  {-1, 1, -1}, {-0.5, 2, -1}, {1, 1, 0}, {2, 3, 2}, {1.7, 3, 1},
               {99, 3, 2}, {nan, 3, -1}, {1e300, 5, 4}, {0, 0, -1}};
  // Values below zero, NaN, and zero frames give -1; otherwise the value is cut toward zero and
  // capped at frames - 1, so 1.7 of 3 gives 1 and 99 of 3 gives 2.
  for (auto c : cases) EXPECT_EQ(IconFrame(c.value, c.frames), c.frame) << c.value << " of " << c.frames;
}

TEST(VariableForms, IntegerFormsAreDefinedForEveryDouble) {
  VariableStore vars;
  vars.DeclareForm(tokenvar::kCom1ActiveFrequency, VarForm::U32);
  vars.DeclareForm(tokenvar::kNav2Obs, VarForm::U16);
  const double inf = std::numeric_limits<double>::infinity();
  const struct {
    uint32_t id;
    double value;
    uint64_t bits;
  } cases[] = {{0x17, 0x1800, 0x1800},       {0x17, 0x12345, 0x12345},   {0x17, -1, 0xFFFFFFFF},
               {0x17, std::nan(""), 0},      {0x17, inf, 0xFFFFFFFF},    {0x17, 4294967296.0 + 5, 5},
               {0x36, 0x10001, 1},           {0x36, 2.9, 2}};
  // For finite values the U32 form wraps modulo 2^32, so -1 gives 0xFFFFFFFF and 2^32 + 5 gives 5,
  // while NaN gives 0 and infinity saturates; the U16 form keeps the low 16 bits of the cut value,
  // so 0x10001 gives 1.
  for (auto c : cases) {
    vars.Set(c.id, c.value);
    // The preset pattern means that every expected value, zero included, has to be written by
    // Refresh.
    ModuleVar v{c.id, nullptr, 0, 0xDEADBEEFDEADBEEF, 0};
    vars.Refresh(v);
    EXPECT_EQ(v.current, c.bits) << std::hex << c.id << " " << c.value;
  }
  ModuleVar unbound{0, nullptr, 0, 42, 0};
  vars.Refresh(unbound);
  EXPECT_EQ(unbound.current, 42u) << "token variable 0 is never refreshed";
}

// Ids typed as numbers, as the command line, scenarios and the viewer take
// them: decimal (a leading 0 is no octal) or 0x-hexadecimal. The
// sign cases matter where unsigned long has 32 bits (Windows): there the
// standard conversion turns "-1" into the largest id without complaint.
TEST(VariableIds, OnlyWholeNumbersWithin32Bits) {
  // Accepted forms are plain decimal, 0x-hexadecimal, and a leading zero read as decimal; any text
  // with a sign, whitespace, trailing characters, no digits, or a value over 32 bits gives no id.
  const std::vector<std::pair<std::string, std::optional<uint32_t>>> cases = {
      {"12", 12},           {"0x1F", 0x1F},      {"017", 17},         {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"4294967296", {}},   {"-1", {}},          {"+3", {}},          {" 12", {}},
      {"12a", {}},          {"", {}},            {"0x", {}},          {"99999999999999999999999", {}},
  };
  for (const auto& [text, id] : cases) EXPECT_EQ(ParseId(text), id) << '"' << text << '"';
}

}  // namespace
}  // namespace vantor::test
