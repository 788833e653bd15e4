// The host's catalogue of token variables, key events, failure keys and
// help texts: the table itself, everything the four modules use being in
// it, and the reference generated from it.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>

#include "model/avionics.h"
#include "model/catalogue.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

// Every ModuleVocabulary check covers exactly these four modules; the walk loads each by this
// name.
const char* const kModules[] = {"Radios", "Vantor2", "Vantor3", "Vantorhsi"};

// ---------------------------------------------------------------------------
// The catalogue as a table

TEST(Catalogue, VariablesAreUniqueNamedAndStartInsideTheirRange) {
  // Uniqueness is checked through insert's second member, which is false when the id or name was
  // already present.
  std::set<uint32_t> ids;
  std::set<std::string_view> names;
  for (const VariableInfo& v : VariableCatalogue()) {
    SCOPED_TRACE(v.name);
    EXPECT_TRUE(ids.insert(v.id).second) << "id " << HexId(v.id) << " twice";
    EXPECT_TRUE(names.insert(v.name).second) << "name twice";
    EXPECT_FALSE(v.name.empty());
    // Names may hold only uppercase letters, digits and underscores; the cast keeps isupper
    // defined for negative char values.
    for (char c : v.name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_');
    EXPECT_FALSE(v.unit.empty());
    // Every variable must name what moves it, even if only the systems model does.
    EXPECT_FALSE(ChangedBy(v).empty());
    EXPECT_LE(v.min, v.max);
    EXPECT_GE(v.initial, v.min);
    EXPECT_LE(v.initial, v.max);
    // Both lookups must return the catalogue's own entry, not a copy, so pointer equality holds.
    EXPECT_EQ(FindVariable(v.id), &v);
    EXPECT_EQ(FindVariable(v.name), &v);
  }
  EXPECT_EQ(FindVariable(0x9999), nullptr);
  EXPECT_EQ(FindVariable("NO_SUCH_VARIABLE"), nullptr);
}

TEST(Catalogue, PreparedStoreHoldsEveryFormAndStartingValue) {
  VariableStore vars;
  PrepareVariables(vars);
  for (const VariableInfo& v : VariableCatalogue()) {
    SCOPED_TRACE(v.name);
    // Checks each variable's stored form as well as its value, since the packed-digit variables
    // are read as integers of that form.
    EXPECT_EQ(vars.FormOf(v.id), v.form);
    ASSERT_TRUE(vars.Has(v.id));
    EXPECT_EQ(vars.Get(v.id), v.initial);
  }
}

// What a pilot finds on the parked aircraft.
TEST(Catalogue, ParkedAircraft) {
  // The starting values a pilot sees; DME1 starts at -1.
  const struct {
    std::string_view name;
    double value;
  } cases[] = {
      {"BATTERY_SWITCH", 0},        {"AVIONICS_MASTER", 0},           {"KEY_SWITCH", 0},
      {"ENGINE_RPM", 0},            {"MIXTURE_LEVER", 0},             {"COM1_ACTIVE_FREQUENCY", 0x2280},
      {"COM2_ACTIVE_FREQUENCY", 0x2190}, {"NAV1_ACTIVE_FREQUENCY", 0x1030}, {"NAV2_ACTIVE_FREQUENCY", 0x1450},
      {"TRANSPONDER_CODE", 0x1200}, {"ADF_FREQUENCY", 0x0350},        {"DME1_DISTANCE", -1},
  };
  for (auto c : cases) {
    const VariableInfo* v = FindVariable(c.name);
    ASSERT_NE(v, nullptr) << c.name;
    EXPECT_EQ(v->initial, c.value) << c.name;
  }
  // The radio and code variables are read as packed digits.
  for (std::string_view name : {"COM1_ACTIVE_FREQUENCY", "NAV2_ACTIVE_FREQUENCY", "TRANSPONDER_CODE", "ADF_FREQUENCY",
                                "KEY_SWITCH", "FUEL_SELECTOR", "NAV1_TO_FROM"})
    EXPECT_EQ(FindVariable(name)->form, VarForm::U32) << name;
  // NAV2_TO_FROM is the one listed as U16, while NAV1_TO_FROM is U32.
  EXPECT_EQ(FindVariable("NAV2_TO_FROM")->form, VarForm::U16);
}

TEST(Catalogue, KeyEventsAndFailureKeysAreUniqueAndDescribed) {
  std::set<uint32_t> events;
  for (const KeyEventInfo& k : KeyEventCatalogue()) {
    EXPECT_TRUE(events.insert(k.id).second) << HexId(k.id) << " twice";
    EXPECT_FALSE(k.name.empty()) << HexId(k.id);
    EXPECT_FALSE(k.effect.empty()) << HexId(k.id);
    EXPECT_EQ(FindKeyEvent(k.id), &k);
  }
  // An id just beside a real one is expected to be absent.
  EXPECT_EQ(FindKeyEvent(0x10387), nullptr) << "the second COM's last knob is 0x10388";
  std::set<uint32_t> keys;
  for (const FailureKeyInfo& f : FailureKeyCatalogue()) {
    EXPECT_TRUE(keys.insert(f.key).second) << f.key << " twice";
    EXPECT_FALSE(f.system.empty()) << f.key;
    EXPECT_EQ(FindFailureKey(f.key), &f);
  }
}

// Key events by their names first, then who else moves the variable.
TEST(Catalogue, ChangedByNamesTheKeyEventsThenTheOtherMovers) {
  // One event reads "key event", several read "key events" joined by commas, and other movers
  // follow after "; ". A variable with no events shows only its other mover.
  const struct {
    uint32_t var;
    std::string_view text;
  } cases[] = {
      {tokenvar::kBatterySwitch, "key event BATTERY_TOGGLE"},
      {tokenvar::kKeySwitch, "key events KEY_SWITCH_LEFT, KEY_SWITCH_RIGHT; START springs back to BOTH"},
      {tokenvar::kEnginePrimerStrokes, "key event PRIMER; the engine burns them when it fires, cranking with the throttle open clears them"},
      {tokenvar::kEngineRpm, "aircraft systems model"},
  };
  for (const auto& c : cases) EXPECT_EQ(ChangedBy(*FindVariable(c.var)), c.text);
}

TEST(Catalogue, HelpTexts) {
  EXPECT_NE(HelpText(42768).find("COM 1"), std::string_view::npos);
  EXPECT_NE(HelpText(43832).find("Course"), std::string_view::npos);
  // Unknown help ids, including 0, give an empty text rather than failing.
  EXPECT_EQ(HelpText(0), "");
  EXPECT_EQ(HelpText(12345), "");
}

// ---------------------------------------------------------------------------
// Everything the four modules read, send, fail and explain is catalogued

struct ModuleVocabulary {
  std::map<uint32_t, std::string> variables;  // id -> where it was found
  std::map<uint32_t, std::string> key_events;
  std::map<uint32_t, std::string> failure_keys;
  std::map<uint32_t, std::string> help_ids;
  // Filled from string elements only; each highlight selection is recorded under every variable
  // slot of its string.
  std::map<uint32_t, std::set<int32_t>> highlights;  // variable -> selections of the strings that show it
};

// The cast is chosen by the kind tag. Strings expose three variable slots and sprites three; kinds
// with no bound variables give an empty list.
std::vector<const ModuleVar*> BoundVars(Element* e) {
  switch (e->kind) {
    case kNeedle: return {&reinterpret_cast<NeedleElement*>(e)->var};
    case kString: {
      auto* s = reinterpret_cast<StringElement*>(e);
      return {&s->vars[0], &s->vars[1], &s->vars[2]};
    }
    case kSlider: {
      auto* s = reinterpret_cast<SliderElement*>(e);
      return {&s->x_var, &s->y_var};
    }
    case kIcon: return {&reinterpret_cast<IconElement*>(e)->var};
    case kMovingImage: {
      auto* m = reinterpret_cast<MovingImageElement*>(e);
      return {&m->x_var, &m->y_var};
    }
    case kSprite: {
      auto* s = reinterpret_cast<SpriteElement*>(e);
      return {&s->x_var, &s->y_var, &s->rotation_var};
    }
    default: return {};
  }
}

// Slots with id 0 are skipped. Failure lists end at key 0, highlight lists at selection 0, and
// child lists at a null pointer. emplace keeps the first place an id was found.
void WalkElements(Element* e, const std::string& where, ModuleVocabulary& found) {
  if (e == nullptr) return;
  for (const ModuleVar* v : BoundVars(e))
    if (v->id != 0) found.variables.emplace(v->id, where);
  for (const FailureRecord* f = e->failures; f && f->key != 0; ++f) found.failure_keys.emplace(f->key, where);
  if (e->kind == kString) {
    const auto* s = reinterpret_cast<StringElement*>(e);
    for (const HighlightEntry* h = s->highlights; h && h->selection != 0; ++h)
      for (const ModuleVar& v : s->vars) found.highlights[v.id].insert(h->selection);
  }
  for (Element** child = e->children; child && *child; ++child) WalkElements(*child, where, found);
}

// Element variables from the records; module-level ones from what the
// callbacks and handlers look up while the gauge is updated and clicked;
// key events from event children and from what handlers send.
ModuleVocabulary Vocabulary() {
  // For each gauge, the element records come first. Then the sink's logs are cleared, an instance
  // is updated so its callbacks record lookups, and each child mouse rectangle either runs its
  // handler at {0,0} or contributes its own key event.
  ModuleVocabulary found;
  for (const char* name : kModules) {
    TestModule m(name);
    PrepareVariables(m.sink().vars);
    for (GaugeHeader* g : m.module().gauges()) {
      const std::string where = std::string(name) + "/" + g->name;
      WalkElements(g->elements[0], where, found);
      // Cleared per gauge so the lookups and events collected below are credited to this gauge
      // only.
      m.sink().lookups.clear();
      m.sink().key_events.clear();
      auto instance = m.NewInstance(g->name);
      m.Update(*instance);
      // The mouse list ends at a kMouseEndList entry; parent rectangles supply help ids and only
      // child rectangles supply events.
      for (const MouseRect* r = g->mouse; r->type != kMouseEndList; ++r) {
        if (r->type == kMouseParent && r->help_id != 0) found.help_ids.emplace(r->help_id, where);
        if (r->type != kMouseChild) continue;
        if (r->handler) r->handler({0, 0}, r->mouse_flags);
        else found.key_events.emplace(r->key_event, where);
      }
      for (uint32_t id : m.sink().lookups) found.variables.emplace(id, where + " (looked up)");
      for (auto [event, value] : m.sink().key_events) found.key_events.emplace(event, where + " (handler)");
    }
  }
  return found;
}

const ModuleVocabulary& Found() {
  // A function-local static, so the four modules are walked once, on first use, and shared by
  // every test that calls Found.
  static const ModuleVocabulary found = Vocabulary();
  return found;
}

TEST(ModuleVocabulary, EveryVariableTheGaugesReadIsCatalogued) {
  // Guards against a walk that silently finds next to nothing and so passes the checks below.
  ASSERT_GT(Found().variables.size(), 60u) << "the walk found too little to be a walk of the four modules";
  for (auto& [id, where] : Found().variables) EXPECT_NE(FindVariable(id), nullptr) << HexId(id) << " read by " << where;
  EXPECT_TRUE(Found().variables.count(0x10)) << "the ADF hundreds knob looks up the ADF frequency";
  EXPECT_TRUE(Found().variables.count(0x169)) << "the primer looks up whether the engine runs";
}

TEST(ModuleVocabulary, OnlyTheHostsOwnVariablesGoUnread) {
  std::vector<std::string_view> unread;
  for (const VariableInfo& v : VariableCatalogue())
    if (!Found().variables.count(v.id)) unread.push_back(v.name);
  // Exact and in catalogue order: only these variables may go unread by the gauges.
  EXPECT_EQ(unread, (std::vector<std::string_view>{"ENGINE_PRIMER_STROKES", "FUEL_LEFT_TANK", "FUEL_RIGHT_TANK",
                                                   "BATTERY_CHARGE", "BUS_VOLTAGE", "VACUUM_SUCTION", "FUEL_FLOW",
                                                   "PRESSURE_ALTITUDE", "ISA_DEVIATION"}));
}

TEST(ModuleVocabulary, KeyEventsAreExactlyTheOnesTheGaugesSend) {
  for (auto& [id, where] : Found().key_events) EXPECT_NE(FindKeyEvent(id), nullptr) << HexId(id) << " sent by " << where;
  for (const KeyEventInfo& k : KeyEventCatalogue()) EXPECT_TRUE(Found().key_events.count(k.id)) << k.name << " is sent by no gauge";
  EXPECT_TRUE(Found().key_events.count(keyevent::kAdfSet)) << "the ADF hundreds knob sends the whole frequency";
}

// Each event with a highlight runs on a fresh store with parameter 0. Exactly one variable must
// leave its starting value, and some string showing that variable must list the event's selection.
TEST(ModuleVocabulary, EachTuningHighlightLightsTheStringThatShowsWhatItTunes) {
  int lit = 0;
  for (const KeyEventInfo& k : KeyEventCatalogue()) {
    if (k.highlight == 0) continue;
    ++lit;
    VariableStore vars;
    PrepareVariables(vars);
    Avionics(vars).KeyEvent(k.id, 0);
    std::vector<const VariableInfo*> tuned;
    for (const VariableInfo& v : VariableCatalogue())
      if (vars.Get(v.id) != v.initial) tuned.push_back(&v);
    ASSERT_EQ(tuned.size(), 1u) << k.name << " tunes one frequency";
    EXPECT_TRUE(Found().highlights.count(tuned[0]->id) && Found().highlights.at(tuned[0]->id).count(k.highlight))
        << k.name << " lights selection " << k.highlight << ", which no string showing " << tuned[0]->name
        << " lists";
  }
  // Counts the events with a highlight, so a lost or added highlight changes this number.
  EXPECT_EQ(lit, 16) << "each of the 16 COM and NAV tuning events lights what it tunes";
}

TEST(ModuleVocabulary, FailureKeysAndHelpIdsAreExplained) {
  for (auto& [key, where] : Found().failure_keys) EXPECT_NE(FindFailureKey(key), nullptr) << key << " on " << where;
  // on_gauges must be true exactly when some element carries the key.
  for (const FailureKeyInfo& f : FailureKeyCatalogue())
    EXPECT_EQ(Found().failure_keys.count(f.key) != 0, f.on_gauges)
        << f.key << (f.on_gauges ? " on no element" : " is said to be the model's alone");
  for (auto& [id, where] : Found().help_ids) EXPECT_NE(HelpText(id), "") << "help id " << id << " of " << where;
}

// ---------------------------------------------------------------------------
// The generated reference

TEST(Docs, VariablesReferenceIsUpToDate) {
  // The committed reference must match CatalogueMarkdown byte for byte; binary mode keeps line
  // endings untranslated. A missing file reads as empty and so fails.
  const std::filesystem::path doc = std::filesystem::path(VANTOR_SOURCE_DIR) / "docs" / "variables.md";
  std::ifstream in(doc, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  const std::string expected = CatalogueMarkdown();
  if (committed.str() == expected) return;
  // On a mismatch the fresh text is written beside the module directory, and the failure names the
  // copy command.
  const std::filesystem::path fresh = std::filesystem::path(VANTOR_MODULE_DIR).parent_path() / "variables.md";
  std::ofstream(fresh, std::ios::binary) << expected;
  ADD_FAILURE() << doc << " differs from the catalogue. The expected file is written to " << fresh
                << "; copy it over:\n  cp " << fresh << " " << doc;
}

}  // namespace
}  // namespace vantor::test
