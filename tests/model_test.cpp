// The host's catalogue of token variables, key events, failure keys and
// help texts, and the avionics model that answers the gauges' key events.
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>
#include <sstream>

#include "aircraft/systems.h"
#include "model/avionics.h"
#include "model/catalogue.h"
#include "support/test_host.h"

namespace vantor::test {
namespace {

// Checks, with gtest, the catalogue of variables, key events, failure keys and help texts in three
// ways: against itself, against what these four gauge modules read, send, fail and explain, and
// against the avionics and aircraft-systems models that act on a shared variable store. The module
// walk runs once and is cached by Found, so every ModuleVocabulary test reads one result.
// Key-event tests build a fresh Aircraft per case, set start values, send one event and compare
// the whole store with an expected map; step tests do the same for one variable. The last test
// compares the committed variables reference with CatalogueMarkdown and writes a fresh copy when
// they differ.
const char* const kModules[] = {"Radios", "Vantor2", "Vantor3", "Vantorhsi"};

// Formats a value as lowercase hex with a 0x prefix for failure messages, e.g. 384 gives 0x180.
std::string Hex(uint32_t v) {
  std::ostringstream s;
  s << "0x" << std::hex << v;
  return s.str();
}

// Falls back to the hex id when the catalogue has no entry, so messages still identify an
// uncatalogued variable.
std::string NameOf(uint32_t var) {
  const VariableInfo* info = FindVariable(var);
  return info ? std::string(info->name) : Hex(var);
}

// A parked aircraft with the avionics model on top of it.
struct Aircraft {
  // Declared first because both models are built from it, and members are initialised in
  // declaration order.
  VariableStore vars;
  Avionics avionics{vars};
  AircraftSystems systems{vars};
  // The body runs after both models are built, so the store is filled with the catalogue's forms
  // and starting values only after the models hold it.
  Aircraft() { PrepareVariables(vars); }
  // Returns a variable's stored value through IntegerBitsOf as an unsigned number, the form in
  // which packed-digit values are compared.
  uint32_t Bcd(uint32_t var) const { return static_cast<uint32_t>(IntegerBitsOf(vars.Get(var))); }
};

// ---------------------------------------------------------------------------
// The catalogue as a table

TEST(Catalogue, VariablesAreUniqueNamedAndStartInsideTheirRange) {
  // insert's second is false on a repeat, which is how these two sets catch a duplicate id or
  // name.
  std::set<uint32_t> ids;
  std::set<std::string_view> names;
  for (const VariableInfo& v : VariableCatalogue()) {
    SCOPED_TRACE(v.name);
    EXPECT_TRUE(ids.insert(v.id).second) << "id " << Hex(v.id) << " twice";
    EXPECT_TRUE(names.insert(v.name).second) << "name twice";
    EXPECT_FALSE(v.name.empty());
    // Names may hold only upper-case letters, digits and underscores; the cast keeps isupper
    // defined for bytes above 127.
    for (char c : v.name) EXPECT_TRUE(std::isupper(static_cast<unsigned char>(c)) || std::isdigit(c) || c == '_');
    EXPECT_FALSE(v.unit.empty());
    EXPECT_FALSE(v.changed_by.empty());
    // The range must not be inverted, and the starting value must lie inside it, inclusive at both
    // ends.
    EXPECT_LE(v.min, v.max);
    EXPECT_GE(v.initial, v.min);
    EXPECT_LE(v.initial, v.max);
    // Lookup by id and by name must both return this very entry, not another entry that shares the
    // key.
    EXPECT_EQ(FindVariable(v.id), &v);
    EXPECT_EQ(FindVariable(v.name), &v);
  }
  // An id or name with no entry gives a null pointer rather than a default entry.
  EXPECT_EQ(FindVariable(0x9999), nullptr);
  EXPECT_EQ(FindVariable("NO_SUCH_VARIABLE"), nullptr);
}

// PrepareVariables must create every catalogued variable with its form and starting value; the
// ASSERT stops this entry's checks at the first missing variable.
TEST(Catalogue, PreparedStoreHoldsEveryFormAndStartingValue) {
  VariableStore vars;
  PrepareVariables(vars);
  for (const VariableInfo& v : VariableCatalogue()) {
    SCOPED_TRACE(v.name);
    EXPECT_EQ(vars.FormOf(v.id), v.form);
    ASSERT_TRUE(vars.Has(v.id));
    EXPECT_EQ(vars.Get(v.id), v.initial);
  }
}

// What a pilot finds on the parked aircraft.
TEST(Catalogue, ParkedAircraft) {
  // Packed decimal digits: 0x2280 reads 122.80 and 0x1200 reads code 1200, so these starting
  // values are written in hex.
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
  // Unlike NAV1_TO_FROM, which is a U32, the second to/from flag is stored as 16 bits.
  EXPECT_EQ(FindVariable("NAV2_TO_FROM")->form, VarForm::U16);
}

TEST(Catalogue, KeyEventsAndFailureKeysAreUniqueAndDescribed) {
  std::set<uint32_t> events;
  for (const KeyEventInfo& k : KeyEventCatalogue()) {
    EXPECT_TRUE(events.insert(k.id).second) << Hex(k.id) << " twice";
    EXPECT_FALSE(k.name.empty()) << Hex(k.id);
    EXPECT_FALSE(k.effect.empty()) << Hex(k.id);
    EXPECT_EQ(FindKeyEvent(k.id), &k);
  }
  // This id sits among the second COM's events but is not one of them; the unknown-event test
  // sends it as well.
  EXPECT_EQ(FindKeyEvent(0x10387), nullptr) << "the second COM's last knob is 0x10388";
  std::set<uint32_t> keys;
  for (const FailureKeyInfo& f : FailureKeyCatalogue()) {
    // Failure keys must be unique, name a system, and be found again by FindFailureKey as this
    // same entry.
    EXPECT_TRUE(keys.insert(f.key).second) << f.key << " twice";
    EXPECT_FALSE(f.system.empty()) << f.key;
    EXPECT_EQ(FindFailureKey(f.key), &f);
  }
}

TEST(Catalogue, HelpTexts) {
  // Help texts are looked up by numeric id; ids with no text, including 0, give an empty string.
  EXPECT_NE(HelpText(42768).find("COM 1"), std::string_view::npos);
  EXPECT_NE(HelpText(43832).find("Course"), std::string_view::npos);
  EXPECT_EQ(HelpText(0), "");
  EXPECT_EQ(HelpText(12345), "");
}

// ---------------------------------------------------------------------------
// Everything the four modules read, send, fail and explain is catalogued

struct ModuleVocabulary {
  // emplace never overwrites, so each map keeps the first place an id was found and a message
  // names one gauge per id.
  std::map<uint32_t, std::string> variables;  // id -> where it was found
  std::map<uint32_t, std::string> key_events;
  std::map<uint32_t, std::string> failure_keys;
  std::map<uint32_t, std::string> help_ids;
};

// Lists the variable slots an element binds; the reinterpret_cast relies on kind telling which
// element struct e really is. Kinds not listed bind nothing, and WalkElements skips slots whose id
// is 0.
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

// Records, depth-first, the bound variables and failure keys of an element and all its descendants
// under one gauge name. Failure records end at key 0 and children at a null pointer; a null
// failures or children array means none.
void WalkElements(Element* e, const std::string& where, ModuleVocabulary& found) {
  if (e == nullptr) return;
  for (const ModuleVar* v : BoundVars(e))
    if (v->id != 0) found.variables.emplace(v->id, where);
  for (const FailureRecord* f = e->failures; f && f->key != 0; ++f) found.failure_keys.emplace(f->key, where);
  for (Element** child = e->children; child && *child; ++child) WalkElements(*child, where, found);
}

// Element variables from the records; module-level ones from what the
// callbacks and handlers look up while the gauge is updated and clicked;
// key events from event children and from what handlers send.
ModuleVocabulary Vocabulary() {
  ModuleVocabulary found;
  for (const char* name : kModules) {
    TestModule m(name);
    // Each module's own sink store is prepared, so the values that callbacks and handlers look up
    // start from the catalogue.
    PrepareVariables(m.sink().vars);
    for (GaugeHeader* g : m.module().gauges()) {
      const std::string where = std::string(name) + "/" + g->name;
      // Only the first element root, elements[0], is walked; its descendants are reached through
      // WalkElements.
      WalkElements(g->elements[0], where, found);
      // Clearing per gauge means the lookups and sent events read below belong to this gauge
      // alone.
      m.sink().lookups.clear();
      m.sink().key_events.clear();
      // Creating and updating an instance runs the gauge's callbacks, whose variable lookups the
      // sink records.
      auto instance = m.NewInstance(g->name);
      m.Update(*instance);
      // Mouse rectangles end at kMouseEndList. Parent rectangles give help ids; child rectangles
      // with a handler are clicked at 0,0 with their flags so the sink records what they send,
      // while those without one carry a fixed key_event that is taken directly.
      for (const MouseRect* r = g->mouse; r->type != kMouseEndList; ++r) {
        if (r->type == kMouseParent && r->help_id != 0) found.help_ids.emplace(r->help_id, where);
        if (r->type != kMouseChild) continue;
        if (r->handler) r->handler({0, 0}, r->mouse_flags);
        else found.key_events.emplace(r->key_event, where);
      }
      // Looked-up ids are tagged in their place so a message shows they came from a callback
      // rather than an element record.
      for (uint32_t id : m.sink().lookups) found.variables.emplace(id, where + " (looked up)");
      for (auto [event, value] : m.sink().key_events) found.key_events.emplace(event, where + " (handler)");
    }
  }
  return found;
}

// A function-local static is initialised once, on first use, so however the tests are ordered the
// modules are walked only once.
const ModuleVocabulary& Found() {
  static const ModuleVocabulary found = Vocabulary();
  return found;
}

TEST(ModuleVocabulary, EveryVariableTheGaugesReadIsCatalogued) {
  // More than 60 ids guards against a walk that found nothing, which would let the loops below
  // pass vacuously.
  ASSERT_GT(Found().variables.size(), 60u) << "the walk found too little to be a walk of the four modules";
  for (auto& [id, where] : Found().variables) EXPECT_NE(FindVariable(id), nullptr) << Hex(id) << " read by " << where;
  // These two ids are looked up only inside click handlers, so finding them shows the handlers
  // really ran.
  EXPECT_TRUE(Found().variables.count(0x10)) << "the ADF hundreds knob looks up the ADF frequency";
  EXPECT_TRUE(Found().variables.count(0x169)) << "the primer looks up whether the engine runs";
}

TEST(ModuleVocabulary, OnlyTheHostsOwnVariablesGoUnread) {
  // unread follows catalogue order, so the expected list must be written in the catalogue's order.
  std::vector<std::string_view> unread;
  for (const VariableInfo& v : VariableCatalogue())
    if (!Found().variables.count(v.id)) unread.push_back(v.name);
  EXPECT_EQ(unread, (std::vector<std::string_view>{"ENGINE_PRIMER_STROKES", "FUEL_LEFT_TANK", "FUEL_RIGHT_TANK",
                                                   "BATTERY_CHARGE", "BUS_VOLTAGE", "VACUUM_SUCTION", "FUEL_FLOW"}));
}

TEST(ModuleVocabulary, KeyEventsAreExactlyTheOnesTheGaugesSend) {
  for (auto& [id, where] : Found().key_events) EXPECT_NE(FindKeyEvent(id), nullptr) << Hex(id) << " sent by " << where;
  // Checked both ways: each sent event must be catalogued and each catalogued event sent by some
  // gauge, so the two sets must match exactly.
  for (const KeyEventInfo& k : KeyEventCatalogue()) EXPECT_TRUE(Found().key_events.count(k.id)) << k.name << " is sent by no gauge";
  EXPECT_TRUE(Found().key_events.count(0x100b2)) << "the ADF hundreds knob sends the whole frequency";
}

TEST(ModuleVocabulary, FailureKeysAndHelpIdsAreExplained) {
  for (auto& [key, where] : Found().failure_keys) EXPECT_NE(FindFailureKey(key), nullptr) << key << " on " << where;
  // on_gauges must match exactly whether the walk found the key on an element; true but unfound
  // and false but found both fail.
  for (const FailureKeyInfo& f : FailureKeyCatalogue())
    EXPECT_EQ(Found().failure_keys.count(f.key) != 0, f.on_gauges) << f.key << (f.on_gauges ? " on no element" : " is said to be the model's alone");
  for (auto& [id, where] : Found().help_ids) EXPECT_NE(HelpText(id), "") << "help id " << id << " of " << where;
}

// ---------------------------------------------------------------------------
// Key events: what each one does to a parked aircraft

using Values = std::vector<std::pair<uint32_t, double>>;

// One event with the value passed to KeyEvent, the variables set before it, and every variable it
// changes with its resulting value; anything not in after must keep its value.
struct EventCase {
  uint32_t event;
  uint32_t value;
  Values start;  // on top of the parked aircraft
  Values after;  // the first is the variable the catalogue's effect names
};

// Some events appear twice with different starts, e.g. 0x1002c turns on 0x067 from parked, but
// turns it and three other variables off when all four are on; the coverage test needs only one
// case per event.
const EventCase kEventCases[] = {
    // Switches
    {0x10018, 0, {}, {{0x00b, 1}}},
    {0x10023, 0, {}, {{0x16d, 1}}},
    {0x100d6, 0, {}, {{0x00a, 1}}},
    {0x100d7, 0, {}, {{0x00e, 1}}},
    {0x10142, 0, {}, {{0x00d, 1}}},
    {0x102bd, 0, {}, {{0x16f, 1}}},
    {0x102bf, 0, {}, {{0x170, 1}}},
    {0x102c1, 0, {}, {{0x16c, 1}}},
    {0x102c2, 0, {}, {{0x16b, 1}}},
    {0x102f5, 0, {{0x2e4, 1}}, {{0x2e4, 0}}},
    {0x10347, 0, {}, {{0x350, 1}}},
    {0x1034b, 0, {}, {{0x26b, 1}}},
    {0x1039f, 0, {}, {{0x36a, 0}}},  // COM1 audio starts on
    {0x103a0, 0, {}, {{0x36b, 1}}},
    {0x10132, 0, {}, {{0x36d, 1}}},
    {0x10133, 0, {}, {{0x36e, 1}}},
    {0x10134, 0, {}, {{0x36f, 1}}},
    {0x10136, 0, {}, {{0x370, 1}}},
    {0x103ad, 0, {{0x371, 1}}, {{0x371, 0}}},
    // Fuel selector, levers, primer, key
    {0x101a3, 0, {}, {{0x133, 0}}},
    {0x101a5, 0, {{0x133, 3}}, {{0x133, 1}}},
    {0x101a6, 0, {}, {{0x133, 3}}},
    {0x1011c, 8000, {}, {{0x080, 8000}}},
    {0x100e7, 264, {}, {{0x081, 264}}},
    {0x1017f, 16383, {}, {{0x082, 16383}}},
    {0x102be, 0, {}, {{0x8001, 1}}},
    {0x10062, 0, {{0x084, 3}}, {{0x084, 2}}},
    {0x10063, 0, {{0x084, 2}}, {{0x084, 3}}},
    // Knobs that turn through north; the HSI's copies follow
    {0x1007e, 0, {}, {{0x02d, 359}, {0x356, 359}}},
    {0x1007f, 0, {{0x02d, 10}}, {{0x02d, 11}, {0x356, 11}}},
    {0x10158, 0, {}, {{0x06b, 359}, {0x357, 359}}},
    {0x10157, 0, {{0x06b, 359}}, {{0x06b, 0}, {0x357, 0}}},
    {0x10080, 0, {}, {{0x036, 359}}},
    {0x10081, 0, {{0x036, 359}}, {{0x036, 0}}},
    // Radios, from 122.80, 121.90, 110.30 and 114.50
    {0x10064, 0, {}, {{0x017, 0x2180}}},
    {0x10065, 0, {}, {{0x017, 0x2380}}},
    {0x10066, 0, {}, {{0x017, 0x2277}}},
    {0x10067, 0, {}, {{0x017, 0x2282}}},
    {0x10384, 0, {}, {{0x366, 0x2090}}},
    {0x10385, 0, {}, {{0x366, 0x2290}}},
    {0x10386, 0, {}, {{0x366, 0x2187}}},
    {0x10388, 0, {}, {{0x366, 0x2192}}},
    {0x10068, 0, {}, {{0x018, 0x0930}}},
    {0x10069, 0, {}, {{0x018, 0x1130}}},
    {0x1006a, 0, {}, {{0x018, 0x1025}}},
    {0x1006b, 0, {}, {{0x018, 0x1035}}},
    {0x1006c, 0, {}, {{0x01b, 0x1350}}},
    {0x1006d, 0, {}, {{0x01b, 0x1550}}},
    {0x1006e, 0, {}, {{0x01b, 0x1445}}},
    {0x1006f, 0, {}, {{0x01b, 0x1455}}},
    // Transponder 1200, ADF 350
    {0x10073, 0, {}, {{0x026, 0x2200}}},
    {0x10074, 0, {}, {{0x026, 0x1300}}},
    {0x10075, 0, {}, {{0x026, 0x1210}}},
    {0x10076, 0, {}, {{0x026, 0x1201}}},
    {0x10071, 0, {}, {{0x010, 0x0360}}},
    {0x10072, 0, {}, {{0x010, 0x0351}}},
    {0x100b2, 0x0450, {}, {{0x010, 0x0450}}},
    // Autopilot
    {0x1002c, 0, {}, {{0x067, 1}}},
    {0x1002c, 0, {{0x067, 1}, {0x06a, 1}, {0x069, 1}, {0x06c, 1}}, {{0x067, 0}, {0x06a, 0}, {0x069, 0}, {0x06c, 0}}},
    {0x10106, 0, {}, {{0x06a, 1}, {0x067, 1}}},
    {0x10106, 0, {{0x067, 1}, {0x06a, 1}, {0x069, 1}}, {{0x06a, 0}}},  // NAV and the master stay
    {0x100c1, 0, {{0x067, 1}, {0x070, 1}}, {{0x069, 1}, {0x070, 0}}},
    {0x100bc, 0, {{0x067, 1}, {0x069, 1}, {0x06a, 1}}, {{0x070, 1}, {0x069, 0}}},  // HDG stays
    {0x100c0, 0, {{0x070, 1}}, {{0x071, 1}, {0x070, 0}, {0x067, 1}}},
    {0x10107, 0, {}, {{0x06c, 1}, {0x067, 1}}},
    {0x10164, 0, {}, {{0x06d, 3100}}},
    {0x10165, 0, {}, {{0x06d, 2900}}},
    {0x10166, 0, {}, {{0x078, 100}}},
    {0x10167, 0, {}, {{0x078, -100}}},
};

TEST(KeyEvents, EachDoesWhatItsCatalogueEntrySaysAndNothingElse) {
  for (const EventCase& c : kEventCases) {
    const KeyEventInfo* info = FindKeyEvent(c.event);
    ASSERT_NE(info, nullptr) << Hex(c.event) << " is not catalogued";
    SCOPED_TRACE(std::string(info->name));
    Aircraft a;
    for (auto [var, value] : c.start) a.vars.Set(var, value);
    // expected starts as a copy of the whole store after the start values, so only the after
    // entries may differ from it.
    std::map<uint32_t, double> expected = a.vars.values();
    for (auto [var, value] : c.after) expected[var] = value;

    // KeyEvent returns true for an event it handles; the unknown-event test checks the false case.
    EXPECT_TRUE(a.avionics.KeyEvent(c.event, c.value));

    // The first after variable's name must appear in the catalogue's effect text, tying the
    // description to the behaviour.
    EXPECT_NE(info->effect.find(NameOf(c.after.front().first)), std::string_view::npos)
        << "the effect \"" << info->effect << "\" does not name " << NameOf(c.after.front().first);
    // Every variable in the store after the event is compared, so an unlisted change fails with
    // the variable's name and both values in hex.
    for (auto [var, value] : a.vars.values())
      EXPECT_EQ(value, expected[var]) << NameOf(var) << " (" << Hex(static_cast<uint32_t>(IntegerBitsOf(value)))
                                      << ", expected " << Hex(static_cast<uint32_t>(IntegerBitsOf(expected[var]))) << ")";
    EXPECT_EQ(a.vars.values().size(), expected.size()) << "a variable appeared from nowhere";
  }
}

TEST(KeyEvents, EveryCataloguedEventHasACase) {
  std::set<uint32_t> covered;
  for (const EventCase& c : kEventCases) covered.insert(c.event);
  for (const KeyEventInfo& k : KeyEventCatalogue()) EXPECT_TRUE(covered.count(k.id)) << k.name;
}

TEST(KeyEvents, UnknownEventsAreRefusedAndChangeNothing) {
  // Window ids and events of other aircraft are not the model's business.
  for (uint32_t event : {0u, 0x10387u, 0x20u, 0x10000u, 0xFFFFFFFFu}) {
    Aircraft a;
    const auto before = a.vars.values();
    // A refused event must return false and leave the whole store exactly as it was.
    EXPECT_FALSE(a.avionics.KeyEvent(event, 0x1234)) << Hex(event);
    EXPECT_EQ(a.vars.values(), before) << Hex(event);
  }
}

// ---------------------------------------------------------------------------
// Radio bands, digit wheels and limits

struct StepCase {
  // The variable set at the start, the event and value sent, and the value that same variable must
  // hold afterwards.
  uint32_t var;
  double start;
  uint32_t event;
  uint32_t value;
  double after;
};

// Each case runs on its own fresh aircraft, so no state carries between cases; KeyEvent's result
// is ignored because some cases expect no change. Every event used must be catalogued, since the
// message dereferences its entry.
void RunSteps(const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    Aircraft a;
    a.vars.Set(c.var, c.start);
    a.avionics.KeyEvent(c.event, c.value);
    EXPECT_EQ(a.vars.Get(c.var), c.after) << FindKeyEvent(c.event)->name << " from " << c.start << " ("
                                          << Hex(static_cast<uint32_t>(IntegerBitsOf(c.start))) << ") gave "
                                          << Hex(static_cast<uint32_t>(IntegerBitsOf(a.vars.Get(c.var))));
  }
}

// Whole-MHz steps wrap within 118 to 136 for COM and 108 to 117 for NAV and keep the decimals,
// while decimal steps wrap within the same MHz. COM decimals move along .00 .02 .05 .07 channels
// and NAV decimals by .05.
TEST(Radios, BandEdgesWrapAndDecimalsNeverCarry) {
  RunSteps({
      {0x017, 0x3695, 0x10065, 0, 0x1895},  // 136.95 up: 118.95
      {0x017, 0x1800, 0x10064, 0, 0x3600},  // 118.00 down: 136.00
      {0x017, 0x3597, 0x10065, 0, 0x3697},  // 135.97 up: 136.97, the top of the band
      {0x366, 0x2297, 0x10388, 0, 0x2200},  // 122.97 up: 122.00, not 123.00
      {0x366, 0x2200, 0x10386, 0, 0x2297},  // 122.00 down: 122.97, not 121.97
      {0x017, 0x2202, 0x10067, 0, 0x2205},  // 25 kHz channels: .02 .05 .07 .10
      {0x017, 0x2205, 0x10067, 0, 0x2207},
      {0x017, 0x2207, 0x10067, 0, 0x2210},
      {0x017, 0x2210, 0x10066, 0, 0x2207},
      {0x017, 0x2213, 0x10067, 0, 0x2215},  // off the channel grid: the next channel up
      {0x017, 0x2213, 0x10066, 0, 0x2212},  // and down
      {0x01b, 0x1795, 0x1006d, 0, 0x0895},  // 117.95 up: 108.95
      {0x018, 0x0850, 0x10068, 0, 0x1750},  // 108.50 down: 117.50
      {0x018, 0x1095, 0x1006b, 0, 0x1000},  // 110.95 up: 110.00
      {0x01b, 0x1000, 0x1006e, 0, 0x1095},  // 110.00 down: 110.95
      {0x018, 0x1007, 0x1006b, 0, 0x1010},  // 50 kHz channels, joined from off the grid
      {0x018, 0x1007, 0x1006a, 0, 0x1005},
      {0x017, 0x12280, 0x10065, 0, 0x2380},  // bits above the four digits are dropped
      {0x017, 0xA000, 0x10065, 0, 0x1800},   // no valid MHz: up starts the band
      {0x017, 0xA000, 0x10064, 0, 0x3600},   // and down ends it
      {0x017, 0x0950, 0x10065, 0, 0x1850},   // a NAV frequency in the COM: into the band
      {0x017, 0x22A0, 0x10067, 0, 0x2200},   // no valid decimals: the first channel
      {0x017, 0x22A0, 0x10066, 0, 0x2297},   // or the last
  });
}

// Each digit wraps on its own without touching its neighbours: a transponder digit goes from 7 to
// 0 and an ADF digit from 9 to 0. The whole-frequency event is accepted only as at most four BCD
// digits.
TEST(Radios, TransponderDigitsRunZeroToSevenAndAdfDigitsZeroToNine) {
  RunSteps({
      {0x026, 0x7777, 0x10073, 0, 0x0777},
      {0x026, 0x7777, 0x10074, 0, 0x7077},
      {0x026, 0x7777, 0x10075, 0, 0x7707},
      {0x026, 0x7777, 0x10076, 0, 0x7770},
      {0x026, 0x1277, 0x10076, 0, 0x1270},  // no carry into the tens
      {0x026, 0x8000, 0x10073, 0, 0x0000},  // a digit no transponder shows
      {0x010, 0x0399, 0x10072, 0, 0x0390},
      {0x010, 0x0399, 0x10071, 0, 0x0309},
      {0x010, 0x0350, 0x100b2, 0x0950, 0x0950},
      {0x010, 0x0350, 0x100b2, 0x1799, 0x1799},
      {0x010, 0x0350, 0x100b2, 0x0A50, 0x0350},   // not BCD: refused
      {0x010, 0x0350, 0x100b2, 0x10350, 0x0350},  // more than four digits: refused
  });
}

// Levers clamp to 0 to 16383, and stepped values stop at their ends instead of wrapping, so 29950
// plus a step gives 30000. Headings wrap in 0 to 359: 359.5 up gives 0.5, NaN up counts from 0 and
// gives 1, and 720 down gives 359.
TEST(Controls, LeversAndStepsStopAtTheirEnds) {
  RunSteps({
      {0x080, 5000, 0x1011c, 0, 0},
      {0x080, 0, 0x1011c, 20000, 16383},
      {0x082, 8000, 0x1017f, 0xFFFFFFFF, 0},  // a negative value from the handler
      {0x06d, 30000, 0x10164, 0, 30000},
      {0x06d, 29950, 0x10164, 0, 30000},
      {0x06d, 0, 0x10165, 0, 0},
      {0x078, 2000, 0x10166, 0, 2000},
      {0x078, -2000, 0x10167, 0, -2000},
      {0x084, 0, 0x10062, 0, 0},
      {0x084, 4, 0x10063, 0, 4},
      {0x084, 4, 0x10062, 0, 3},
      {0x8001, 6, 0x102be, 0, 6},
      {0x02d, 359.5, 0x1007f, 0, 0.5},
      {0x02d, std::numeric_limits<double>::quiet_NaN(), 0x1007f, 0, 1},
      {0x036, 720, 0x10080, 0, 359},
  });
}

// ---------------------------------------------------------------------------
// Time

TEST(KeySwitch, StartSpringsBackToBothWhenNoLongerHeld) {
  Aircraft a;
  // Position 3 is BOTH, as the messages below say, and the event moves it on to 4, the held start
  // position.
  a.vars.Set(0x084, 3);
  a.avionics.KeyEvent(0x10063, 0);
  EXPECT_EQ(a.vars.Get(0x084), 4);
  // Tick takes elapsed seconds. After 0.3 s the hold is still on, a repeat then restarts it, and
  // the switch falls back only after 0.6 s without a repeat, so the hold time lies above 0.3 s and
  // at most 0.6 s.
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(0x084), 4) << "still within the hold time";
  a.avionics.KeyEvent(0x10063, 0);  // the held button repeats
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(0x084), 4) << "the repeat renewed the hold";
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(0x084), 3) << "released: back to BOTH";
  a.avionics.Tick(5);
  EXPECT_EQ(a.vars.Get(0x084), 3);
}

TEST(KeySwitch, OtherPositionsStayPut) {
  // Only position 4 springs back; no tick, however long, moves positions 0 to 3.
  for (double position : {0, 1, 2, 3}) {
    Aircraft a;
    a.vars.Set(0x084, position);
    a.avionics.Tick(10);
    EXPECT_EQ(a.vars.Get(0x084), position);
  }
}

TEST(KeySwitch, NoTimeOrBadTimeChangesNothing) {
  // Zero, negative, NaN and infinite elapsed times are all ignored, so even an infinite tick
  // leaves the held start at 4.
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Aircraft a;
    a.vars.Set(0x084, 3);
    a.avionics.KeyEvent(0x10063, 0);
    a.avionics.Tick(seconds);
    EXPECT_EQ(a.vars.Get(0x084), 4) << seconds;
  }
}

TEST(Primer, ARunningEngineBurnsThePrimedFuel) {
  Aircraft a;
  // Two strokes leave 2 in 0x8001. Sixty systems steps with 0x169 at 0 keep them, and one step
  // after 0x169 is set to 1 clears them.
  a.avionics.KeyEvent(0x102be, 0);
  a.avionics.KeyEvent(0x102be, 0);
  for (int i = 0; i < 60; ++i) a.systems.Step({});
  EXPECT_EQ(a.vars.Get(0x8001), 2) << "a stopped engine keeps it";
  a.vars.Set(0x169, 1);
  a.systems.Step({});
  EXPECT_EQ(a.vars.Get(0x8001), 0);
}

// ---------------------------------------------------------------------------
// Power

TEST(Power, SwitchesDecideWhetherTheAvionicsBusIsDark) {
  // The alternator's field is fed from the battery bus, so ALT alone powers
  // nothing; key 20 is the person's electrical failure, which the model
  // leaves as it is and obeys.
  const struct {
    // Per these rows, the avionics bus is lit only with battery and avionics switches on and key
    // 20 clear; the alternator switch never changes the result.
    double battery, alternator, avionics;
    bool electrical_failed, avionics_dark;
  } cases[] = {
      {0, 0, 0, false, true},  {0, 0, 1, false, true},  {1, 0, 0, false, true}, {1, 0, 1, false, false},
      {0, 1, 1, false, true},  {1, 1, 1, false, false}, {1, 1, 1, true, true},  {1, 0, 0, true, true},
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "BAT " << c.battery << " ALT " << c.alternator << " AVIONICS " << c.avionics
                                      << " key 20 " << c.electrical_failed);
    Aircraft a;
    a.vars.Set(0x16c, c.battery);
    a.vars.Set(0x16b, c.alternator);
    a.vars.Set(0x2e4, c.avionics);
    FailureSet failures;
    // Keys 9 and 14 are unrelated failures that must survive, and key 21 starts at the wrong
    // answer, so the test proves PowerFailures sets it both ways.
    failures.Set(9, true);  // a failed COM, set by the person
    failures.Set(14, true);
    failures.Set(20, c.electrical_failed);
    failures.Set(21, !c.avionics_dark);  // the opposite of what is due, to be corrected
    a.systems.PowerFailures(failures);
    EXPECT_EQ(failures.Active(21), c.avionics_dark);
    EXPECT_EQ(failures.Active(20), c.electrical_failed) << "key 20 is the person's";
    EXPECT_TRUE(failures.Active(9)) << "other keys are left as they were";
    EXPECT_TRUE(failures.Active(14));
    // The size counts the two untouched keys plus 20 and 21 when active, with the bools added as 0
    // or 1, so PowerFailures adds no other key.
    EXPECT_EQ(failures.keys().size(), 2u + c.electrical_failed + c.avionics_dark);
  }
}

// ---------------------------------------------------------------------------
// The model behind real gauges

TEST(WithGauges, ClickingTheCom1KnobRetunesTheDisplay) {
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  // The model shares the module's sink store, so what it writes is what the string element
  // displays.
  Avionics avionics(vars);
  auto* com = radios.As<StringElement>("RadioComNav1", {0});
  EXPECT_EQ(radios.Text(com), "122.80");
  radios.Click("RadioComNav1", 100, 120);  // right half of the MHz pair
  radios.Click("RadioComNav1", 240, 120);  // right half of the decimals pair
  // Clicks only record key events in the sink; replaying them through the model applies them, so
  // 122.80 after a whole-MHz up and a decimal up reads 123.82.
  for (auto [event, value] : radios.sink().key_events) EXPECT_TRUE(avionics.KeyEvent(event, value)) << Hex(event);
  EXPECT_EQ(radios.Text(com), "123.82");
}

TEST(WithGauges, AdfHundredsKnobAndTheModelAgree) {
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  Avionics avionics(vars);
  vars.Set(0x10, 0x0950);
  // From 950, the first click gives 150 and the second 250: the hundreds digit wraps past 9 to 1
  // while the lower digits stay. Events are cleared before each click, so only that click is
  // replayed.
  for (uint32_t expected : {0x0150u, 0x0250u}) {
    radios.sink().key_events.clear();
    radios.Click("RadioAdf", 261, 83);
    for (auto [event, value] : radios.sink().key_events) EXPECT_TRUE(avionics.KeyEvent(event, value));
    EXPECT_EQ(vars.Get(0x10), expected);
  }
}

TEST(WithGauges, ADarkBusCoversTheRadios) {
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  AircraftSystems aircraft(vars);
  auto instance = radios.NewInstance("RadioComNav1");
  // elements().at(1) is taken to be the state of element {0}, which the ASSERT checks before the
  // failure effect is read.
  const auto com_string = [&]() -> const ElementState& { return instance->elements().at(1); };
  const struct {
    double battery, avionics;
    FailureEffect effect;
  } cases[] = {{0, 1, FailureEffect::Covered}, {1, 0, FailureEffect::Covered}, {1, 1, FailureEffect::None}};
  for (auto c : cases) {
    vars.Set(0x16c, c.battery);
    vars.Set(0x2e4, c.avionics);
    FailureSet failures;
    // Each row recomputes the power failures from the switches and hands them to the update;
    // battery or avionics at 0 covers the string, and both at 1 leaves it uncovered.
    aircraft.PowerFailures(failures);
    radios.Update(*instance, failures);
    ASSERT_EQ(com_string().element, radios.ElementAt("RadioComNav1", {0}));
    EXPECT_EQ(com_string().failure, c.effect) << "battery " << c.battery << ", avionics " << c.avionics;
  }
}

// ---------------------------------------------------------------------------
// The generated reference

TEST(Docs, VariablesReferenceIsUpToDate) {
  // VANTOR_SOURCE_DIR and VANTOR_MODULE_DIR come from the build, and the file is read in binary,
  // so it must match the generated text byte for byte.
  const std::filesystem::path doc = std::filesystem::path(VANTOR_SOURCE_DIR) / "docs" / "variables.md";
  std::ifstream in(doc, std::ios::binary);
  std::stringstream committed;
  committed << in.rdbuf();
  const std::string expected = CatalogueMarkdown();
  if (committed.str() == expected) return;
  // The fresh copy goes beside the module directory's parent, so the test never overwrites the
  // committed file; the failure message gives the copy command.
  const std::filesystem::path fresh = std::filesystem::path(VANTOR_MODULE_DIR).parent_path() / "variables.md";
  std::ofstream(fresh, std::ios::binary) << expected;
  ADD_FAILURE() << doc << " differs from the catalogue. The expected file is written to " << fresh
                << "; copy it over:\n  cp " << fresh << " " << doc;
}

}  // namespace
}  // namespace vantor::test
