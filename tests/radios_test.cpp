// The radio stack (Radios.gau) as the host sees it: its records, what each
// display shows for what the simulator holds, and what each click does.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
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

using Failures = std::vector<std::pair<uint32_t, uint32_t>>;  // (key, action)

// Checks a module of seven radio gauges as a host loads it. The first group of tests compares its
// static records with tables: gauge headers, bitmap sizes, element trees reached by paths of child
// indices, string parameters and mouse rectangle lists. The later tests drive the callbacks. They
// set variables in the host sink, read back the text or value an element produces, or click at
// panel coordinates and read the key events the sink recorded. The DME tests depend on the power
// and source switch state lasting across clicks within one module, and on every instance of that
// gauge seeing it.
constexpr double kInf = std::numeric_limits<double>::infinity();
// A quiet NaN, used to check that each display shows its no-value form for it instead of a number.
const double kNaN = std::nan("");

// ---------------------------------------------------------------------------
// Records

// One element of a gauge's tree, reached by child indices from the top.
struct ElementRow {
  // An empty path names the top-level element itself; {1, 0} is child 0 of child 1.
  std::vector<int> path;
  uint32_t kind;
  // -1 for strings, which carry no bitmap.
  int32_t bitmap;
  int32_t x, y;
  std::vector<uint32_t> vars;  // string: 3; icon: 1; moving image: x then y
  uint32_t draw_flags;
  uint32_t special_flags;
  // Compared as a whole, in order, so an extra or reordered failure entry fails the row.
  Failures failures;
  // Number of non-null entries before the terminator of the element's child array.
  int children;
  // Whether HasCallback finds the value callback the row expects.
  bool callback;
};

// Casts by kind and lists the variable ids in declaration order; any other kind, such as a static
// image, gives an empty list, matching the {} in the tree tables.
std::vector<uint32_t> VarsOf(Element* e) {
  switch (e->kind) {
    case kString: {
      auto* s = reinterpret_cast<StringElement*>(e);
      return {s->vars[0].id, s->vars[1].id, s->vars[2].id};
    }
    case kIcon: return {reinterpret_cast<IconElement*>(e)->var.id};
    case kMovingImage: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      return {m->x_var.id, m->y_var.id};
    }
    default: return {};
  }
}

// For moving images the row counts as having a callback just when the x callback is absent and the
// y callback is set, so a drum with an x callback would not match a row marked true.
bool HasCallback(Element* e) {
  switch (e->kind) {
    case kString: return reinterpret_cast<StringElement*>(e)->value != nullptr;
    case kIcon: return reinterpret_cast<IconElement*>(e)->value != nullptr;
    case kMovingImage: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      return m->x_value == nullptr && m->y_value != nullptr;  // only the y value has one
    }
    default: return false;
  }
}

// Walks the failure array until a zero key; a null array yields an empty list. The reserved word
// of each entry read is expected to be zero.
Failures FailuresOf(const Element* e) {
  Failures out;
  for (const FailureRecord* f = e->failures; f && f->key != 0; ++f) {
    EXPECT_EQ(f->reserved, 0u);
    out.emplace_back(f->key, f->action);
  }
  return out;
}

// The child array is null-terminated; a null array counts as zero children.
int ChildCount(const Element* e) {
  int n = 0;
  while (e->children && e->children[n]) ++n;
  return n;
}

// Besides the per-row fields, every listed element must point back to its own gauge header and
// have a zero pivot, a null previous link and a zero reserved word.
void ExpectTree(TestModule& m, const std::string& gauge, const std::vector<ElementRow>& rows) {
  GaugeHeader* header = m.Gauge(gauge);
  // Index 1 must be null, so the gauge's element list holds at most one top-level element.
  EXPECT_EQ(header->elements[1], nullptr) << gauge << " has one top-level element";
  for (const ElementRow& row : rows) {
    std::string where = gauge + " element at [";
    for (int i : row.path) where += std::to_string(i) + " ";
    where += "]";
    // Labels any failure below with the gauge and path, e.g. "RadioAP element at [6 ]".
    SCOPED_TRACE(where);
    Element* e = m.ElementAt(gauge, row.path);
    EXPECT_EQ(e->kind, row.kind);
    EXPECT_EQ(e->bitmap_id, row.bitmap);
    EXPECT_EQ(e->position.x, row.x);
    EXPECT_EQ(e->position.y, row.y);
    EXPECT_EQ(VarsOf(e), row.vars);
    EXPECT_EQ(e->draw_flags, row.draw_flags);
    EXPECT_EQ(e->special_flags, row.special_flags);
    EXPECT_EQ(FailuresOf(e), row.failures);
    EXPECT_EQ(ChildCount(e), row.children);
    EXPECT_EQ(HasCallback(e), row.callback);
    EXPECT_EQ(e->gauge, header) << "every element names its own gauge";
    EXPECT_EQ(e->pivot.x, 0);
    EXPECT_EQ(e->pivot.y, 0);
    EXPECT_EQ(e->previous, nullptr);
    EXPECT_EQ(e->reserved, 0u);
  }
}

// String parameters that differ between texts.
struct TextRow {
  std::vector<int> path;
  uint32_t width, height, chars;
};

// Only the fields that vary between texts are checked here; chars is also the length limit that
// NoVariableValueOverflowsAText holds every text to.
void ExpectTexts(TestModule& m, const std::string& gauge, const std::vector<TextRow>& rows) {
  for (const TextRow& row : rows) {
    SCOPED_TRACE(gauge);
    auto* s = m.As<StringElement>(gauge, row.path);
    EXPECT_EQ(s->box_width, row.width);
    EXPECT_EQ(s->box_height, row.height);
    EXPECT_EQ(s->chars, row.chars);
  }
}

// The module version and the seven gauges are checked in their exact order, so reordering the
// gauges fails this test.
TEST(RadiosRecords, GaugeHeaders) {
  TestModule m("Radios");
  EXPECT_EQ(m.module().module_version(), 0x800u);
  const char* names[] = {"RadioComNav1", "RadioComNav2", "RadioTrans", "RadioAdf",
                         "RadioAP",      "RadioDME",     "RadioAudio"};
  // Asserted so the loop below cannot index past either array.
  ASSERT_EQ(m.module().gauges().size(), 7u);
  for (size_t i = 0; i < 7; ++i) {
    GaugeHeader* g = m.module().gauges()[i];
    SCOPED_TRACE(names[i]);
    EXPECT_STREQ(g->name, names[i]);
    EXPECT_EQ(g->version, 800u);
    EXPECT_EQ(g->default_width_mm, 200u);
    EXPECT_EQ(g->callback, nullptr);
  }
}

// Each id must be present at its width and height.
TEST(RadiosRecords, BitmapsAtTheirSizes) {
  TestModule m("Radios");
  const struct {
    uint32_t id;
    int w, h;
  } bitmaps[] = {
      {257, 600, 265}, {273, 600, 265},                                 // COM/NAV pairs
      {288, 479, 125}, {289, 20, 231}, {290, 20, 24}, {304, 479, 134},  // transponder, drum, ADF
      {320, 500, 130}, {338, 32, 20}, {340, 34, 20}, {342, 33, 20},     // autopilot
      {344, 34, 20},   {352, 33, 20},  {354, 32, 20},
      {356, 495, 110}, {358, 17, 38},  {359, 17, 38}, {360, 70, 32}, {361, 70, 32},    // DME
      {368, 603, 147}, {370, 111, 32}, {371, 111, 32}, {372, 111, 32}, {374, 24, 32},  // audio
  };
  const auto& have = m.module().file().bitmaps;
  // Equal size plus a successful lookup of each distinct id means the module holds exactly these
  // bitmaps and no others.
  EXPECT_EQ(have.size(), std::size(bitmaps));
  for (const auto& b : bitmaps) {
    auto it = have.find(b.id);
    ASSERT_NE(it, have.end()) << "no bitmap " << b.id;
    EXPECT_EQ(it->second.width, b.w) << "bitmap " << b.id;
    EXPECT_EQ(it->second.height, b.h) << "bitmap " << b.id;
  }
}

// Walks the element states of a new instance of each gauge and checks the shared font and colour
// settings on every string it meets.
TEST(RadiosRecords, EveryTextIsAmberQuartzCentredOnOneLine) {
  TestModule m("Radios");
  int texts = 0;
  for (GaugeHeader* g : m.module().gauges()) {
    auto instance = m.NewInstance(g->name);
    for (const ElementState& state : instance->elements()) {
      if (state.element->kind != kString) continue;
      ++texts;
      SCOPED_TRACE(g->name);
      auto* s = reinterpret_cast<StringElement*>(state.element);
      EXPECT_EQ(s->base.bitmap_id, -1);
      EXPECT_EQ(s->text_color, 0x0060D0u);
      EXPECT_EQ(s->background_color, 0u);
      EXPECT_EQ(s->highlight_color, 0xFFFFFFu);
      EXPECT_STREQ(s->font_face, "Quartz");
      EXPECT_EQ(s->weight, 400u);
      EXPECT_EQ(s->charset, 1u);
      EXPECT_EQ(s->format_flags, 0x25u);
      // None of the three variables of a string carries a value reference or a nonzero type.
      for (const ModuleVar& v : s->vars) {
        EXPECT_EQ(v.value_ref, nullptr);
        EXPECT_EQ(v.type, 0u);
      }
    }
  }
  EXPECT_EQ(texts, 4 + 4 + 2) << "four frequencies, four autopilot texts, two DME texts";
}

// Checks frame counts for the icons, the digit range for the drums, and which callbacks are
// shared.
TEST(RadiosRecords, IconsAndDrums) {
  TestModule m("Radios");
  const struct {
    const char* gauge;
    std::vector<int> path;
    uint32_t frames;
  } icons[] = {
      {"RadioAP", {0}, 1}, {"RadioAP", {1}, 1}, {"RadioAP", {2}, 1},
      {"RadioAP", {3}, 1}, {"RadioAP", {4}, 1}, {"RadioAP", {5}, 1},
      {"RadioDME", {0}, 2}, {"RadioDME", {1}, 2},
      {"RadioAudio", {0}, 3}, {"RadioAudio", {1}, 1}, {"RadioAudio", {2}, 1}, {"RadioAudio", {3}, 1},
      {"RadioAudio", {4}, 1}, {"RadioAudio", {5}, 1}, {"RadioAudio", {6}, 1}, {"RadioAudio", {7}, 1},
  };
  for (const auto& row : icons) {
    SCOPED_TRACE(row.gauge);
    // The 800-version icon layout exposes frames, switch_mode and the trailing words, which
    // IconElement does not.
    auto* icon = m.As<IconElement800>(row.gauge, row.path);
    EXPECT_EQ(icon->icon.frames, row.frames);
    EXPECT_EQ(icon->icon.switch_mode, 0u);
    for (uint32_t word : icon->trailing) EXPECT_EQ(word, 0u);
  }
  // The lamps of the autopilot and the audio panel share one callback.
  ValueCallback lamp = m.As<IconElement>("RadioAP", {0})->value;
  // All fourteen lamp icons must hold the same function pointer as RadioAP's first icon.
  for (int i = 0; i < 6; ++i) EXPECT_EQ(m.As<IconElement>("RadioAP", {i})->value, lamp);
  for (int i = 0; i < 8; ++i) EXPECT_EQ(m.As<IconElement>("RadioAudio", {i})->value, lamp);

  // Both drum chains are listed from the units drum down to the leftmost drum.
  const struct {
    const char* gauge;
    std::vector<int> path;
  } drums[] = {{"RadioTrans", {0}}, {"RadioTrans", {0, 0}}, {"RadioTrans", {0, 0, 0}},
               {"RadioTrans", {0, 0, 0, 0}}, {"RadioAdf", {0}}, {"RadioAdf", {0, 0}},
               {"RadioAdf", {0, 0, 0}}};
  for (const auto& row : drums) {
    auto* d = m.As<MovingImageElement>(row.gauge, row.path);
    // A y range of 0 to 9 makes the y value the digit itself; the x range is zero because drums
    // only move vertically.
    EXPECT_EQ(d->x_min, 0.0);
    EXPECT_EQ(d->x_max, 0.0);
    EXPECT_EQ(d->y_min, 0.0);
    EXPECT_EQ(d->y_max, 9.0);
  }
  // The transponder and ADF drums share their digit callbacks, digit by digit.
  for (std::vector<int> path : {std::vector<int>{0}, {0, 0}, {0, 0, 0}})
    EXPECT_EQ(m.As<MovingImageElement>("RadioTrans", path)->y_value,
              m.As<MovingImageElement>("RadioAdf", path)->y_value);
}

// Each key array is ordered MHz down, MHz up, kHz down, kHz up, matching the order of the event
// rows in the COM and NAV mouse parents.
struct ComNavCase {
  const char* gauge;
  int32_t face;
  uint32_t com_var, nav_var, nav_failure;
  uint32_t com_help, nav_help;
  uint32_t com_keys[4], nav_keys[4];
};
// Both radios share one layout and differ only in bitmap, variables, failure key, help ids and key
// events, so each test loops over these two cases.
const ComNavCase kComNavCases[] = {
    {"RadioComNav1", 257, tokenvar::kCom1ActiveFrequency, tokenvar::kNav1ActiveFrequency, failurekey::kNav1Receiver,
     helpid::kCom1, helpid::kNav1,
     {keyevent::kCom1MhzDown, keyevent::kCom1MhzUp, keyevent::kCom1KhzDown, keyevent::kCom1KhzUp},
     {keyevent::kNav1MhzDown, keyevent::kNav1MhzUp, keyevent::kNav1KhzDown, keyevent::kNav1KhzUp}},
    {"RadioComNav2", 273, tokenvar::kCom2ActiveFrequency, tokenvar::kNav2ActiveFrequency, failurekey::kNav2Receiver,
     helpid::kCom2, helpid::kNav2,
     {keyevent::kCom2MhzDown, keyevent::kCom2MhzUp, keyevent::kCom2KhzDown, keyevent::kCom2KhzUp},
     {keyevent::kNav2MhzDown, keyevent::kNav2MhzUp, keyevent::kNav2KhzDown, keyevent::kNav2KhzUp}},
};

// The COM string uses the COM radio failure, while the NAV string uses its own receiver failure
// key from the case.
TEST(RadiosRecords, ComNav) {
  TestModule m("Radios");
  for (const ComNavCase& c : kComNavCases) {
    const Failures com_failures{{failurekey::kElectrical, failureaction::kCover},
                                {failurekey::kAvionicsBus, failureaction::kCover},
                                {failurekey::kComRadios, failureaction::kFreeze}};
    const Failures nav_failures{{failurekey::kElectrical, failureaction::kCover},
                                {failurekey::kAvionicsBus, failureaction::kCover},
                                {c.nav_failure, failureaction::kFreeze}};
    // Only the first of each string's three variables is set; the face image has the two strings
    // as its children.
    ExpectTree(m, c.gauge, {
        {{},  kStaticImage, c.face, 0,   0,  {},                drawflags::kBlackTransparent, 0, {},           2, false},
        {{0}, kString,      -1,     60,  40, {c.com_var, 0, 0}, drawflags::kLitDisplay,       0, com_failures, 0, true},
        {{1}, kString,      -1,     365, 40, {c.nav_var, 0, 0}, drawflags::kLitDisplay,       0, nav_failures, 0, true},
    });
    ExpectTexts(m, c.gauge, {{{0}, 180, 60, 6}, {{1}, 180, 60, 6}});
    // Child rectangles are offsets from their parent, and a rectangle covers [x, x+w). For
    // example, the COM MHz-down event spans x 25 to 83 and y 90 to 168 on the face, which is why
    // GapsBetweenTuningZonesDoNothing finds x 84 empty.
    ExpectMouseList(m.Gauge(c.gauge)->mouse, c.gauge, {
        // An outer parent of zero size and no help id encloses the two radio parents.
        Parent(0, 0, 0, 0, 0),
        Parent(25, 90, 240, 80, c.com_help),
        Event(0, 0, 59, 79, cursors::kLower, mouseflags::kClickHold, c.com_keys[0]),
        Event(61, 0, 58, 79, cursors::kRaise, mouseflags::kClickHold, c.com_keys[1]),
        Event(160, 0, 39, 79, cursors::kLower, mouseflags::kClickHold, c.com_keys[2]),
        Event(200, 0, 39, 79, cursors::kRaise, mouseflags::kClickHold, c.com_keys[3]),
        kEndParent,
        Parent(330, 90, 240, 80, c.nav_help),
        Event(0, 0, 59, 79, cursors::kLower, mouseflags::kClickHold, c.nav_keys[0]),
        Event(61, 0, 59, 79, cursors::kRaise, mouseflags::kClickHold, c.nav_keys[1]),
        Event(160, 0, 39, 79, cursors::kLower, mouseflags::kClickHold, c.nav_keys[2]),
        Event(200, 0, 39, 79, cursors::kRaise, mouseflags::kClickHold, c.nav_keys[3]),
        kEndParent,
        kEndParent,
        kEndList,
    });
    // Collects (selection, first, last) triples until an entry with selection 0; a null list gives
    // none.
    auto highlights = [](const HighlightEntry* h) {
      std::vector<std::vector<int>> out;
      for (; h && h->selection != 0; ++h) out.push_back({h->selection, h->first, h->last});
      return out;
    };
    // For a COM text like "118.00", selection 4 covers characters 0 to 2 (the MHz digits) and
    // selection 5 covers 4 to 5 (the kHz digits), skipping the point at index 3. Both NAV ranges
    // use selection 1.
    const std::vector<std::vector<int>> com{{4, 0, 2}, {5, 4, 5}}, nav{{1, 0, 2}, {1, 4, 5}};
    EXPECT_EQ(highlights(m.As<StringElement>(c.gauge, {0})->highlights), com);
    EXPECT_EQ(highlights(m.As<StringElement>(c.gauge, {1})->highlights), nav);
    // The COM and NAV strings must hold the same function pointer.
    EXPECT_EQ(m.As<StringElement>(c.gauge, {0})->value, m.As<StringElement>(c.gauge, {1})->value)
        << "one callback formats every frequency";
  }
}

TEST(RadiosRecords, TransponderAndAdf) {
  TestModule m("Radios");
  // The units drum has no failure entries; the other three transponder drums freeze on electrical
  // or transponder failure.
  const Failures upper{{failurekey::kElectrical, failureaction::kFreeze}, {failurekey::kTransponder, failureaction::kFreeze}};
  const Failures adf{{failurekey::kElectrical, failureaction::kHide}, {failurekey::kAvionicsBus, failureaction::kHide}};
  // Each drum is the only child of the one before, with x falling from 426 (units) to 155
  // (thousands). The x variable is 0 and the y variable is the code.
  ExpectTree(m, "RadioTrans", {
      {{},           kStaticImage, 288, 0,   0,  {},                              drawflags::kPanelPart, 0, {},    1, false},
      {{0},          kMovingImage, 289, 426, 24, {0, tokenvar::kTransponderCode}, drawflags::kPanelPart, 0, {},    1, true},  // units
      {{0, 0},       kMovingImage, 289, 338, 24, {0, tokenvar::kTransponderCode}, drawflags::kPanelPart, 0, upper, 1, true},  // tens
      {{0, 0, 0},    kMovingImage, 289, 249, 24, {0, tokenvar::kTransponderCode}, drawflags::kPanelPart, 0, upper, 1, true},  // hundreds
      {{0, 0, 0, 0}, kMovingImage, 289, 155, 24, {0, tokenvar::kTransponderCode}, drawflags::kPanelPart, 0, upper, 0, true},  // thousands
  });
  ExpectMouseList(m.Gauge("RadioTrans")->mouse, "RadioTrans", {
      Parent(0, 0, 0, 0, helpid::kTransponder),
      Event(144, 52, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderThousandsUp),
      Event(240, 52, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderHundredsUp),
      Event(330, 52, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderTensUp),
      Event(420, 52, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderUnitsUp),
      kEndParent,
      kEndList,
  });
  // All three ADF drums hide on electrical or avionics bus failure, unlike the transponder drums,
  // which freeze.
  ExpectTree(m, "RadioAdf", {
      {{},        kStaticImage, 304, 0,   0,  {},                           drawflags::kPanelPart, 0, {},  1, false},
      {{0},       kMovingImage, 289, 425, 30, {0, tokenvar::kAdfFrequency}, drawflags::kPanelPart, 0, adf, 1, true},
      {{0, 0},    kMovingImage, 289, 335, 30, {0, tokenvar::kAdfFrequency}, drawflags::kPanelPart, 0, adf, 1, true},
      {{0, 0, 0}, kMovingImage, 289, 245, 30, {0, tokenvar::kAdfFrequency}, drawflags::kPanelPart, 0, adf, 0, true},
  });
  // The hundreds zone is a Handler with no key event; its callback computes the new frequency, as
  // tested under AdfHundredsKnob.
  ExpectMouseList(m.Gauge("RadioAdf")->mouse, "RadioAdf", {
      Parent(0, 0, 0, 0, helpid::kAdf),
      Handler(241, 63, 40, 40, cursors::kRaise, mouseflags::kClickHold),
      Event(332, 63, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kAdfTensUp),
      Event(420, 63, 40, 40, cursors::kRaise, mouseflags::kClickHold, keyevent::kAdfUnitsUp),
      kEndParent,
      kEndList,
  });
}

// The heading string reads one variable; the lateral-mode string reads NAV, APR and back-course
// hold in that order, which sets its priority.
TEST(RadiosRecords, Autopilot) {
  using namespace tokenvar;  // the table reads the modes' variables
  TestModule m("Radios");
  const Failures f{{failurekey::kElectrical, failureaction::kCover}, {failurekey::kAvionicsBus, failureaction::kCover}};
  // Ten children: six button icons, then four strings. The heading and altitude strings carry
  // nonzero special flags while the other two carry none.
  ExpectTree(m, "RadioAP", {
      {{},  kStaticImage, 320, 0,   0,  {},                                                                    drawflags::kBlackTransparent, 0,   {}, 10, false},
      {{0}, kIcon,        340, 20,  92, {kAutopilotMaster},                                                    drawflags::kLitDisplay,       0,   f,  0,  true},  // AP
      {{1}, kIcon,        344, 88,  92, {kAutopilotHeadingHold},                                               drawflags::kLitDisplay,       0,   f,  0,  true},  // HDG
      {{2}, kIcon,        352, 164, 92, {kAutopilotNavHold},                                                   drawflags::kLitDisplay,       0,   f,  0,  true},  // NAV
      {{3}, kIcon,        342, 234, 92, {kAutopilotApproachHold},                                              drawflags::kLitDisplay,       0,   f,  0,  true},  // APR
      {{4}, kIcon,        354, 310, 92, {kAutopilotBackCourseHold},                                            drawflags::kLitDisplay,       0,   f,  0,  true},  // REV
      {{5}, kIcon,        338, 388, 92, {kAutopilotAltitudeHold},                                              drawflags::kLitDisplay,       0,   f,  0,  true},  // ALT
      {{6}, kString,      -1,  118, 42, {kAutopilotHeadingHold, 0, 0},                                         drawflags::kDisplayText,      0x2, f,  0,  true},  // heading mode
      {{7}, kString,      -1,  118, 10, {kAutopilotNavHold, kAutopilotApproachHold, kAutopilotBackCourseHold}, drawflags::kDisplayText,      0,   f,  0,  true},  // lateral mode
      {{8}, kString,      -1,  220, 10, {kAutopilotSelectedAltitude, 0, 0},                                    drawflags::kDisplayText,      0x1, f,  0,  true},  // altitude
      {{9}, kString,      -1,  220, 42, {kAutopilotSelectedVerticalSpeed, 0, 0},                               drawflags::kDisplayText,      0,   f,  0,  true},  // vertical speed
  });
  ExpectTexts(m, "RadioAP", {{{6}, 60, 36, 3}, {{7}, 60, 36, 3}, {{8}, 180, 36, 9}, {{9}, 180, 36, 9}});
  // The button parents are listed in a different order from the icons (NAV, APR, REV, AP, ALT,
  // HDG). Each is 35×21 around a 34×20 event at its origin.
  ExpectMouseList(m.Gauge("RadioAP")->mouse, "RadioAP", {
      Parent(0, 0, 0, 0, 0),
      Parent(164, 92, 35, 21, helpid::kAutopilotNav), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApNavHold), kEndParent,           // NAV
      Parent(234, 92, 35, 21, helpid::kAutopilotApproach), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApAprHold), kEndParent,      // APR
      Parent(310, 92, 35, 21, helpid::kAutopilotBackCourse), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApBcHold), kEndParent,     // REV
      Parent(20, 92, 35, 21, helpid::kAutopilotMaster), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApMaster), kEndParent,          // AP
      Parent(388, 92, 35, 21, helpid::kAutopilotAltitudeHold), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApAltHold), kEndParent,  // ALT
      Parent(88, 92, 35, 21, helpid::kAutopilotHeading), Event(0, 0, 34, 20, cursors::kPush, mouseflags::kClick, keyevent::kApHdgHold), kEndParent,        // HDG
      Parent(310, 20, 100, 40, helpid::kSelectedAltitude),
      Event(0, 0, 40, 25, cursors::kLower, mouseflags::kClickHold, keyevent::kApAltitudeDown),
      Event(42, 0, 40, 25, cursors::kRaise, mouseflags::kClickHold, keyevent::kApAltitudeUp),
      kEndParent,
      Event(446, 35, 35, 23, cursors::kRaise, mouseflags::kClickHold, keyevent::kApVerticalSpeedUp),    // UP
      Event(446, 73, 35, 23, cursors::kLower, mouseflags::kClickHold, keyevent::kApVerticalSpeedDown),  // DN
      kEndParent,
      kEndList,
  });
}

// The DME panel is driven by handlers and module state, not by key events.
TEST(RadiosRecords, Dme) {
  TestModule m("Radios");
  const Failures f{{failurekey::kElectrical, failureaction::kCover},
                   {failurekey::kAvionicsBus, failureaction::kCover},
                   {failurekey::kDme, failureaction::kFreeze}};
  // The two icons have variable 0, so their frames come from their callbacks. The distance text is
  // a child of the source selector, and the speed text a child of the distance text.
  ExpectTree(m, "RadioDME", {
      {{},        kStaticImage, 356, 0,   0,  {},                                                                           drawflags::kBlackTransparent, 0, {}, 2, false},
      {{0},       kIcon,        360, 285, 78, {0},                                                                          drawflags::kInstrumentFace,   0, {}, 0, true},  // power switch
      {{1},       kIcon,        358, 389, 42, {0},                                                                          drawflags::kInstrumentFace,   0, {}, 1, true},  // source selector
      {{1, 0},    kString,      -1,  160, 25, {tokenvar::kDme1Distance, tokenvar::kDme2Distance, tokenvar::kDmeSpareInput}, drawflags::kLitDisplay,       0, f,  1, true},  // distance
      {{1, 0, 0}, kString,      -1,  10,  25, {tokenvar::kDme1Speed, tokenvar::kDme2Speed, tokenvar::kDmeSpareInput},       drawflags::kLitDisplay,       0, f,  0, true},  // speed
  });
  ExpectTexts(m, "RadioDME", {{{1, 0}, 144, 35, 8}, {{1, 0, 0}, 126, 35, 7}});
  // The distance text has no highlight ranges, unlike the COM/NAV frequencies.
  EXPECT_EQ(m.As<StringElement>("RadioDME", {1, 0})->highlights, nullptr);
  // Every DME zone is a Handler; none sends a key event, which PowerSwitchHalves confirms.
  ExpectMouseList(m.Gauge("RadioDME")->mouse, "RadioDME", {
      Parent(0, 0, 0, 0, helpid::kDme),
      Handler(290, 78, 20, 60, cursors::kLower, mouseflags::kClick),
      Handler(315, 78, 20, 60, cursors::kRaise, mouseflags::kClick),
      Parent(366, 30, 50, 60, helpid::kDmeSource),
      Handler(0, 0, 50, 60, cursors::kPush, mouseflags::kClick),
      kEndParent,
      kEndParent,
      kEndList,
  });
}

TEST(RadiosRecords, Audio) {
  TestModule m("Radios");
  const Failures f{{failurekey::kElectrical, failureaction::kHide}, {failurekey::kAvionicsBus, failureaction::kHide}};
  // The DME switch at x 397 stands before the ADF switch at x 356 in element order. The tests
  // index elements 6 and 7 by that order.
  ExpectTree(m, "RadioAudio", {
      {{},  kStaticImage, 368, 0,   0,  {},                        drawflags::kBlackTransparent, 0, {}, 8, false},
      {{0}, kIcon,        370, 40,  15, {tokenvar::kMarkerBeacon}, drawflags::kLitDisplay,       0, f,  0, true},  // marker lamps
      {{1}, kIcon,        374, 189, 90, {tokenvar::kAudioCom1},    drawflags::kLitDisplay,       0, f,  0, true},  // COM1
      {{2}, kIcon,        374, 229, 90, {tokenvar::kAudioCom2},    drawflags::kLitDisplay,       0, f,  0, true},  // COM2
      {{3}, kIcon,        374, 269, 90, {tokenvar::kAudioNav1},    drawflags::kLitDisplay,       0, f,  0, true},  // NAV1
      {{4}, kIcon,        374, 310, 90, {tokenvar::kAudioNav2},    drawflags::kLitDisplay,       0, f,  0, true},  // NAV2
      {{5}, kIcon,        374, 397, 90, {tokenvar::kAudioDme},     drawflags::kLitDisplay,       0, f,  0, true},  // DME, listed before ADF
      {{6}, kIcon,        374, 356, 90, {tokenvar::kAudioAdf},     drawflags::kLitDisplay,       0, f,  0, true},  // ADF
      {{7}, kIcon,        374, 437, 90, {tokenvar::kAudioMarker},  drawflags::kLitDisplay,       0, f,  0, true},  // MKR
  });
  // The three marker parents have no children, so a click there finds only a help id. The DME
  // event comes before the ADF and marker events, in yet another order.
  ExpectMouseList(m.Gauge("RadioAudio")->mouse, "RadioAudio", {
      Parent(0, 0, 0, 0, 0),
      Parent(40, 15, 34, 34, helpid::kOuterMarker), kEndParent,
      Parent(75, 15, 34, 34, helpid::kMiddleMarker), kEndParent,
      Parent(115, 15, 34, 34, helpid::kInnerMarker), kEndParent,
      Event(189, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioCom1Toggle),
      Event(229, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioCom2Toggle),
      Event(269, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioNav1Toggle),
      Event(310, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioNav2Toggle),
      Event(397, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioDmeToggle),
      Event(437, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioMarkerToggle),
      Event(356, 90, 24, 30, cursors::kPush, mouseflags::kClick, keyevent::kAudioAdfToggle),
      kEndParent,
      kEndList,
  });
}

// ---------------------------------------------------------------------------
// COM/NAV frequencies

class RadioFixture : public ::testing::Test {
 protected:
  // gtest builds a new fixture for each test, so each test starts from a freshly loaded module
  // with its switch state reset.
  TestModule m{"Radios"};

  // Declares the variable as U32 before setting it, so the callbacks read the packed BCD digits as
  // an integer.
  void SetBcd(uint32_t id, uint32_t value) {
    m.sink().vars.DeclareForm(id, VarForm::U32);
    m.sink().vars.Set(id, value);
  }
  std::string Text(const std::string& gauge, const std::vector<int>& path) {
    return m.Text(m.As<StringElement>(gauge, path));
  }
  // Returns what the element's value callback gives; "y" selects the y callback of a drum, the
  // only one drums have.
  double Value(const std::string& gauge, const std::vector<int>& path) {
    return m.CallValue(m.ElementAt(gauge, path), "y");
  }
  // A click through the host's mouse dispatch; returns the key events sent.
  std::vector<std::pair<uint32_t, uint32_t>> ClickAt(const std::string& gauge, int x, int y) {
    // Cleared first so the result holds only the events of this click.
    m.sink().key_events.clear();
    m.Click(gauge, x, y);
    return m.sink().key_events;
  }
};

using FrequencyText = RadioFixture;

// The low 16 bits are four BCD digits shown as "1" d3 d2 "." d1 d0. For example, 0x3597 gives
// "135.97", 0x0000 gives "100.00", and 0xFFFF0800 keeps 0x0800 and gives "108.00".
TEST_F(FrequencyText, ShowsTheFourBcdDigitsAfterALeadingOne) {
  const struct {
    uint32_t value;
    const char* text;
  } cases[] = {
      {0x1800, "118.00"}, {0x3597, "135.97"}, {0x0800, "108.00"}, {0x0000, "100.00"},
      {0x12345, "123.45"},  // bits above 15 play no part
      {0x9999, "199.99"},   {0xFFFF0800, "108.00"},
  };
  // COM and NAV are set to the same value each time, so a mix-up between the two texts would pass
  // here; ComNav checks their variables instead.
  for (const ComNavCase& c : kComNavCases) {
    for (const auto& row : cases) {
      SetBcd(c.com_var, row.value);
      SetBcd(c.nav_var, row.value);
      EXPECT_EQ(Text(c.gauge, {0}), row.text) << c.gauge << " COM at 0x" << std::hex << row.value;
      EXPECT_EQ(Text(c.gauge, {1}), row.text) << c.gauge << " NAV at 0x" << std::hex << row.value;
    }
  }
}

// The callback returns the raw variable, bits above 15 included: 0x12345 comes back as 74565.
TEST_F(FrequencyText, ReturnsTheWholeVariable) {
  const uint32_t values[] = {0x12345, 0x1800, 0, 0xFFFFFFFF};
  for (uint32_t v : values) {
    SetBcd(tokenvar::kCom1ActiveFrequency, v);
    EXPECT_EQ(Value("RadioComNav1", {0}), static_cast<double>(v)) << std::hex << v;
  }
}

// Any nibble above 9 in the low 16 bits gives six dashes, the same length as a valid frequency,
// within the six chars.
TEST_F(FrequencyText, AnInvalidDigitShowsDashesThatFit) {
  const uint32_t values[] = {0xA000, 0x0A00, 0x00A0, 0x000A, 0xFFFF, 0x1F99, 0x999F};
  for (uint32_t v : values) {
    SetBcd(tokenvar::kNav1ActiveFrequency, v);
    EXPECT_EQ(Text("RadioComNav1", {1}), "---.--") << "NAV at 0x" << std::hex << v;
  }
}

// ---------------------------------------------------------------------------
// Transponder and ADF drums

using Drums = RadioFixture;

// The transponder shows the four low nibbles and ignores anything above them; the ADF shows three
// nibbles, hundreds to units.
TEST_F(Drums, ShowTheDigitsOfTheCode) {
  const struct {
    const char* gauge;
    uint32_t var;
    uint32_t value;
    std::vector<double> left_to_right;
  } cases[] = {
      {"RadioTrans", tokenvar::kTransponderCode, 0x1200,  {1, 2, 0, 0}},
      {"RadioTrans", tokenvar::kTransponderCode, 0x7777,  {7, 7, 7, 7}},
      {"RadioTrans", tokenvar::kTransponderCode, 0x19876, {9, 8, 7, 6}},
      {"RadioAdf",   tokenvar::kAdfFrequency,    0x0350,  {3, 5, 0}},
      {"RadioAdf",   tokenvar::kAdfFrequency,    0x1350,  {3, 5, 0}},     // the thousands nibble is not shown
  };
  for (const auto& c : cases) {
    SetBcd(c.var, c.value);
    // The chain runs from the units drum (depth 1) to the leftmost drum.
    std::vector<double> shown;
    std::vector<int> path;
    // Each pass goes one child deeper and puts the value in front. For 0x1200, the depths 1 to 4
    // give 0, 0, 2, 1, which end up as {1, 2, 0, 0}.
    for (size_t i = 0; i < c.left_to_right.size(); ++i) {
      path.push_back(0);
      shown.insert(shown.begin(), Value(c.gauge, path));
    }
    EXPECT_EQ(shown, c.left_to_right) << c.gauge << " at 0x" << std::hex << c.value;
  }
}

// The offset is -23 pixels per digit: 9 gives -207. Element 0 of the instance is the face, 1 the
// units drum and 2 the tens drum. Update must run after each change for the offsets to follow.
TEST_F(Drums, ADigitStepMovesTheStripOneWindowOfTwentyThreePixels) {
  SetBcd(tokenvar::kTransponderCode, 0x0009);
  // An instance is needed here because offsets live in element state, not in the records.
  auto instance = m.NewInstance("RadioTrans");
  m.Update(*instance);
  EXPECT_DOUBLE_EQ(instance->elements()[1].offset_y, -207.0) << "units drum at 9";
  EXPECT_DOUBLE_EQ(instance->elements()[2].offset_y, 0.0) << "tens drum at 0";
  SetBcd(tokenvar::kTransponderCode, 0x0010);
  m.Update(*instance);
  EXPECT_DOUBLE_EQ(instance->elements()[2].offset_y, -23.0) << "tens drum at 1";
}

using AdfHundredsKnob = RadioFixture;

// The handler keeps the low 12 bits, folds a hundreds nibble of 10 or more back by 10, and adds
// one, wrapping 9 to 1. For example, 0x0F50 folds 15 to 5 and sends 0x0650.
TEST_F(AdfHundredsKnob, StepsTheHundredsDigitOneToNineAndSendsTheFrequency) {
  const struct {
    uint32_t held, sent;
  } cases[] = {
      {0x0350, 0x0450}, {0x0950, 0x0150},  // 9 wraps to 1, never to 0
      {0x0050, 0x0150}, {0x0150, 0x0250}, {0x0850, 0x0950},
      {0x1350, 0x0450},                                      // the thousands nibble is dropped
      {0xFFFF0327, 0x0427},                                  // so is everything above it
      {0x0A50, 0x0150}, {0x0B50, 0x0250}, {0x0C50, 0x0350},  // invalid nibbles fold back first
      {0x0D50, 0x0450}, {0x0E50, 0x0550}, {0x0F50, 0x0650},
      {0x02FA, 0x03FA},  // the tens and units go back untouched
  };
  for (const auto& c : cases) {
    SetBcd(tokenvar::kAdfFrequency, c.held);
    m.sink().lookups.clear();
    const auto sent = ClickAt("RadioAdf", 261, 83);
    // The lookups list shows the handler reads exactly one variable, the ADF frequency, per click.
    EXPECT_EQ(m.sink().lookups, std::vector<uint32_t>{tokenvar::kAdfFrequency}) << "reads the ADF frequency first";
    const std::vector<std::pair<uint32_t, uint32_t>> want{{keyevent::kAdfSet, c.sent}};
    EXPECT_EQ(sent, want) << "ADF at 0x" << std::hex << c.held;
  }
}

TEST_F(AdfHundredsKnob, EachClickReadsTheFrequencyAfresh) {
  SetBcd(tokenvar::kAdfFrequency, 0x0350);
  // Both clicks fall inside the hundreds handler, which spans x 241 to 280 and y 63 to 102.
  EXPECT_EQ(ClickAt("RadioAdf", 250, 70)[0].second, 0x0450u);
  // The host has not acted yet: the second click steps from the same value.
  EXPECT_EQ(ClickAt("RadioAdf", 270, 95)[0].second, 0x0450u);
  // Once it has, the next click steps on from there.
  SetBcd(tokenvar::kAdfFrequency, 0x0450);
  // After the sink holds the new value, the step starts from 4 and sends 0x0550.
  EXPECT_EQ(ClickAt("RadioAdf", 261, 83)[0].second, 0x0550u);
}

// Checks what the hundreds handler itself returns to the mouse dispatch.
TEST_F(AdfHundredsKnob, ReturnsZero) {
  SetBcd(tokenvar::kAdfFrequency, 0x0350);
  EXPECT_EQ(m.Click("RadioAdf", 261, 83).result, 0);
}

// ---------------------------------------------------------------------------
// Autopilot

using AutopilotText = RadioFixture;

TEST_F(AutopilotText, SelectedAltitude) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {300, "ALT 00300"},   {500.7, "ALT 00500"},   {0, "ALT 00000"},  {12345, "ALT 12345"},
      {99999.9, "ALT 99999"}, {-9999.9, "ALT -9999"}, {-0.5, "ALT 00000"},
      // Values the nine places cannot hold show no number at all.
      {100000, "ALT -----"}, {-10000, "ALT -----"}, {1e300, "ALT -----"}, {-1e300, "ALT -----"},
      {kInf, "ALT -----"},   {-kInf, "ALT -----"},  {kNaN, "ALT -----"},  {4294967296.0, "ALT -----"},
  };
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kAutopilotSelectedAltitude, c.value);
    EXPECT_EQ(Text("RadioAP", {8}), c.text) << "altitude " << c.value;
  }
  m.sink().vars.Set(tokenvar::kAutopilotSelectedAltitude, 500.7);
  // The value callback passes the double back without cutting its fraction.
  EXPECT_EQ(Value("RadioAP", {8}), 500.7) << "returns the altitude unchanged";
}

TEST_F(AutopilotText, SelectedVerticalSpeed) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {-500, "VS  -0500"}, {700, "VS  00700"}, {-99.9, "VS  -0099"}, {0, "VS  00000"},
      {-9999, "VS  -9999"}, {99999, "VS  99999"}, {-10000.5, "VS  -----"}, {kNaN, "VS  -----"},
      {kInf, "VS  -----"}, {-kInf, "VS  -----"}, {1e300, "VS  -----"},
  };
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kAutopilotSelectedVerticalSpeed, c.value);
    EXPECT_EQ(Text("RadioAP", {9}), c.text) << "vertical speed " << c.value;
  }
  m.sink().vars.Set(tokenvar::kAutopilotSelectedVerticalSpeed, -99.9);
  EXPECT_EQ(Value("RadioAP", {9}), -99.9);
}

// The first engaged mode in the order NAV, APR, BC wins. -1 and NaN count as not engaged, and no
// mode leaves two spaces.
TEST_F(AutopilotText, LateralModeNavBeforeAprBeforeBackCourse) {
  const struct {
    double nav, apr, rev;
    const char* text;
  } cases[] = {
      {1, 1, 0, "NAV"}, {0, 1, 1, "APR"}, {0, 0, 1, "BC "}, {0, 0, 0, "  "},
      {1, 1, 1, "NAV"}, {1, 0, 1, "NAV"}, {-1, -1, -1, "  "}, {kNaN, kNaN, 1, "BC "},
  };
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kAutopilotNavHold, c.nav);
    m.sink().vars.Set(tokenvar::kAutopilotApproachHold, c.apr);
    m.sink().vars.Set(tokenvar::kAutopilotBackCourseHold, c.rev);
    EXPECT_EQ(Text("RadioAP", {7}), c.text) << c.nav << ", " << c.apr << ", " << c.rev;
  }
  m.sink().vars.Set(tokenvar::kAutopilotNavHold, 0.5);
  EXPECT_EQ(Value("RadioAP", {7}), 0.5) << "returns the NAV variable";
}

// With no heading mode the text is three spaces, one more than the blank lateral text.
TEST_F(AutopilotText, HeadingMode) {
  const struct {
    double hdg;
    const char* text;
  } cases[] = {{1, "HDG"}, {0, "   "}, {-1, "   "}, {kNaN, "   "}};
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kAutopilotHeadingHold, c.hdg);
    EXPECT_EQ(Text("RadioAP", {6}), c.text) << c.hdg;
  }
}

// Element 1 + i is button i, since element 0 is the face. The lit button shows frame 0 and the
// others -1.
TEST_F(AutopilotText, EngagedModesLightTheirButtons) {
  const uint32_t modes[] = {tokenvar::kAutopilotMaster,        tokenvar::kAutopilotHeadingHold,
                            tokenvar::kAutopilotNavHold,       tokenvar::kAutopilotApproachHold,
                            tokenvar::kAutopilotBackCourseHold, tokenvar::kAutopilotAltitudeHold};
  auto instance = m.NewInstance("RadioAP");
  for (int lit = 0; lit < 6; ++lit) {
    for (int i = 0; i < 6; ++i) m.sink().vars.Set(modes[i], i == lit ? 1 : 0);
    m.Update(*instance);
    for (int i = 0; i < 6; ++i)
      EXPECT_EQ(instance->elements()[1 + i].frame, i == lit ? 0 : -1) << "button " << i << ", lit " << lit;
  }
}

// ---------------------------------------------------------------------------
// DME

class DmeTest : public RadioFixture {
 protected:
  // Clicks fall in the ON half (x 315 to 334) and OFF half (x 290 to 309) at y 100, and in the
  // source parent at 366..415, 30..89.
  void SwitchOn() { m.Click("RadioDME", 325, 100); }
  void SwitchOff() { m.Click("RadioDME", 300, 100); }
  void ToggleSource() { m.Click("RadioDME", 390, 60); }
  std::string Speed() { return Text("RadioDME", {1, 0, 0}); }
  std::string Distance() { return Text("RadioDME", {1, 0}); }
  // Calls the icon's callback with no axis; the frame number it returns is what this reads.
  double Frame(int icon) { return m.CallValue(m.ElementAt("RadioDME", {icon})); }
};

// Whatever the four raw variable ids hold, a freshly loaded DME is off, so both texts are empty.
TEST_F(DmeTest, RightAfterLoadingItIsOffOnR1) {
  const double values[] = {0, 120, -1, kNaN};
  for (double v : values) {
    for (uint32_t id : {0x20u, 0x24u, 0x1fu, 0x23u}) m.sink().vars.Set(id, v);
    EXPECT_EQ(Speed(), "") << v;
    EXPECT_EQ(Distance(), "") << v;
  }
  EXPECT_EQ(Frame(0), 0.0) << "switch at OFF";
  EXPECT_EQ(Frame(1), 0.0) << "lever toward R1";
}

// Speed is the integer part cut to 16 bits and shown right-aligned in four places before " KT". A
// result of 0, or 650 and above, shows dashes. For example, 0.9 cuts to 0 and shows dashes, and -5
// becomes 65531.
TEST_F(DmeTest, SpeedOnR1) {
  SwitchOn();
  const struct {
    double knots;
    const char* text;
  } cases[] = {
      {0, "---- KT"},    {1, "   1 KT"},   {649.9, " 649 KT"}, {650, "---- KT"}, {-5, "---- KT"},
      {0.9, "---- KT"},  {120.5, " 120 KT"}, {65537, "   1 KT"},  // the low 16 bits of the knots
      {kNaN, "---- KT"}, {kInf, "---- KT"}, {-kInf, "---- KT"}, {1e300, "---- KT"}, {-1e300, "---- KT"},
  };
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kDme1Speed, c.knots);
    EXPECT_EQ(Speed(), c.text) << c.knots << " kt";
  }
}

// Distance shows three places, a point and one tenth, cut rather than rounded. Values below zero,
// 1000 and above, or not numbers show "---.-".
TEST_F(DmeTest, DistanceOnR1) {
  SwitchOn();
  const struct {
    double miles;
    const char* text;
  } cases[] = {
      {-1.0, "---.- NM"}, {0, "  0.0 NM"}, {5, "  5.0 NM"}, {123.45, "123.4 NM"},
      {12.96, " 12.9 NM"},  // tenths are cut off, never carried up
      // Tenths whose tenfold product is a whole number only once rounded to
      // a double (0.3 is 0.29999...): every build must show the digit.
      {0.3, "  0.3 NM"}, {0.7, "  0.7 NM"}, {1.1, "  1.1 NM"},
      {999.99, "999.9 NM"}, {-0.0, "  0.0 NM"},
      // Beyond three places, below zero or no number at all: dashes.
      {1000, "---.- NM"}, {-0.5, "---.- NM"}, {-12.3, "---.- NM"}, {std::nextafter(-1.0, 0.0), "---.- NM"},
      {kNaN, "---.- NM"}, {kInf, "---.- NM"}, {-kInf, "---.- NM"}, {1e300, "---.- NM"},
  };
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kDme1Distance, c.miles);
    EXPECT_EQ(Distance(), c.text) << c.miles << " NM";
  }
  // The double just below 1000 is 999.999…; cutting the tenths keeps "999.9" instead of carrying
  // into four places.
  m.sink().vars.Set(tokenvar::kDme1Distance, std::nextafter(1000.0, 0.0));
  EXPECT_EQ(Distance(), "999.9 NM") << "the last tenth below 1000 never rounds up to ten";
}

// The source lever only changes what the texts show; the value callbacks keep returning the first
// receiver's readings.
TEST_F(DmeTest, SourceR2ShowsTheSecondReceiverButReturnsTheFirst) {
  m.sink().vars.Set(tokenvar::kDme1Speed, 100);
  m.sink().vars.Set(tokenvar::kDme1Distance, 10.5);
  m.sink().vars.Set(tokenvar::kDme2Speed, 200);
  m.sink().vars.Set(tokenvar::kDme2Distance, 20.25);
  SwitchOn();
  ToggleSource();
  EXPECT_EQ(Frame(1), 1.0) << "lever toward R2";
  EXPECT_EQ(Speed(), " 200 KT");
  EXPECT_EQ(Distance(), " 20.2 NM");
  // 100 is the first receiver's speed, although " 200 KT" is on screen.
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0, 0})), 100.0);
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0})), 10.5);
  ToggleSource();
  EXPECT_EQ(Frame(1), 0.0) << "two clicks bring the source back to R1";
  EXPECT_EQ(Speed(), " 100 KT");
  EXPECT_EQ(Distance(), " 10.5 NM");
}

// -5.7 cuts to -5, which as 16 bits is 65536 - 5 = 65531; the distance comes back unchanged.
TEST_F(DmeTest, ReturnValuesIgnoreThePowerSwitch) {
  m.sink().vars.Set(tokenvar::kDme1Speed, -5.7);  // the 16-bit number of -5 knots
  m.sink().vars.Set(tokenvar::kDme1Distance, 42.5);
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0, 0})), 65531.0);
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0})), 42.5);
  SwitchOn();
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0, 0})), 65531.0);
  EXPECT_EQ(m.CallValue(m.ElementAt("RadioDME", {1, 0})), 42.5);
}

// The ON half sets the switch on rather than toggling it, so a second ON click leaves it on.
TEST_F(DmeTest, PowerSwitchHalves) {
  m.sink().vars.Set(tokenvar::kDme1Speed, 90);
  SwitchOn();
  SwitchOn();
  EXPECT_EQ(Frame(0), 1.0) << "two clicks on the ON side leave it on";
  EXPECT_EQ(Speed(), "  90 KT");
  SwitchOff();
  EXPECT_EQ(Frame(0), 0.0);
  EXPECT_EQ(Speed(), "");
  EXPECT_EQ(Distance(), "");
  // The halves reach below the face, to y 137.
  m.Click("RadioDME", 330, 137);
  EXPECT_EQ(Frame(0), 1.0);
  // Key events were never cleared in this test, so this checks no DME click so far sent one.
  EXPECT_TRUE(m.sink().key_events.empty()) << "the DME's switches send nothing to the host";
}

// All three DME handlers must return zero to the mouse dispatch.
TEST_F(DmeTest, HandlersReturnZero) {
  EXPECT_EQ(m.Click("RadioDME", 325, 100).result, 0);
  EXPECT_EQ(m.Click("RadioDME", 300, 100).result, 0);
  EXPECT_EQ(m.Click("RadioDME", 390, 60).result, 0);
}

// Element 4 is the speed text (0 face, 1 power switch, 2 selector, 3 distance). Both instances
// read the same switch state, so one click moves both.
TEST_F(DmeTest, TwoCopiesSwitchTogether) {
  m.sink().vars.Set(tokenvar::kDme1Speed, 150);
  m.sink().vars.Set(tokenvar::kDme2Speed, 250);
  auto left = m.NewInstance("RadioDME");
  auto right = m.NewInstance("RadioDME");
  m.Update(*left);
  m.Update(*right);
  // Before any click, both copies are off and show no speed.
  EXPECT_EQ(right->elements()[4].text, "");
  SwitchOn();       // clicked on one copy...
  ToggleSource();
  m.Update(*left);
  m.Update(*right);
  for (GaugeInstance* copy : {left.get(), right.get()}) {  // ...both follow
    EXPECT_EQ(copy->elements()[1].frame, 1) << "switch on";
    EXPECT_EQ(copy->elements()[2].frame, 1) << "lever at R2";
    EXPECT_EQ(copy->elements()[4].text, " 250 KT");
  }
}

// ---------------------------------------------------------------------------
// Audio panel

using AudioPanel = RadioFixture;

// Marker value n shows frame n - 1 of the three-frame lamp icon; 0 shows frame -1.
TEST_F(AudioPanel, MarkerVariableLightsOneLamp) {
  auto instance = m.NewInstance("RadioAudio");
  const struct {
    double marker;
    int frame;
  } cases[] = {{0, -1}, {1, 0}, {2, 1}, {3, 2}};
  for (const auto& c : cases) {
    m.sink().vars.Set(tokenvar::kMarkerBeacon, c.marker);
    m.Update(*instance);
    EXPECT_EQ(instance->elements()[1].frame, c.frame) << "marker " << c.marker;
  }
}

// Element 2 + i is switch i, since element 1 holds the marker lamps.
TEST_F(AudioPanel, SwitchesFlipUpWhileTheirVariableReadsOne) {
  const uint32_t vars[] = {tokenvar::kAudioCom1, tokenvar::kAudioCom2, tokenvar::kAudioNav1, tokenvar::kAudioNav2,
                           tokenvar::kAudioDme,  tokenvar::kAudioAdf,  tokenvar::kAudioMarker};  // element order
  auto instance = m.NewInstance("RadioAudio");
  for (int on = 0; on < 7; ++on) {
    for (int i = 0; i < 7; ++i) m.sink().vars.Set(vars[i], i == on ? 1 : 0);
    m.Update(*instance);
    for (int i = 0; i < 7; ++i)
      EXPECT_EQ(instance->elements()[2 + i].frame, i == on ? 0 : -1) << "switch " << i << ", on " << on;
  }
}

TEST_F(AudioPanel, AdfAndDmeSwitchesSendTheirOwnEvents) {
  // The DME switch stands before the ADF switch in the element list, but
  // each click sends the event of the switch under the pointer.
  const std::vector<std::pair<uint32_t, uint32_t>> adf{{keyevent::kAudioAdfToggle, 0}}, dme{{keyevent::kAudioDmeToggle, 0}};
  // x 368 lies in the ADF zone (356 to 379) and x 409 in the DME zone (397 to 420).
  EXPECT_EQ(ClickAt("RadioAudio", 368, 105), adf);
  EXPECT_EQ(ClickAt("RadioAudio", 409, 105), dme);
}

// Clicks inside the three marker parents and left of COM1 hit no zone and send nothing; the
// expected help id is that of the parent under the pointer.
TEST_F(AudioPanel, LampsAndAutoSwitchSendNothing) {
  const struct {
    int x, y;
    uint32_t help;
  } spots[] = {{57, 32, 43849}, {92, 32, 43847}, {132, 32, 43848}, {161, 105, 0}};
  for (const auto& s : spots) {
    const ClickOutcome out = m.Click("RadioAudio", s.x, s.y);
    EXPECT_EQ(out.hit.kind, MouseHit::None) << s.x << ", " << s.y;
    EXPECT_EQ(out.hit.help_id, s.help) << s.x << ", " << s.y;
    EXPECT_TRUE(m.sink().key_events.empty());
  }
}

// ---------------------------------------------------------------------------
// Every event zone of every radio, through the host's mouse dispatch

using RadioClicks = RadioFixture;

// Each click must send exactly its key with a zero argument, and the zone count per gauge must
// match the gauge's own event children.
TEST_F(RadioClicks, EveryEventZoneSendsItsKeyEvent) {
  const struct {
    const char* gauge;
    int x, y;
    uint32_t key;
  } zones[] = {
      {"RadioComNav1", 54, 129, keyevent::kCom1MhzDown},  {"RadioComNav1", 114, 129, keyevent::kCom1MhzUp},
      {"RadioComNav1", 204, 129, keyevent::kCom1KhzDown}, {"RadioComNav1", 244, 129, keyevent::kCom1KhzUp},
      {"RadioComNav1", 359, 129, keyevent::kNav1MhzDown}, {"RadioComNav1", 420, 129, keyevent::kNav1MhzUp},
      {"RadioComNav1", 509, 129, keyevent::kNav1KhzDown}, {"RadioComNav1", 549, 129, keyevent::kNav1KhzUp},
      {"RadioComNav2", 54, 129, keyevent::kCom2MhzDown},  {"RadioComNav2", 114, 129, keyevent::kCom2MhzUp},
      {"RadioComNav2", 204, 129, keyevent::kCom2KhzDown}, {"RadioComNav2", 244, 129, keyevent::kCom2KhzUp},
      {"RadioComNav2", 359, 129, keyevent::kNav2MhzDown}, {"RadioComNav2", 420, 129, keyevent::kNav2MhzUp},
      {"RadioComNav2", 509, 129, keyevent::kNav2KhzDown}, {"RadioComNav2", 549, 129, keyevent::kNav2KhzUp},
      {"RadioTrans", 164, 72, keyevent::kTransponderThousandsUp},    {"RadioTrans", 260, 72, keyevent::kTransponderHundredsUp},
      {"RadioTrans", 350, 72, keyevent::kTransponderTensUp},    {"RadioTrans", 440, 72, keyevent::kTransponderUnitsUp},
      {"RadioAdf", 352, 83, keyevent::kAdfTensUp},      {"RadioAdf", 440, 83, keyevent::kAdfUnitsUp},
      {"RadioAP", 37, 102, keyevent::kApMaster},       {"RadioAP", 105, 102, keyevent::kApHdgHold},
      {"RadioAP", 181, 102, keyevent::kApNavHold},      {"RadioAP", 251, 102, keyevent::kApAprHold},
      {"RadioAP", 327, 102, keyevent::kApBcHold},      {"RadioAP", 405, 102, keyevent::kApAltHold},
      {"RadioAP", 330, 32, keyevent::kApAltitudeDown},       {"RadioAP", 372, 32, keyevent::kApAltitudeUp},
      {"RadioAP", 463, 46, keyevent::kApVerticalSpeedUp},       {"RadioAP", 463, 84, keyevent::kApVerticalSpeedDown},
      {"RadioAudio", 201, 105, keyevent::kAudioCom1Toggle},   {"RadioAudio", 241, 105, keyevent::kAudioCom2Toggle},
      {"RadioAudio", 281, 105, keyevent::kAudioNav1Toggle},   {"RadioAudio", 322, 105, keyevent::kAudioNav2Toggle},
      {"RadioAudio", 368, 105, keyevent::kAudioAdfToggle},   {"RadioAudio", 409, 105, keyevent::kAudioDmeToggle},
      {"RadioAudio", 449, 105, keyevent::kAudioMarkerToggle},
  };
  // Counts the table rows for each gauge, for the coverage check below.
  std::map<std::string, size_t> per_gauge;
  for (const auto& z : zones) {
    ++per_gauge[z.gauge];
    const std::vector<std::pair<uint32_t, uint32_t>> want{{z.key, 0}};
    EXPECT_EQ(ClickAt(z.gauge, z.x, z.y), want) << z.gauge << " at " << z.x << ", " << z.y;
  }
  // The table above covers every event child the gauges have.
  for (GaugeHeader* g : m.module().gauges()) {
    size_t events = 0;
    const MouseMap map = m.Mouse(g->name);
    for (const PlacedArea& child : map.children())
      if (child.rect->key_event != 0) ++events;
    EXPECT_EQ(events, per_gauge[g->name]) << g->name;
  }
}

// Rectangles end one short of x + w. So x 84 and 85 fall between the COM MHz zones (25..83,
// 86..144), 224 between the kHz zones, 389 and 390 and 529 likewise on the NAV side, and y 169
// falls below all zones.
TEST_F(RadioClicks, GapsBetweenTuningZonesDoNothing) {
  const struct {
    int x, y;
  } gaps[] = {{84, 129}, {85, 129}, {224, 129}, {389, 129}, {390, 129}, {529, 129}, {54, 169}};
  for (const auto& g : gaps)
    EXPECT_TRUE(ClickAt("RadioComNav1", g.x, g.y).empty()) << g.x << ", " << g.y;
}

// ---------------------------------------------------------------------------
// No value overflows a text

using RadioTexts = RadioFixture;

// Every listed variable is set to each extreme value in each DME switch state, and every text must
// fit its chars.
TEST_F(RadioTexts, NoVariableValueOverflowsAText) {
  const double values[] = {kNaN, kInf, -kInf, 1e300, -1e300, 4294967296.0 * 5 + 7, -2147483649.0,
                           2147483648.0, 65535, 0xFFFF, 0xABCD, -1, 0};
  const std::vector<std::pair<const char*, std::vector<int>>> texts = {
      {"RadioComNav1", {0}}, {"RadioComNav1", {1}}, {"RadioComNav2", {0}}, {"RadioComNav2", {1}},
      {"RadioAP", {6}},      {"RadioAP", {7}},      {"RadioAP", {8}},      {"RadioAP", {9}},
      {"RadioDME", {1, 0}},  {"RadioDME", {1, 0, 0}},
  };
  // Every DME switch state: off R1, on R1, on R2, off R2.
  const std::vector<std::pair<int, int>> dme_clicks = {{0, 0}, {325, 100}, {390, 60}, {300, 100}};
  // These four ids are declared U32, as SetBcd does, so they are read as integers.
  for (uint32_t id : {0x17u, 0x366u, 0x18u, 0x1bu}) m.sink().vars.DeclareForm(id, VarForm::U32);
  // The first entry makes no click; the clicks build on each other, giving the four states in the
  // order listed above.
  for (const auto& [cx, cy] : dme_clicks) {
    if (cx != 0) m.Click("RadioDME", cx, cy);
    for (double v : values) {
      for (uint32_t id : {0x17u, 0x366u, 0x18u, 0x1bu, 0x6au, 0x69u, 0x70u, 0x71u, 0x6du, 0x78u, 0x20u,
                          0x24u, 0x1fu, 0x23u})
        m.sink().vars.Set(id, v);
      for (const auto& [gauge, path] : texts) {
        auto* s = m.As<StringElement>(gauge, path);
        const std::string text = m.Text(s);
        // Checks both the returned text and the terminator in the element's buffer at index chars.
        EXPECT_LE(text.size(), s->chars) << gauge << " with " << v << ": \"" << text << "\"";
        EXPECT_EQ(s->text[s->chars], '\0');
        // Each display says "no value" in its own shape (point, label, unit)
        // instead of falling back on a row of dashes.
        EXPECT_NE(text, std::string(s->chars, '-')) << gauge << " with " << v;
      }
    }
  }
}

}  // namespace
}  // namespace vantor::test
