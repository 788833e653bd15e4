// Vantor3 as the panel host drives it: the VOR2/tachometer and manifold
// pressure gauges that a click shows and hides, the EGT gauge, the trim
// wheel that turns with the trim, and the two window-swapping buttons.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "support/mouse_rows.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();
// Converts the radians from std::atan2 into degrees so they can be compared with a needle's drawn
// angle.
constexpr double kDegrees = 180.0 / M_PI;

// Each test gets a fresh TestModule for "Vantor3". The helpers walk an element chain by depth,
// read its draw flags, and call a gauge's own callback the way the panel host would.
class Vantor3 : public ::testing::Test {
 protected:
  TestModule m{"Vantor3"};

  // The path is `depth` zeros, meaning the first child at every level. Depth 0 is the top element,
  // and depth 3 is child 0 of child 0 of child 0. This reaches every element only because each one
  // has at most one child, which ElementChainsAsRecorded checks.
  Element* Depth(const char* gauge, int depth) { return m.ElementAt(gauge, std::vector<int>(depth, 0)); }
  // Draw flags of every element of a chain, top first.
  std::vector<uint32_t> ChainFlags(const char* gauge, int length) {
    std::vector<uint32_t> flags;
    // The flags are read from the live records, so a call made after a service shows whatever that
    // service left behind.
    for (int d = 0; d < length; ++d) flags.push_back(Depth(gauge, d)->draw_flags);
    return flags;
  }
  // Which depths of a chain carry the hidden flag.
  std::vector<bool> HiddenDepths(const char* gauge, int length) {
    std::vector<bool> hidden;
    // Only the kHidden bit counts here. Every other draw flag bit is ignored.
    for (uint32_t flags : ChainFlags(gauge, length)) hidden.push_back((flags & drawflags::kHidden) != 0);
    return hidden;
  }
  void Service(const char* gauge, uint32_t service_id) {
    GaugeHeader* g = m.Gauge(gauge);
    // Calls the gauge header's callback directly, passing the service id and a third argument with
    // all bits set, so no host loop is involved.
    g->callback(g, service_id, 0xFFFFFFFF);
  }
};

// ---------------------------------------------------------------------------
// Element records

struct ElementRow {
  const char* gauge;
  // The position along the chain, counted from the top as Depth counts it.
  int depth;
  uint32_t kind;
  int32_t bitmap;
  Point32 position, pivot;
  uint32_t draw_flags;
  std::vector<std::pair<uint32_t, uint32_t>> failures;  // (key, action)
};

// Every element field is compared with its row. Failure records are read up to a null pointer or a
// record with key 0, so an element with no failure list and one with an empty list both compare
// equal to {}.
TEST_F(Vantor3, ElementChainsAsRecorded) {
  using namespace drawflags;
  // Only the two VOR parts of Vor2rpm, at depths 5 and 6, share this list, hiding on an electrical
  // or NAV2 receiver failure.
  const std::vector<std::pair<uint32_t, uint32_t>> nav2_hides = {{failurekey::kElectrical, failureaction::kHide},
                                                                 {failurekey::kNav2Receiver, failureaction::kHide}};
  const std::vector<ElementRow> rows = {
      {"Vor2rpm", 0, kStaticImage, 288, {0, 0}, {0, 0}, kBlackTransparent, {}},
      {"Vor2rpm", 1, kIcon, 289, {0, 0}, {0, 0}, kInstrumentPart | kSmooth, {}},
      {"Vor2rpm", 2, kNeedle, 290, {150, 150}, {14, 10}, kInstrumentPart, {}},
      {"Vor2rpm", 3, kIcon, 272, {0, 0}, {0, 0}, kInstrumentPart, {}},
      {"Vor2rpm", 4, kSprite, 280, {18, 16}, {150, 150}, kInstrumentFace | kSmooth, {}},
      {"Vor2rpm", 5, kIcon, 276, {179, 139}, {0, 0}, kInstrumentPart, nav2_hides},
      {"Vor2rpm", 6, kNeedle, 274, {149, 50}, {-25, 5}, kInstrumentPart, nav2_hides},
      {"Vor2rpm", 7, kStaticImage, 273, {141, 55}, {0, 0}, kInstrumentFace, {}},
      {"Man2", 0, kStaticImage, 288, {0, 0}, {0, 0}, kInstrumentFace, {}},
      {"Man2", 1, kIcon, 293, {0, 0}, {0, 0}, kInstrumentPart | kSmooth, {}},
      {"Man2", 2, kNeedle, 290, {150, 150}, {14, 10}, kInstrumentPart, {}},
      {"Egt", 0, kStaticImage, 353, {0, 0}, {0, 0}, kInstrumentFace, {}},
      {"Egt", 1, kNeedle, 355, {143, 210}, {8, 5}, kInstrumentPart, {{failurekey::kElectrical, failureaction::kHide}, {failurekey::kEngine, failureaction::kHide}}},
      {"Egt", 2, kStaticImage, 357, {0, 0}, {0, 0}, kInstrumentPart, {}},
      {"TrimMove", 0, kStaticImage, 320, {0, 0}, {0, 0}, kBlackTransparent, {}},
      {"TrimMove", 1, kIcon, 322, {0, 0}, {0, 0}, kBlackTransparent, {}},
      {"ToggleOpen", 0, kStaticImage, 336, {0, 0}, {0, 0}, kBlackTransparent, {}},
      {"ToggleClose", 0, kStaticImage, 337, {0, 0}, {0, 0}, kBlackTransparent, {}},
  };
  for (const ElementRow& r : rows) {
    // Every expectation that fails inside the loop reports the gauge and depth it came from.
    SCOPED_TRACE(::testing::Message() << r.gauge << " depth " << r.depth);
    const Element* e = Depth(r.gauge, r.depth);
    EXPECT_EQ(e->kind, r.kind);
    EXPECT_EQ(e->bitmap_id, r.bitmap);
    EXPECT_EQ(e->position.x, r.position.x);
    EXPECT_EQ(e->position.y, r.position.y);
    EXPECT_EQ(e->pivot.x, r.pivot.x);
    EXPECT_EQ(e->pivot.y, r.pivot.y);
    EXPECT_EQ(e->draw_flags, r.draw_flags);
    // Each record must point back to the header of the gauge whose chain holds it.
    EXPECT_EQ(e->gauge, m.Gauge(r.gauge));
    EXPECT_EQ(e->special_flags, 0u);
    EXPECT_EQ(e->previous, nullptr);
    std::vector<std::pair<uint32_t, uint32_t>> failures;
    // The reserved word of every record before the terminator must be zero.
    for (const FailureRecord* f = e->failures; f && f->key != 0; ++f) {
      failures.emplace_back(f->key, f->action);
      EXPECT_EQ(f->reserved, 0u);
    }
    EXPECT_EQ(failures, r.failures);
    // A children array, when present, must hold exactly one non-null entry followed by a null
    // entry.
    if (e->children) {
      EXPECT_NE(e->children[0], nullptr);
      EXPECT_EQ(e->children[1], nullptr) << "a chain: one child each";
    }
  }
  // Each chain ends where its table ends.
  const std::pair<const char*, int> chains[] = {{"Vor2rpm", 8}, {"Man2", 3},       {"Egt", 3},
                                                 {"TrimMove", 2}, {"ToggleOpen", 1}, {"ToggleClose", 1}};
  // The last element of each chain must have no children, so a chain longer than its table fails
  // here.
  for (auto [gauge, length] : chains)
    EXPECT_EQ(Depth(gauge, length - 1)->children, nullptr) << gauge;
}

struct VariableRow {
  const char* gauge;
  int depth;
  // The expected var.id. It is 0 on the icons that read no token variable.
  uint32_t variable;
  uint32_t frames;  // icons only
};

// Each element's kind selects the struct to reinterpret it as. This relies on every element record
// beginning with its common Element part.
TEST_F(Vantor3, ElementVariables) {
  const VariableRow rows[] = {
      {"Vor2rpm", 1, 0, 1},     {"Vor2rpm", 2, tokenvar::kEngineRpm, 0}, {"Vor2rpm", 3, 0, 1}, {"Vor2rpm", 5, tokenvar::kNav2ToFrom, 3},
      {"Vor2rpm", 6, tokenvar::kNav2CdiDeviation, 0},  {"Man2", 1, 0, 1},        {"Man2", 2, tokenvar::kManifoldPressure, 0}, {"Egt", 1, tokenvar::kExhaustGasTemperature, 0},
      {"TrimMove", 1, 0, 5},
  };
  for (const VariableRow& r : rows) {
    SCOPED_TRACE(::testing::Message() << r.gauge << " depth " << r.depth);
    Element* e = Depth(r.gauge, r.depth);
    // Only icons and needles appear in the rows, so the else branch always handles a needle.
    if (e->kind == kIcon) {
      const auto* icon = reinterpret_cast<IconElement*>(e);
      EXPECT_EQ(icon->var.id, r.variable);
      EXPECT_EQ(icon->frames, r.frames);
      EXPECT_EQ(icon->switch_mode, 0u);
    } else {
      const auto* needle = reinterpret_cast<NeedleElement*>(e);
      EXPECT_EQ(needle->var.id, r.variable);
      // Every needle listed here turns by at most 6 degrees per update.
      EXPECT_EQ(needle->max_degrees_per_update, 6u);
    }
  }
  // The card is the sprite at depth 4, reached by four zeros. It turns with variable 0x36 at scale
  // 1 and has no x or y movement: both ids and both scales are zero.
  const auto* card = m.As<SpriteElement>("Vor2rpm", {0, 0, 0, 0});
  EXPECT_EQ(card->rotation_var.id, 0x36u);
  EXPECT_EQ(card->rotation_scale, 1.0);
  EXPECT_EQ(card->x_var.id, 0u);
  EXPECT_EQ(card->y_var.id, 0u);
  EXPECT_EQ(card->x_scale, 0.0);
  EXPECT_EQ(card->y_scale, 0.0);
  // The texture scales are floats compared exactly with 0.95f.
  EXPECT_EQ(card->texture_scale_x, 0.95f);
  EXPECT_EQ(card->texture_scale_y, 0.95f);
  EXPECT_EQ(card->rotation_value, nullptr);
}

struct TableRow {
  int32_t x, y;
  double value;
};

// Each needle's value-to-point table is compared entry by entry in stored order, including the CDI
// table that runs from 127 down to -128.
TEST_F(Vantor3, NeedleTablesInRecordOrder) {
  const struct {
    const char* gauge;
    int depth;
    std::vector<TableRow> rows;
  } tables[] = {
      {"Vor2rpm", 2,
       {{114, 260, 0}, {45, 192, 500}, {56, 86, 1000}, {147, 32, 1500}, {239, 78, 2000}, {263, 179, 2500},
        {193, 258, 3000}}},
      {"Vor2rpm", 6, {{210, 192, 127}, {149, 200, 0}, {78, 192, -128}}},  // the one descending table
      {"Man2", 2,
       {{60, 220, 0}, {42, 149, 10}, {61, 81, 15}, {116, 41, 20}, {186, 42, 25}, {243, 82, 30}, {265, 149, 35}}},
      {"Egt", 1, {{49, 122, 500}, {143, 80, 1100}, {236, 122, 1700}}},
  };
  for (const auto& t : tables) {
    SCOPED_TRACE(::testing::Message() << t.gauge << " depth " << t.depth);
    const auto* n = m.As<NeedleElement>(t.gauge, std::vector<int>(t.depth, 0));
    // This is an ASSERT so that a shorter stored table stops the check before the inner loop
    // indexes past its end.
    ASSERT_EQ(n->table_entries, t.rows.size());
    for (size_t i = 0; i < t.rows.size(); ++i) {
      EXPECT_EQ(n->table[i].point.x, t.rows[i].x) << "entry " << i;
      EXPECT_EQ(n->table[i].point.y, t.rows[i].y) << "entry " << i;
      EXPECT_EQ(n->table[i].value, t.rows[i].value) << "entry " << i;
    }
  }
}

// ---------------------------------------------------------------------------
// Mouse rectangles, entry by entry

TEST_F(Vantor3, MouseListsAsStored) {
  // Vor2rpm has a root parent holding the 200 by 200 centre area at (50, 50), and a nested 64 by
  // 64 parent at (2, 232). That parent's two children, each 32 wide, send NAV2 OBS down and up.
  // Each parent is closed by kEndParent.
  ExpectMouseList(m.Gauge("Vor2rpm")->mouse, "Vor2rpm",
                  {{kMouseParent, 0, 0, 0, 0, -1, 0, 0, 0, false},
                   {kMouseChild, 50, 50, 200, 200, 5, 0, 0x20000000, 0, true},
                   {kMouseParent, 2, 232, 64, 64, -1, 43891, 0, 0, false},
                   {kMouseChild, 0, 0, 32, 64, 2, 0, 0x20200000, keyevent::kNav2ObsDown, false},
                   {kMouseChild, 32, 0, 32, 64, 1, 0, 0x20200000, keyevent::kNav2ObsUp, false},
                   kEndParent, kEndParent, kEndList});
  ExpectMouseList(m.Gauge("Man2")->mouse, "Man2",
                  {{kMouseParent, 0, 0, 0, 0, -1, 43846, 0, 0, false},
                   {kMouseChild, 50, 50, 200, 200, 5, 0, 0x20000000, 0, true},
                   kEndParent, kEndList});
  // One end-of-parent more than there are parents.
  ExpectMouseList(m.Gauge("Egt")->mouse, "Egt",
                  {{kMouseParent, 0, 0, 0, 0, -1, 43805, 0, 0, false}, kEndParent, kEndParent, kEndList});
  // TrimMove has only a parent carrying a help id, with no clickable child.
  ExpectMouseList(m.Gauge("TrimMove")->mouse, "TrimMove",
                  {{kMouseParent, 0, 0, 0, 0, -1, 41006, 0, 0, false}, kEndParent, kEndList});
  // Both window buttons share one layout: a root parent and a single 49 by 49 child.
  for (const char* button : {"ToggleOpen", "ToggleClose"}) {
    SCOPED_TRACE(button);
    ExpectMouseList(m.Gauge(button)->mouse, button,
                    {{kMouseParent, 0, 0, 0, 0, -1, 0, 0, 0, false},
                     {kMouseChild, 0, 0, 49, 49, 5, 0, 0x20000000, 0, true},
                     kEndParent, kEndList});
  }
}

// ---------------------------------------------------------------------------
// Pictures

TEST_F(Vantor3, EveryBitmapAtItsSize) {
  // Some ids have no element of their own but follow an icon's id as its further frames. For
  // example, 277 and 278 follow 276, whose icon has 3 frames, and 323 to 326 follow 322, which has
  // 5.
  const struct {
    int32_t id;
    int w, h;
  } bitmaps[] = {
      {272, 302, 302}, {273, 19, 19},   {274, 154, 7},   {276, 31, 28},   {277, 31, 28},  {278, 31, 28},
      {280, 256, 256}, {281, 265, 265}, {288, 302, 302}, {289, 302, 302}, {290, 138, 21}, {293, 302, 302},
      {320, 10, 93},   {322, 10, 93},   {323, 10, 93},   {324, 10, 93},   {325, 10, 93},  {326, 10, 93},
      {336, 30, 30},   {337, 30, 30},   {353, 302, 315}, {355, 138, 21},  {357, 302, 315},
  };
  for (const auto& b : bitmaps) {
    const std::optional<Image> image = m.module().Bitmap(b.id);
    // This is an ASSERT so a missing bitmap stops the test before the optional is dereferenced.
    ASSERT_TRUE(image.has_value()) << "bitmap " << b.id;
    EXPECT_EQ(image->width, b.w) << "bitmap " << b.id;
    EXPECT_EQ(image->height, b.h) << "bitmap " << b.id;
  }
}

// Counts exact colour matches. Each comparison adds 1 or 0.
int CountPixels(const Image& image, uint32_t colour) {
  int n = 0;
  for (uint32_t p : image.pixels) n += p == colour;
  return n;
}

TEST_F(Vantor3, InvisibleBasesAreAllBlackAndEverythingElseIsDrawn) {
  // These two bases must be black in every pixel.
  for (int32_t id : {288, 320}) {
    const Image base = *m.module().Bitmap(id);
    EXPECT_EQ(CountPixels(base, 0x000000), base.width * base.height) << "bitmap " << id;
  }
  // Every other bitmap needs at least one pixel that is neither 0x000000 nor the near-black
  // 0x010101, so none of them is entirely black or near-black.
  for (int32_t id : {272, 273, 274, 276, 277, 278, 280, 281, 289, 290, 293, 322, 336, 337, 353, 355, 357}) {
    const Image image = *m.module().Bitmap(id);
    const int total = image.width * image.height;
    EXPECT_LT(CountPixels(image, 0x000000) + CountPixels(image, 0x010101), total) << "bitmap " << id;
  }
}

// The card's window shows the card through near-black on the ring, keeps the
// fixed inner dial in its own colours and hides the card everywhere else.
TEST_F(Vantor3, CardWindowShowsTheCardOnlyOnItsRing) {
  const Image window = *m.module().Bitmap(281);
  // The window is drawn at the card's position (18, 16), so gauge coordinates are shifted by that
  // amount before indexing it. For example, gauge (150, 40) reads window pixel (132, 24).
  auto at_gauge = [&](int x, int y) { return window.at(x - 18, y - 16); };
  const struct {
    int x, y;
    const char* what;
    bool card, hidden;
  } spots[] = {
      {150, 40, "ring, top", true, false},   {150, 262, "ring, bottom", true, false},
      {40, 150, "ring, left", true, false},  {262, 150, "ring, right", true, false},
      {100, 100, "inner dial", false, false}, {150, 120, "inner dial", false, false},
      {20, 18, "corner", false, true},        {280, 280, "corner", false, true},
  };
  for (const auto& s : spots) {
    const uint32_t p = at_gauge(s.x, s.y);
    // A spot shows the card exactly when its pixel is 0x010101 and hides it exactly when its pixel
    // is 0x000000. Inner dial spots must be neither colour.
    EXPECT_EQ(p == 0x010101, s.card) << s.what << " (" << s.x << ", " << s.y << ")";
    EXPECT_EQ(p == 0x000000, s.hidden) << s.what << " (" << s.x << ", " << s.y << ")";
  }
}

// Consecutive trim wheel frames differ, and stepping from the last frame
// to the first is one more such step rather than a jump back.
TEST_F(Vantor3, TrimWheelFramesAllDiffer) {
  // All 10 pairs among frames 322 to 326 are compared, not just neighbours, so the pair 322 and
  // 326 covers the step from the last frame back to the first.
  for (int32_t a = 322; a <= 326; ++a)
    for (int32_t b = a + 1; b <= 326; ++b)
      EXPECT_NE(m.module().Bitmap(a)->pixels, m.module().Bitmap(b)->pixels) << a << " and " << b;
}

// ---------------------------------------------------------------------------
// Vor2rpm

TEST_F(Vantor3, Vor2rpmRpmClamp) {
  // Depth 2 is the RPM needle. The cases show its value clamped to the table's range of 0 to 3000,
  // with infinities clamped as well.
  auto* needle = Depth("Vor2rpm", 2);
  const struct {
    double rpm, shown;
  } cases[] = {{-50, 0}, {-0.001, 0}, {0, 0}, {1234.5, 1234.5}, {3000, 3000}, {3000.001, 3000}, {3200, 3000},
               {-kInf, 0}, {kInf, 3000}};
  for (auto c : cases) {
    // CallValue runs the needle's value callback once, reading the variable just set.
    m.sink().vars.Set(tokenvar::kEngineRpm, c.rpm);
    EXPECT_EQ(m.CallValue(needle), c.shown) << "RPM " << c.rpm;
  }
}

// The clamped value lands on the table's end points.
TEST_F(Vantor3, Vor2rpmNeedleRestsOnTheEndPoints) {
  // The cases cover one reading below the range, one above it, and the 1500 entry in the middle.
  const struct {
    double rpm;
    int x, y;
  } cases[] = {{-50, 114, 260}, {3200, 193, 258}, {1500, 147, 32}};
  for (auto c : cases) {
    m.sink().vars.Set(tokenvar::kEngineRpm, c.rpm);
    // A fresh instance for each case, so no earlier case's needle angle carries over.
    auto instance = m.NewInstance("Vor2rpm");
    m.Update(*instance);
    // The angle from the needle's position (150, 150) to the table point. For (147, 32) that is
    // atan2(-118, -3), about -91.46 degrees.
    const double expected = std::atan2(c.y - 150.0, c.x - 150.0) * kDegrees;
    // std::remainder folds the difference into the range -180 to 180, so angles a whole turn apart
    // compare as equal.
    EXPECT_NEAR(std::remainder(instance->elements()[2].angle - expected, 360.0), 0, 1e-9) << "RPM " << c.rpm;
  }
}

// The receiver's state is read from the low word alone, even when the host
// stores a wider number.
TEST_F(Vantor3, Vor2rpmToFromFrames) {
  // Declaring the variable as U32 lets the stored value exceed 0xFFFF. For example, 0x10001 has
  // low word 1 and shows frame 0 (TO), while 3 and 0xFFFF select frame -1.
  m.sink().vars.DeclareForm(tokenvar::kNav2ToFrom, VarForm::U32);
  auto* flag = Depth("Vor2rpm", 5);
  const struct {
    double state;
    double frame;
    const char* shows;
  } cases[] = {
      {0, 2, "OFF"}, {1, 0, "TO"}, {2, 1, "FROM"}, {3, -1, "nothing"}, {0x10001, 0, "TO (low word 1)"},
      {0x10002, 1, "FROM (low word 2)"}, {0x10000, 2, "OFF (low word 0)"}, {0xFFFF, -1, "nothing"},
  };
  for (auto c : cases) {
    m.sink().vars.Set(tokenvar::kNav2ToFrom, c.state);
    EXPECT_EQ(m.CallValue(flag), c.frame) << "state " << c.state << " should show " << c.shows;
  }
}

TEST_F(Vantor3, Vor2rpmNothingIsHiddenBeforeTheFirstServiceSix) {
  // Until a kUpdate service runs, no record carries the hidden bit.
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), std::vector<bool>(8, false));
}

// Showing the VOR hides the tachometer face and needle at depths 1 and 2. Showing the tachometer
// hides depths 3 to 7. Depth 0 is never hidden.
TEST_F(Vantor3, Vor2rpmServiceSixAppliesTheChoiceAlongTheChain) {
  const std::vector<bool> vor = {false, true, true, false, false, false, false, false};
  const std::vector<bool> tachometer = {false, false, false, true, true, true, true, true};
  Service("Vor2rpm", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), vor) << "the VOR indicator is shown after loading";
  // A centre click only flips the choice. The flags change at the next kUpdate.
  m.Click("Vor2rpm", 150, 150);
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), vor) << "the click itself redraws nothing";
  Service("Vor2rpm", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), tachometer);
  Service("Vor2rpm", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), tachometer) << "re-applying changes nothing";
  // (51, 51) lies just inside the centre area, which starts at (50, 50).
  m.Click("Vor2rpm", 51, 51);
  Service("Vor2rpm", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), vor) << "two centre clicks return to the VOR indicator";
}

TEST_F(Vantor3, Vor2rpmHidingKeepsTheOtherDrawFlags) {
  // The flags are recorded before any hiding. Afterwards, each depth with its hidden bit removed
  // must equal the recorded value, so switching touches only kHidden.
  const std::vector<uint32_t> recorded = ChainFlags("Vor2rpm", 8);
  Service("Vor2rpm", gaugeservice::kUpdate);
  m.Click("Vor2rpm", 150, 150);
  Service("Vor2rpm", gaugeservice::kUpdate);
  const std::vector<uint32_t> flags = ChainFlags("Vor2rpm", 8);
  for (int d = 0; d < 8; ++d) EXPECT_EQ(flags[d] & ~drawflags::kHidden, recorded[d]) << "depth " << d;
}

TEST_F(Vantor3, Vor2rpmOtherServiceIdsChangeNoDrawFlag) {
  // Runs once from each shown instrument. The click makes the choice differ from the display, so
  // any of these ids that applied it would change a flag.
  for (int clicks = 0; clicks < 2; ++clicks) {
    Service("Vor2rpm", gaugeservice::kUpdate);
    const std::vector<uint32_t> before = ChainFlags("Vor2rpm", 8);
    m.Click("Vor2rpm", 150, 150);  // the choice now differs from what is shown
    for (uint32_t id : {0u, gaugeservice::kCreated, 7u, 1u, 5u, 0xFFFFFFFFu}) {
      Service("Vor2rpm", id);
      EXPECT_EQ(ChainFlags("Vor2rpm", 8), before) << "service id " << id << " after " << clicks << " clicks";
    }
  }
}

// The choice belongs to the module, and the hidden flags to the records:
// a gauge removed and created again shows what the old one showed.
TEST_F(Vantor3, Vor2rpmChoiceSurvivesARecreatedGauge) {
  // Update draws the instance. Its element states mirror the records' hidden bits.
  auto first = m.NewInstance("Vor2rpm");
  m.Update(*first);
  m.Click("Vor2rpm", 150, 150);
  m.Update(*first);
  EXPECT_TRUE(first->elements()[3].hidden);
  // Destroys the first instance before the second is created.
  first.reset();

  auto second = m.NewInstance("Vor2rpm");
  EXPECT_EQ(HiddenDepths("Vor2rpm", 8), (std::vector<bool>{false, false, false, true, true, true, true, true}))
      << "creation (service id 2) leaves the flags as they were";
  m.Update(*second);
  std::vector<bool> hidden;
  for (const ElementState& s : second->elements()) hidden.push_back(s.hidden);
  EXPECT_EQ(hidden, (std::vector<bool>{false, false, false, true, true, true, true, true}));
}

// Both copies read one module-wide choice, so updating them in the opposite order after the click
// gives both the same result.
TEST_F(Vantor3, Vor2rpmCopiesSwitchTogether) {
  auto left = m.NewInstance("Vor2rpm");
  auto right = m.NewInstance("Vor2rpm");
  m.Update(*left);
  m.Update(*right);
  m.Click("Vor2rpm", 150, 150);
  m.Update(*right);
  m.Update(*left);
  EXPECT_FALSE(left->elements()[1].hidden);
  EXPECT_FALSE(right->elements()[1].hidden);
  EXPECT_TRUE(left->elements()[4].hidden);
  EXPECT_TRUE(right->elements()[4].hidden);
}

// The OBS knob works with either instrument shown. The key log is cleared after the service, so
// only these four clicks are counted. They land on the corners of both halves: x from 2 to 33 and
// from 34 to 65, y from 232 to 295.
TEST_F(Vantor3, Vor2rpmKnobWorksUnderBothInstruments) {
  for (bool tachometer : {false, true}) {
    if (tachometer) m.Click("Vor2rpm", 150, 150);
    Service("Vor2rpm", gaugeservice::kUpdate);
    m.sink().key_events.clear();
    m.Click("Vor2rpm", 2, 232);     // left half, first pixel
    m.Click("Vor2rpm", 33, 295);    // left half, last pixel
    m.Click("Vor2rpm", 34, 232);    // right half, first pixel
    m.Click("Vor2rpm", 65, 295);    // right half, last pixel
    const std::vector<std::pair<uint32_t, uint32_t>> expected = {
        {keyevent::kNav2ObsDown, 0}, {keyevent::kNav2ObsDown, 0}, {keyevent::kNav2ObsUp, 0}, {keyevent::kNav2ObsUp, 0}};
    EXPECT_EQ(m.sink().key_events, expected) << (tachometer ? "tachometer" : "VOR") << " shown";
  }
}

// ---------------------------------------------------------------------------
// Man2 and Egt

TEST_F(Vantor3, Man2PressureValue) {
  // Depth 2 is the pressure needle. Standard pressure, 2116.2166 times 0.014139, gives about
  // 29.921.
  auto* needle = Depth("Man2", 2);
  const double standard_atmosphere = 2116.2166;  // lb/ft²
  m.sink().vars.Set(tokenvar::kManifoldPressure, standard_atmosphere);
  EXPECT_NEAR(m.CallValue(needle), 29.92, 0.005) << "one standard atmosphere";
  // Readings are multiplied by 0.014139 and clamped to 0 through 35. For example, 2475 gives
  // 34.994 and stays, while 2476 gives 35.008 and becomes 35.
  const struct {
    double lb_ft2, inhg;
  } cases[] = {
      {0, 0},          {-1, 0},      {-kInf, 0},   {707.26, 707.26 * 0.014139}, {1000, 1000 * 0.014139},
      {2475, 2475 * 0.014139},       {2476, 35},   {3000, 35},                  {1e12, 35}, {kInf, 35},
  };
  // A billionth of an inch of mercury turns the needle by far less than a
  // pixel; the product may round differently from one compiler to another.
  constexpr double kNeedleTolerance = 1e-9;
  for (auto c : cases) {
    m.sink().vars.Set(tokenvar::kManifoldPressure, c.lb_ft2);
    EXPECT_NEAR(m.CallValue(needle), c.inhg, kNeedleTolerance) << c.lb_ft2 << " lb/ft²";
  }
}

// After loading, kUpdate hides depths 1 and 2. Each loop iteration clicks, runs a service other
// than kUpdate, then clicks back, so the choice returns and the flags must not have moved.
TEST_F(Vantor3, Man2ServiceSixFollowsTheClicks) {
  EXPECT_EQ(HiddenDepths("Man2", 3), (std::vector<bool>{false, false, false}));
  const std::vector<bool> hidden = {false, true, true}, shown = {false, false, false};
  Service("Man2", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Man2", 3), hidden) << "hidden after loading";
  for (uint32_t id : {0u, gaugeservice::kCreated, 7u}) {
    m.Click("Man2", 150, 150);
    Service("Man2", id);
    EXPECT_EQ(HiddenDepths("Man2", 3), hidden) << "service id " << id;
    m.Click("Man2", 150, 150);
  }
  m.Click("Man2", 249, 249);  // the centre area stays live while hidden
  Service("Man2", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Man2", 3), shown);
  for (uint32_t id : {0u, gaugeservice::kCreated, 7u}) {
    m.Click("Man2", 150, 150);
    Service("Man2", id);
    EXPECT_EQ(HiddenDepths("Man2", 3), shown) << "service id " << id;
    m.Click("Man2", 150, 150);
  }
  // (50, 50) is the first pixel of the centre area.
  m.Click("Man2", 50, 50);
  Service("Man2", gaugeservice::kUpdate);
  EXPECT_EQ(HiddenDepths("Man2", 3), hidden);
}

// One click before the first update means the recreated gauge shows the face and needle instead of
// hiding them.
TEST_F(Vantor3, Man2ChoiceSurvivesARecreatedGauge) {
  auto first = m.NewInstance("Man2");
  m.Click("Man2", 150, 150);
  m.Update(*first);
  first.reset();
  auto second = m.NewInstance("Man2");
  m.Update(*second);
  EXPECT_FALSE(second->elements()[1].hidden);
  EXPECT_FALSE(second->elements()[2].hidden);
}

TEST_F(Vantor3, EgtValue) {
  auto* needle = Depth("Egt", 1);
  const struct {
    double rankine, fahrenheit;
  } cases[] = {{459.67, 500},    {0, 500},         {959.67, 500},    {959.68, 500.01}, {1559.67, 1100},
               {2159.67, 1700},  {2159.68, 1700},  {2500, 1700},     {1859.67, 1400},  {kInf, 1700},
               {-kInf, 500}};
  for (auto c : cases) {
    m.sink().vars.Set(tokenvar::kExhaustGasTemperature, c.rankine);
    EXPECT_NEAR(m.CallValue(needle), c.fahrenheit, 1e-9) << c.rankine << " °R";
  }
}

TEST_F(Vantor3, EgtHasAHelpTextAndNoClickArea) {
  // No child areas, but the help id is found both at the centre and at (0, 314), the bottom-left
  // pixel of the 302 by 315 face.
  const MouseMap map = m.Mouse("Egt");
  EXPECT_TRUE(map.children().empty());
  EXPECT_EQ(map.At(150, 150).help_id, 43805u);
  EXPECT_EQ(map.At(0, 314).help_id, 43805u);
}

// ---------------------------------------------------------------------------
// TrimMove

// Captures the module-level variable the wheel refreshes, to read back the
// reading it stores there.
class TrimSink : public RecordingSink {
 public:
  // Stays null until the wheel looks a variable up, and then holds the most recent one looked up.
  ModuleVar* trim = nullptr;
  void LookupVar(ModuleVar* var) override {
    trim = var;
    // Forwards the call so the recording sink still logs it.
    RecordingSink::LookupVar(var);
  }
};

class TrimWheel : public Vantor3 {
 protected:
  TrimSink sink;
  // Declared after `sink`, so it is built with a fully constructed sink.
  ActiveSink active{&sink};

  // Sets the elevator trim and calls the wheel icon's value callback directly, returning the frame
  // it picks. The path {0} reaches depth 1, the icon.
  double Frame(double trim) {
    sink.vars.Set(tokenvar::kElevatorTrim, trim);
    auto* wheel = m.As<IconElement>("TrimMove", {0});
    return wheel->value(&wheel->base);
  }
  // A trim position that reads exactly `reading`, away from any step edge.
  static double TrimFor(int reading) { return (reading + (reading < 0 ? -0.5 : 0.5)) / 2000.0; }
  double Reading(double trim) {
    Frame(trim);
    EXPECT_NE(sink.trim, nullptr);
    // The variable the wheel refreshes has id 0x30F. VarDouble reads back the reading stored in
    // it.
    EXPECT_EQ(sink.trim->id, 0x30Fu);
    return VarDouble(*sink.trim);
  }
};

TEST_F(TrimWheel, Readings) {
  const struct {
    // The cases show the trim times 2000 taken toward zero and kept in signed 8 bits. For example,
    // -1.1 reads -1, -0.8 reads 0, 128.2 reads -128, and -129.1 reads 127. Likewise 1073742 times
    // 2000 is 2147484000, whose remainder mod 256 is 96. 1e300, NaN and the infinities read 0.
    double trim, reading;
  } cases[] = {
      {0.01, 20},       {-0.0004, 0},   {0.0636, 127},    {0.0641, -128}, {-0.0641, -128},
      {-0.00055, -1},   {0.12805, 0},   {0.12855, 1},     {-0.06455, 127},
      {1073742, 96},    {-1073742, -96}, {1e300, 0},      {kNaN, 0},      {kInf, 0},  {-kInf, 0},
  };
  for (auto c : cases) EXPECT_EQ(Reading(c.trim), c.reading) << "trim " << c.trim;
}

TEST_F(TrimWheel, EveryStepStartsAtItsOwnTrimValue) {
  // k / 2000 is a double a little off the step edge, either side; its
  // product with 2000 rounds to k exactly, so every build reads step k.
  for (int k = -128; k <= 127; ++k) EXPECT_EQ(Reading(k / 2000.0), k) << "trim " << k << "/2000";
}

// The first call only records the reading and returns frame 0, and the same reading again still
// gives 0.
TEST_F(TrimWheel, FirstCallOnlyPrimes) {
  EXPECT_EQ(Frame(TrimFor(100)), 0) << "the trim moved before the first update";
  EXPECT_EQ(Frame(TrimFor(100)), 0) << "priming leaves the frame counter alone";
}

TEST_F(TrimWheel, OneFramePerUpdateWhileTheTrimMoves) {
  // Primes at 6. Each fall moves forward one frame and each rise moves back one, whatever the size
  // of the jump: -100 is a fall and 120 a rise. An unchanged reading holds the frame.
  EXPECT_EQ(Frame(TrimFor(6)), 0);
  const struct {
    int reading;
    double frame;
  } steps[] = {{5, 1}, {4, 2}, {3, 3}, {4, 2}, {5, 1}, {5, 1}, {-100, 2}, {120, 1}};
  for (auto s : steps) EXPECT_EQ(Frame(TrimFor(s.reading)), s.frame) << "reading " << s.reading;
}

TEST_F(TrimWheel, FramesWrapAtBothEnds) {
  // After priming at 10 and falling through 9, 8 and 7, the wheel is on frame 3. The next fall
  // reaches 4, and the one after wraps to 0.
  Frame(TrimFor(10));
  for (int reading : {9, 8, 7}) Frame(TrimFor(reading));
  EXPECT_EQ(Frame(TrimFor(6)), 4);
  EXPECT_EQ(Frame(TrimFor(5)), 0) << "a fall at frame 4";
  EXPECT_EQ(Frame(TrimFor(6)), 4) << "a rise at frame 0";
  EXPECT_EQ(Frame(TrimFor(7)), 3);
}

TEST_F(TrimWheel, RiseAcrossTheWrapTurnsLikeAFall) {
  // 0.0636 reads 127 and 0.0641 reads -128, so the wrapped reading drops, and the frame moves
  // forward as it would for a fall.
  Frame(0.0636);
  EXPECT_EQ(Frame(0.0641), 1) << "127 to -128";
}

TEST_F(TrimWheel, ValuesWithoutANumberStandStill) {
  // NaN primes at a reading of 0, and the infinities also read 0, so the frame holds. The rise to
  // 1 then wraps back to frame 4, and NaN's 0 is a fall to frame 0.
  EXPECT_EQ(Frame(kNaN), 0);
  EXPECT_EQ(Frame(kInf), 0) << "reads 0 as NaN did";
  EXPECT_EQ(Frame(-kInf), 0);
  EXPECT_EQ(Frame(TrimFor(1)), 4);
  EXPECT_EQ(Frame(kNaN), 0) << "1 to 0 is a fall";
}

// The frame counter and last reading are shared by every copy. The right copy's first update
// compares its 49 with the left copy's 50, a fall, so it shows frame 1.
TEST_F(TrimWheel, TwoCopiesShareOneCounter) {
  auto left = m.NewInstance("TrimMove");
  auto right = m.NewInstance("TrimMove");
  auto frame = [&](GaugeInstance& g, int reading) {
    sink.vars.Set(tokenvar::kElevatorTrim, TrimFor(reading));
    // Updates this copy alone, reading the fixture's variables.
    g.Update({sink.vars, {}, &sink});
    return g.elements()[1].frame;
  };
  EXPECT_EQ(frame(*left, 50), 0);   // primes
  EXPECT_EQ(frame(*right, 49), 1);  // the second copy steps on from the first's reading
  EXPECT_EQ(frame(*left, 48), 2);
  EXPECT_EQ(frame(*right, 48), 2);
  EXPECT_EQ(frame(*right, 60), 1);
}

// ---------------------------------------------------------------------------
// Window buttons

// Answers the window services differently, so the button's answer shows
// which call it came from.
class WindowSink : public RecordingSink {
 public:
  int32_t ClosePanelWindow(uint32_t id) override {
    RecordingSink::ClosePanelWindow(id);
    // Close returns -3, distinct from open's 1000 plus id, so the button's result shows which call
    // it was.
    return -3;
  }
  int32_t OpenPanelWindow(uint32_t id) override {
    RecordingSink::OpenPanelWindow(id);
    return 1000 + static_cast<int32_t>(id);
  }
};

// Each button closes one window id and then opens another. The click returns open's answer, 1000
// plus the opened id, and sends no key event. The clicks land on two corners and the centre.
TEST_F(Vantor3, WindowButtonsCloseThenOpen) {
  const struct {
    const char* button;
    uint32_t closes, opens;
  } buttons[] = {{"ToggleOpen", 0, 21}, {"ToggleClose", 21, 0}};
  for (const auto& b : buttons) {
    for (auto [x, y] : {std::pair{0, 0}, std::pair{15, 15}, std::pair{29, 29}}) {
      // A fresh sink for every click, so window_calls holds only this click's two calls.
      WindowSink sink;
      const ClickOutcome out = Click(m.Mouse(b.button), x, y, mouseflags::kLeftSingle, sink);
      SCOPED_TRACE(::testing::Message() << b.button << " at (" << x << ", " << y << ")");
      ASSERT_EQ(out.hit.kind, MouseHit::Handler);
      EXPECT_EQ(out.result, 1000 + static_cast<int32_t>(b.opens));
      EXPECT_EQ(sink.window_calls, (std::vector<WindowCall>{{"close", b.closes}, {"open", b.opens}}));
      EXPECT_TRUE(sink.key_events.empty());
    }
  }
}

}  // namespace
}  // namespace vantor::test
