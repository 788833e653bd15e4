// The avionics model that answers the gauges' key events: what each event
// does to a parked aircraft, radio bands and digit wheels, what time does,
// which buses are dark, and the model behind real gauges.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "aircraft/systems.h"
#include "model/avionics.h"
#include "model/catalogue.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

// Turns a variable id into its catalogue name for failure messages, and falls back to the hex id
// when FindVariable has no entry, so a message never dereferences a null entry.
std::string NameOf(uint32_t var) {
  const VariableInfo* info = FindVariable(var);
  return info ? std::string(info->name) : HexId(var);
}

// A parked aircraft with the avionics model on top of it.
struct Aircraft {
  // Declared first, so the store is built before the two members below that are given a reference
  // to it.
  VariableStore vars;
  Avionics avionics{vars};
  AircraftSystems systems{vars};
  // PrepareVariables fills the store with each catalogued variable's form and starting value. It
  // runs in the constructor body, so only after avionics and systems are built, and every test
  // below starts from those parked values.
  Aircraft() { PrepareVariables(vars); }
  // Reads a packed-digit variable as the 32-bit integer its stored double carries, the same
  // IntegerBitsOf view the failure messages print in hex.
  uint32_t Bcd(uint32_t var) const { return static_cast<uint32_t>(IntegerBitsOf(vars.Get(var))); }
};

// ---------------------------------------------------------------------------
// Key events: what each one does to a parked aircraft

using Values = std::vector<std::pair<uint32_t, double>>;

// One row of the key-event table: the event, the parameter handed to KeyEvent, values preset over
// the parked aircraft, and every variable the event is expected to change with its new value.
struct EventCase {
  uint32_t event;
  // Passed as KeyEvent's second argument: zero for toggles and steps, the lever position for the
  // lever events, and the packed frequency for kAdfSet.
  uint32_t value;
  Values start;  // on top of the parked aircraft
  Values after;  // the first is the variable the catalogue's effect names
};

// Each row runs on a fresh Aircraft. kApMaster and kApHdgHold appear twice, once engaging and once
// disengaging. The radio rows start from the parked frequencies: COM1 parks as 0x2280, shown as
// 122.80, so MHz down gives 0x2180 and 25 kHz up gives 0x2282. Any variable an event changes must
// appear in its row, or the first test fails.
const EventCase kEventCases[] = {
    // Switches
    {keyevent::kStrobeLightsToggle, 0, {}, {{tokenvar::kStrobeLights, 1}}},
    {keyevent::kCarbHeatToggle, 0, {}, {{tokenvar::kCarbHeat, 1}}},
    {keyevent::kPanelLightsToggle, 0, {}, {{tokenvar::kPanelLights, 1}}},
    {keyevent::kLandingLightsToggle, 0, {}, {{tokenvar::kLandingLights, 1}}},
    {keyevent::kPitotHeatToggle, 0, {}, {{tokenvar::kPitotHeat, 1}}},
    {keyevent::kFuelPumpToggle, 0, {}, {{tokenvar::kFuelPump, 1}}},
    {keyevent::kBeaconLightsToggle, 0, {}, {{tokenvar::kBeaconLights, 1}}},
    {keyevent::kBatteryToggle, 0, {}, {{tokenvar::kBatterySwitch, 1}}},
    {keyevent::kAlternatorToggle, 0, {}, {{tokenvar::kAlternatorSwitch, 1}}},
    {keyevent::kAvionicsMasterToggle, 0, {{tokenvar::kAvionicsMaster, 1}}, {{tokenvar::kAvionicsMaster, 0}}},
    {keyevent::kGpsNavToggle, 0, {}, {{tokenvar::kGpsDrivesNav, 1}}},
    {keyevent::kNavLightsToggle, 0, {}, {{tokenvar::kNavLights, 1}}},
    {keyevent::kAudioCom1Toggle, 0, {}, {{tokenvar::kAudioCom1, 0}}},  // COM1 audio starts on
    {keyevent::kAudioCom2Toggle, 0, {}, {{tokenvar::kAudioCom2, 1}}},
    {keyevent::kAudioNav1Toggle, 0, {}, {{tokenvar::kAudioNav1, 1}}},
    {keyevent::kAudioNav2Toggle, 0, {}, {{tokenvar::kAudioNav2, 1}}},
    {keyevent::kAudioDmeToggle, 0, {}, {{tokenvar::kAudioDme, 1}}},
    {keyevent::kAudioAdfToggle, 0, {}, {{tokenvar::kAudioAdf, 1}}},
    {keyevent::kAudioMarkerToggle, 0, {{tokenvar::kAudioMarker, 1}}, {{tokenvar::kAudioMarker, 0}}},
    // Fuel selector, levers, primer, key
    {keyevent::kFuelSelectorLeft, 0, {}, {{tokenvar::kFuelSelector, 0}}},
    {keyevent::kFuelSelectorBoth, 0, {{tokenvar::kFuelSelector, 3}}, {{tokenvar::kFuelSelector, 1}}},
    {keyevent::kFuelSelectorRight, 0, {}, {{tokenvar::kFuelSelector, 3}}},
    {keyevent::kThrottleLeverSet, 8000, {}, {{tokenvar::kThrottleLever, 8000}}},
    {keyevent::kPropellerLeverSet, 264, {}, {{tokenvar::kPropellerLever, 264}}},
    {keyevent::kMixtureLeverSet, 16383, {}, {{tokenvar::kMixtureLever, 16383}}},
    {keyevent::kPrimer, 0, {}, {{tokenvar::kEnginePrimerStrokes, 1}}},
    {keyevent::kKeySwitchLeft, 0, {{tokenvar::kKeySwitch, 3}}, {{tokenvar::kKeySwitch, 2}}},
    {keyevent::kKeySwitchRight, 0, {{tokenvar::kKeySwitch, 2}}, {{tokenvar::kKeySwitch, 3}}},
    // Knobs that turn through north; the HSI's copies follow
    {keyevent::kNav1ObsDown, 0, {}, {{tokenvar::kNav1Obs, 359}, {tokenvar::kHsiCourse, 359}}},
    {keyevent::kNav1ObsUp, 0, {{tokenvar::kNav1Obs, 10}}, {{tokenvar::kNav1Obs, 11}, {tokenvar::kHsiCourse, 11}}},
    {keyevent::kHeadingBugDown, 0, {}, {{tokenvar::kAutopilotHeadingBug, 359}, {tokenvar::kHsiHeadingBug, 359}}},
    {keyevent::kHeadingBugUp, 0, {{tokenvar::kAutopilotHeadingBug, 359}}, {{tokenvar::kAutopilotHeadingBug, 0}, {tokenvar::kHsiHeadingBug, 0}}},
    {keyevent::kNav2ObsDown, 0, {}, {{tokenvar::kNav2Obs, 359}}},
    {keyevent::kNav2ObsUp, 0, {{tokenvar::kNav2Obs, 359}}, {{tokenvar::kNav2Obs, 0}}},
    // Radios, from 122.80, 121.90, 110.30 and 114.50
    {keyevent::kCom1MhzDown, 0, {}, {{tokenvar::kCom1ActiveFrequency, 0x2180}}},
    {keyevent::kCom1MhzUp, 0, {}, {{tokenvar::kCom1ActiveFrequency, 0x2380}}},
    {keyevent::kCom1KhzDown, 0, {}, {{tokenvar::kCom1ActiveFrequency, 0x2277}}},
    {keyevent::kCom1KhzUp, 0, {}, {{tokenvar::kCom1ActiveFrequency, 0x2282}}},
    {keyevent::kCom2MhzDown, 0, {}, {{tokenvar::kCom2ActiveFrequency, 0x2090}}},
    {keyevent::kCom2MhzUp, 0, {}, {{tokenvar::kCom2ActiveFrequency, 0x2290}}},
    {keyevent::kCom2KhzDown, 0, {}, {{tokenvar::kCom2ActiveFrequency, 0x2187}}},
    {keyevent::kCom2KhzUp, 0, {}, {{tokenvar::kCom2ActiveFrequency, 0x2192}}},
    {keyevent::kNav1MhzDown, 0, {}, {{tokenvar::kNav1ActiveFrequency, 0x0930}}},
    {keyevent::kNav1MhzUp, 0, {}, {{tokenvar::kNav1ActiveFrequency, 0x1130}}},
    {keyevent::kNav1KhzDown, 0, {}, {{tokenvar::kNav1ActiveFrequency, 0x1025}}},
    {keyevent::kNav1KhzUp, 0, {}, {{tokenvar::kNav1ActiveFrequency, 0x1035}}},
    {keyevent::kNav2MhzDown, 0, {}, {{tokenvar::kNav2ActiveFrequency, 0x1350}}},
    {keyevent::kNav2MhzUp, 0, {}, {{tokenvar::kNav2ActiveFrequency, 0x1550}}},
    {keyevent::kNav2KhzDown, 0, {}, {{tokenvar::kNav2ActiveFrequency, 0x1445}}},
    {keyevent::kNav2KhzUp, 0, {}, {{tokenvar::kNav2ActiveFrequency, 0x1455}}},
    // Transponder 1200, ADF 350
    {keyevent::kTransponderThousandsUp, 0, {}, {{tokenvar::kTransponderCode, 0x2200}}},
    {keyevent::kTransponderHundredsUp, 0, {}, {{tokenvar::kTransponderCode, 0x1300}}},
    {keyevent::kTransponderTensUp, 0, {}, {{tokenvar::kTransponderCode, 0x1210}}},
    {keyevent::kTransponderUnitsUp, 0, {}, {{tokenvar::kTransponderCode, 0x1201}}},
    {keyevent::kAdfTensUp, 0, {}, {{tokenvar::kAdfFrequency, 0x0360}}},
    {keyevent::kAdfUnitsUp, 0, {}, {{tokenvar::kAdfFrequency, 0x0351}}},
    {keyevent::kAdfSet, 0x0450, {}, {{tokenvar::kAdfFrequency, 0x0450}}},
    // Autopilot
    {keyevent::kApMaster, 0, {}, {{tokenvar::kAutopilotMaster, 1}}},
    {keyevent::kApMaster, 0, {{tokenvar::kAutopilotMaster, 1}, {tokenvar::kAutopilotHeadingHold, 1}, {tokenvar::kAutopilotNavHold, 1}, {tokenvar::kAutopilotAltitudeHold, 1}}, {{tokenvar::kAutopilotMaster, 0}, {tokenvar::kAutopilotHeadingHold, 0}, {tokenvar::kAutopilotNavHold, 0}, {tokenvar::kAutopilotAltitudeHold, 0}}},
    {keyevent::kApHdgHold, 0, {}, {{tokenvar::kAutopilotHeadingHold, 1}, {tokenvar::kAutopilotMaster, 1}}},
    {keyevent::kApHdgHold, 0, {{tokenvar::kAutopilotMaster, 1}, {tokenvar::kAutopilotHeadingHold, 1}, {tokenvar::kAutopilotNavHold, 1}}, {{tokenvar::kAutopilotHeadingHold, 0}}},  // NAV and the master stay
    {keyevent::kApNavHold, 0, {{tokenvar::kAutopilotMaster, 1}, {tokenvar::kAutopilotApproachHold, 1}}, {{tokenvar::kAutopilotNavHold, 1}, {tokenvar::kAutopilotApproachHold, 0}}},
    {keyevent::kApAprHold, 0, {{tokenvar::kAutopilotMaster, 1}, {tokenvar::kAutopilotNavHold, 1}, {tokenvar::kAutopilotHeadingHold, 1}}, {{tokenvar::kAutopilotApproachHold, 1}, {tokenvar::kAutopilotNavHold, 0}}},  // HDG stays
    {keyevent::kApBcHold, 0, {{tokenvar::kAutopilotApproachHold, 1}}, {{tokenvar::kAutopilotBackCourseHold, 1}, {tokenvar::kAutopilotApproachHold, 0}, {tokenvar::kAutopilotMaster, 1}}},
    {keyevent::kApAltHold, 0, {}, {{tokenvar::kAutopilotAltitudeHold, 1}, {tokenvar::kAutopilotMaster, 1}}},
    {keyevent::kApAltitudeUp, 0, {}, {{tokenvar::kAutopilotSelectedAltitude, 3100}}},
    {keyevent::kApAltitudeDown, 0, {}, {{tokenvar::kAutopilotSelectedAltitude, 2900}}},
    {keyevent::kApVerticalSpeedUp, 0, {}, {{tokenvar::kAutopilotSelectedVerticalSpeed, 100}}},
    {keyevent::kApVerticalSpeedDown, 0, {}, {{tokenvar::kAutopilotSelectedVerticalSpeed, -100}}},
};

// Snapshots the whole store after the presets, overlays the row's expected values, fires the
// event, then compares every variable. A side effect the row does not list therefore fails here,
// not only a wrong value on a listed one.
TEST(KeyEvents, EachDoesWhatItsCatalogueEntrySaysAndNothingElse) {
  for (const EventCase& c : kEventCases) {
    // ASSERT rather than EXPECT, because info is dereferenced for the trace and the effect check
    // below.
    const KeyEventInfo* info = FindKeyEvent(c.event);
    ASSERT_NE(info, nullptr) << HexId(c.event) << " is not catalogued";
    // The event name goes into every failure of this iteration, which tells apart the two
    // kApMaster rows and the two kApHdgHold rows.
    SCOPED_TRACE(std::string(info->name));
    Aircraft a;
    // Set after PrepareVariables, so the presets replace the parked values they name.
    for (auto [var, value] : c.start) a.vars.Set(var, value);
    // Taken after the presets, so a variable the row presets but does not list must keep its
    // preset value.
    std::map<uint32_t, double> expected = a.vars.values();
    for (auto [var, value] : c.after) expected[var] = value;

    // KeyEvent returns true for an event the model handles; the unknown-event test expects false.
    EXPECT_TRUE(a.avionics.KeyEvent(c.event, c.value));

    // The catalogue's effect text must contain the first listed variable's catalogue name. This is
    // a substring search, so the name may sit anywhere in the text.
    EXPECT_NE(info->effect.find(NameOf(c.after.front().first)), std::string_view::npos)
        << "the effect \"" << info->effect << "\" does not name " << NameOf(c.after.front().first);
    // expected is read with operator[], which inserts a zero entry for any variable the store
    // holds and expected lacks. Such a variable therefore passes here only if its value is zero.
    // Values print as hex bits so packed digits read as 0x2280 rather than a decimal double.
    for (auto [var, value] : a.vars.values())
      EXPECT_EQ(value, expected[var]) << NameOf(var) << " (" << HexId(static_cast<uint32_t>(IntegerBitsOf(value)))
                                      << ", expected " << HexId(static_cast<uint32_t>(IntegerBitsOf(expected[var]))) << ")";
    // Compares the number of entries in the store with the number in expected after the loop
    // above.
    EXPECT_EQ(a.vars.values().size(), expected.size()) << "a variable appeared from nowhere";
  }
}

// Every catalogued event needs at least one row. A row whose event is not catalogued is caught by
// the ASSERT in the first test instead.
TEST(KeyEvents, EveryCataloguedEventHasACase) {
  std::set<uint32_t> covered;
  for (const EventCase& c : kEventCases) covered.insert(c.event);
  for (const KeyEventInfo& k : KeyEventCatalogue()) EXPECT_TRUE(covered.count(k.id)) << k.name;
}

// The catalogue tells what changes each variable from these lists, so
// every change a case sees must be listed, and nothing listed may be an
// event the model refuses.
TEST(KeyEvents, EveryChangeIsListedUnderTheVariableItChanges) {
  // First half: for every variable a row changes, KeyEventsChanging for that variable must include
  // the row's event.
  for (const EventCase& c : kEventCases) {
    for (const auto& [var, value] : c.after) {
      const std::vector<uint32_t> events = KeyEventsChanging(var);
      EXPECT_NE(std::find(events.begin(), events.end(), c.event), events.end())
          << HexId(c.event) << " changes " << NameOf(var) << " but is not listed";
    }
  }
  // Second half: every event listed under any variable must be accepted with parameter 0 by a
  // fresh aircraft, so no event the model refuses can be listed.
  for (const VariableInfo& v : VariableCatalogue()) {
    for (uint32_t event : KeyEventsChanging(v.id)) {
      Aircraft a;
      EXPECT_TRUE(a.avionics.KeyEvent(event, 0)) << HexId(event) << " listed under " << v.name;
    }
  }
}

// The vectors are compared element by element, so each listing must match in content and in
// exactly this order. kEngineRpm lists nothing because only the systems model moves it.
TEST(KeyEvents, ListedUnderEachVariableInIdOrder) {
  const struct {
    uint32_t var;
    std::vector<uint32_t> events;
  } cases[] = {
      {tokenvar::kBatterySwitch, {keyevent::kBatteryToggle}},
      {tokenvar::kHsiCourse, {keyevent::kNav1ObsDown, keyevent::kNav1ObsUp}},  // follows the course knob
      {tokenvar::kAdfFrequency, {keyevent::kAdfTensUp, keyevent::kAdfUnitsUp, keyevent::kAdfSet}},
      {tokenvar::kAutopilotHeadingHold, {keyevent::kApMaster, keyevent::kApHdgHold}},
      {tokenvar::kAutopilotNavHold,  // the other lateral modes drop it
       {keyevent::kApMaster, keyevent::kApAprHold, keyevent::kApBcHold, keyevent::kApNavHold}},
      {tokenvar::kAutopilotMaster,  // every mode engages it
       {keyevent::kApMaster, keyevent::kApAprHold, keyevent::kApBcHold, keyevent::kApNavHold, keyevent::kApHdgHold,
        keyevent::kApAltHold}},
      {tokenvar::kEngineRpm, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(KeyEventsChanging(c.var), c.events) << NameOf(c.var);
}

// Each candidate runs on its own parked aircraft with a nonzero parameter. The model must return
// false and leave the store exactly equal to the snapshot. 0x10387 lies just below the second
// COM's last knob, per the catalogue test.
TEST(KeyEvents, UnknownEventsAreRefusedAndChangeNothing) {
  // Window ids and events of other aircraft are not the model's business.
  for (uint32_t event : {0u, 0x10387u, 0x20u, 0x10000u, 0xFFFFFFFFu}) {
    Aircraft a;
    const auto before = a.vars.values();
    EXPECT_FALSE(a.avionics.KeyEvent(event, 0x1234)) << HexId(event);
    EXPECT_EQ(a.vars.values(), before) << HexId(event);
  }
}

// ---------------------------------------------------------------------------
// Radio bands, digit wheels and limits

struct StepCase {
  // The one variable the step case presets and then checks.
  uint32_t var;
  double start;
  uint32_t event;
  // The parameter passed to KeyEvent; nonzero only for the set events.
  uint32_t value;
  double after;
};

// Unlike the table test, each case presets and checks just one variable and ignores KeyEvent's
// return value. Side effects on other variables are not examined here.
void RunSteps(const std::vector<StepCase>& cases) {
  for (const StepCase& c : cases) {
    Aircraft a;
    a.vars.Set(c.var, c.start);
    a.avionics.KeyEvent(c.event, c.value);
    // The start value prints both as a double and as its integer bits in hex, and the result only
    // in hex, so a wrong packed digit is visible at once.
    EXPECT_EQ(a.vars.Get(c.var), c.after) << FindKeyEvent(c.event)->name << " from " << c.start << " ("
                                          << HexId(static_cast<uint32_t>(IntegerBitsOf(c.start))) << ") gave "
                                          << HexId(static_cast<uint32_t>(IntegerBitsOf(a.vars.Get(c.var))));
  }
}

// Frequencies are four packed digits with the leading 1 dropped, so 0x3695 is 136.95. MHz steps
// wrap within the band and keep the decimals, and decimal steps wrap within the MHz without
// carrying into it.
TEST(Radios, BandEdgesWrapAndDecimalsNeverCarry) {
  // Worked through: 136.95 up wraps to 118.95. From the off-grid 0x2213, up goes to the next
  // channel .15 and down to .12. 0x12280 loses its fifth digit and then steps to 123.80. A
  // non-decimal MHz nibble in 0xA000 jumps to 118.00 going up or 136.00 going down, and a NAV
  // 109.50 put in the COM steps into the band as 118.50.
  RunSteps({
      {tokenvar::kCom1ActiveFrequency, 0x3695, keyevent::kCom1MhzUp, 0, 0x1895},  // 136.95 up: 118.95
      {tokenvar::kCom1ActiveFrequency, 0x1800, keyevent::kCom1MhzDown, 0, 0x3600},  // 118.00 down: 136.00
      {tokenvar::kCom1ActiveFrequency, 0x3597, keyevent::kCom1MhzUp, 0, 0x3697},  // 135.97 up: 136.97, the top of the band
      {tokenvar::kCom2ActiveFrequency, 0x2297, keyevent::kCom2KhzUp, 0, 0x2200},  // 122.97 up: 122.00, not 123.00
      {tokenvar::kCom2ActiveFrequency, 0x2200, keyevent::kCom2KhzDown, 0, 0x2297},  // 122.00 down: 122.97, not 121.97
      {tokenvar::kCom1ActiveFrequency, 0x2202, keyevent::kCom1KhzUp, 0, 0x2205},  // 25 kHz channels: .02 .05 .07 .10
      {tokenvar::kCom1ActiveFrequency, 0x2205, keyevent::kCom1KhzUp, 0, 0x2207},
      {tokenvar::kCom1ActiveFrequency, 0x2207, keyevent::kCom1KhzUp, 0, 0x2210},
      {tokenvar::kCom1ActiveFrequency, 0x2210, keyevent::kCom1KhzDown, 0, 0x2207},
      {tokenvar::kCom1ActiveFrequency, 0x2213, keyevent::kCom1KhzUp, 0, 0x2215},  // off the channel grid: the next channel up
      {tokenvar::kCom1ActiveFrequency, 0x2213, keyevent::kCom1KhzDown, 0, 0x2212},  // and down
      {tokenvar::kNav2ActiveFrequency, 0x1795, keyevent::kNav2MhzUp, 0, 0x0895},  // 117.95 up: 108.95
      {tokenvar::kNav1ActiveFrequency, 0x0850, keyevent::kNav1MhzDown, 0, 0x1750},  // 108.50 down: 117.50
      {tokenvar::kNav1ActiveFrequency, 0x1095, keyevent::kNav1KhzUp, 0, 0x1000},  // 110.95 up: 110.00
      {tokenvar::kNav2ActiveFrequency, 0x1000, keyevent::kNav2KhzDown, 0, 0x1095},  // 110.00 down: 110.95
      {tokenvar::kNav1ActiveFrequency, 0x1007, keyevent::kNav1KhzUp, 0, 0x1010},  // 50 kHz channels, joined from off the grid
      {tokenvar::kNav1ActiveFrequency, 0x1007, keyevent::kNav1KhzDown, 0, 0x1005},
      {tokenvar::kCom1ActiveFrequency, 0x12280, keyevent::kCom1MhzUp, 0, 0x2380},  // bits above the four digits are dropped
      {tokenvar::kCom1ActiveFrequency, 0xA000, keyevent::kCom1MhzUp, 0, 0x1800},   // no valid MHz: up starts the band
      {tokenvar::kCom1ActiveFrequency, 0xA000, keyevent::kCom1MhzDown, 0, 0x3600},   // and down ends it
      {tokenvar::kCom1ActiveFrequency, 0x0950, keyevent::kCom1MhzUp, 0, 0x1850},   // a NAV frequency in the COM: into the band
      {tokenvar::kCom1ActiveFrequency, 0x22A0, keyevent::kCom1KhzUp, 0, 0x2200},   // no valid decimals: the first channel
      {tokenvar::kCom1ActiveFrequency, 0x22A0, keyevent::kCom1KhzDown, 0, 0x2297},   // or the last
  });
}

// Each transponder digit wraps 7 to 0 and each ADF digit 9 to 0, touching no other digit, so
// 0x1277 units up is 0x1270.
TEST(Radios, TransponderDigitsRunZeroToSevenAndAdfDigitsZeroToNine) {
  // A thousands digit of 8, which no transponder shows, steps to 0. kAdfSet takes any four-digit
  // BCD value as given, up to 0x1799 here. It leaves the frequency at 0x0350 for a non-decimal
  // nibble (0x0A50) or a fifth digit (0x10350).
  RunSteps({
      {tokenvar::kTransponderCode, 0x7777, keyevent::kTransponderThousandsUp, 0, 0x0777},
      {tokenvar::kTransponderCode, 0x7777, keyevent::kTransponderHundredsUp, 0, 0x7077},
      {tokenvar::kTransponderCode, 0x7777, keyevent::kTransponderTensUp, 0, 0x7707},
      {tokenvar::kTransponderCode, 0x7777, keyevent::kTransponderUnitsUp, 0, 0x7770},
      {tokenvar::kTransponderCode, 0x1277, keyevent::kTransponderUnitsUp, 0, 0x1270},  // no carry into the tens
      {tokenvar::kTransponderCode, 0x8000, keyevent::kTransponderThousandsUp, 0, 0x0000},  // a digit no transponder shows
      {tokenvar::kAdfFrequency, 0x0399, keyevent::kAdfUnitsUp, 0, 0x0390},
      {tokenvar::kAdfFrequency, 0x0399, keyevent::kAdfTensUp, 0, 0x0309},
      {tokenvar::kAdfFrequency, 0x0350, keyevent::kAdfSet, 0x0950, 0x0950},
      {tokenvar::kAdfFrequency, 0x0350, keyevent::kAdfSet, 0x1799, 0x1799},
      {tokenvar::kAdfFrequency, 0x0350, keyevent::kAdfSet, 0x0A50, 0x0350},   // not BCD: refused
      {tokenvar::kAdfFrequency, 0x0350, keyevent::kAdfSet, 0x10350, 0x0350},  // more than four digits: refused
  });
}

// Levers clamp to 0..16383. The autopilot altitude moves in 100s and clamps at 0 and 30000, so
// 29950 up gives 30000, not 30050. Vertical speed stops at ±2000, the key switch at 0 and 4, and
// primer strokes at 6.
TEST(Controls, LeversAndStepsStopAtTheirEnds) {
  // The OBS wraps modulo 360 after the step: 359.5 up gives 0.5, 720 down gives 359, and a NaN
  // course comes out as 1, the same result as stepping up from 0.
  RunSteps({
      {tokenvar::kThrottleLever, 5000, keyevent::kThrottleLeverSet, 0, 0},
      {tokenvar::kThrottleLever, 0, keyevent::kThrottleLeverSet, 20000, 16383},
      {tokenvar::kMixtureLever, 8000, keyevent::kMixtureLeverSet, 0xFFFFFFFF, 0},  // a negative value from the handler
      {tokenvar::kAutopilotSelectedAltitude, 30000, keyevent::kApAltitudeUp, 0, 30000},
      {tokenvar::kAutopilotSelectedAltitude, 29950, keyevent::kApAltitudeUp, 0, 30000},
      {tokenvar::kAutopilotSelectedAltitude, 0, keyevent::kApAltitudeDown, 0, 0},
      {tokenvar::kAutopilotSelectedVerticalSpeed, 2000, keyevent::kApVerticalSpeedUp, 0, 2000},
      {tokenvar::kAutopilotSelectedVerticalSpeed, -2000, keyevent::kApVerticalSpeedDown, 0, -2000},
      {tokenvar::kKeySwitch, 0, keyevent::kKeySwitchLeft, 0, 0},
      {tokenvar::kKeySwitch, 4, keyevent::kKeySwitchRight, 0, 4},
      {tokenvar::kKeySwitch, 4, keyevent::kKeySwitchLeft, 0, 3},
      {tokenvar::kEnginePrimerStrokes, 6, keyevent::kPrimer, 0, 6},
      {tokenvar::kNav1Obs, 359.5, keyevent::kNav1ObsUp, 0, 0.5},
      {tokenvar::kNav1Obs, std::numeric_limits<double>::quiet_NaN(), keyevent::kNav1ObsUp, 0, 1},
      {tokenvar::kNav2Obs, 720, keyevent::kNav2ObsDown, 0, 359},
  });
}

// ---------------------------------------------------------------------------
// Time

TEST(KeySwitch, StartSpringsBackToBothWhenNoLongerHeld) {
  // START is position 4 and BOTH is 3; the model only holds START while right-key events keep
  // arriving.
  Aircraft a;
  a.vars.Set(tokenvar::kKeySwitch, 3);
  a.avionics.KeyEvent(keyevent::kKeySwitchRight, 0);
  EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 4);
  // 0.3 s after the press is still inside the hold time.
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 4) << "still within the hold time";
  // The repeat restarts the hold, so the next check measures from here, not from the first press.
  a.avionics.KeyEvent(keyevent::kKeySwitchRight, 0);  // the held button repeats
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 4) << "the repeat renewed the hold";
  // 0.6 s after the repeat START is released. The hold time therefore lies above 0.3 s and at most
  // 0.6 s after the last press.
  a.avionics.Tick(0.3);
  EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 3) << "released: back to BOTH";
  // Once back at BOTH, further time changes nothing.
  a.avionics.Tick(5);
  EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 3);
}

TEST(KeySwitch, OtherPositionsStayPut) {
  // Only START springs back; positions 0 to 3 stay put even after 10 s of ticks.
  for (double position : {0, 1, 2, 3}) {
    Aircraft a;
    a.vars.Set(tokenvar::kKeySwitch, position);
    a.avionics.Tick(10);
    EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), position);
  }
}

TEST(KeySwitch, NoTimeOrBadTimeChangesNothing) {
  // Zero, negative, NaN and infinite intervals all leave START held; even an infinite tick does
  // not count as the hold expiring.
  for (double seconds : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
    Aircraft a;
    a.vars.Set(tokenvar::kKeySwitch, 3);
    a.avionics.KeyEvent(keyevent::kKeySwitchRight, 0);
    a.avionics.Tick(seconds);
    EXPECT_EQ(a.vars.Get(tokenvar::kKeySwitch), 4) << seconds;
  }
}

// The primer only adds strokes; the systems model's Step is what burns them.
TEST(Primer, ARunningEngineBurnsThePrimedFuel) {
  Aircraft a;
  a.avionics.KeyEvent(keyevent::kPrimer, 0);
  a.avionics.KeyEvent(keyevent::kPrimer, 0);
  // Sixty steps with a default-constructed input on a stopped engine leave both strokes in place.
  for (int i = 0; i < 60; ++i) a.systems.Step({});
  EXPECT_EQ(a.vars.Get(tokenvar::kEnginePrimerStrokes), 2) << "a stopped engine keeps it";
  // With combustion set, a single step clears the strokes to 0.
  a.vars.Set(tokenvar::kEngineCombustion, 1);
  a.systems.Step({});
  EXPECT_EQ(a.vars.Get(tokenvar::kEnginePrimerStrokes), 0);
}

// ---------------------------------------------------------------------------
// Power

TEST(Power, SwitchesDecideWhetherTheAvionicsBusIsDark) {
  // The alternator's field is fed from the battery bus, so ALT alone powers
  // nothing; key 20 is the person's electrical failure, which the model
  // leaves as it is and obeys.
  const struct {
    double battery, alternator, avionics;
    // electrical_failed presets failure key 20, which the model obeys but never changes;
    // avionics_dark is the bus key PowerFailures must leave behind.
    bool electrical_failed, avionics_dark;
  } cases[] = {
      {0, 0, 0, false, true},  {0, 0, 1, false, true},  {1, 0, 0, false, true}, {1, 0, 1, false, false},
      {0, 1, 1, false, true},  {1, 1, 1, false, false}, {1, 1, 1, true, true},  {1, 0, 0, true, true},
  };
  // Per the cases, the bus is lit only with BAT and AVIONICS on and key 20 clear; ALT with
  // AVIONICS but no battery stays dark.
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "BAT " << c.battery << " ALT " << c.alternator << " AVIONICS " << c.avionics
                                      << " key 20 " << c.electrical_failed);
    Aircraft a;
    a.vars.Set(tokenvar::kBatterySwitch, c.battery);
    a.vars.Set(tokenvar::kAlternatorSwitch, c.alternator);
    a.vars.Set(tokenvar::kAvionicsMaster, c.avionics);
    // Two unrelated keys are set to show PowerFailures leaves keys outside its own alone.
    FailureSet failures;
    failures.Set(failurekey::kComRadios, true);  // a failed COM, set by the person
    failures.Set(failurekey::kNav1Receiver, true);
    failures.Set(failurekey::kElectrical, c.electrical_failed);
    // Preset to the opposite of the expected result, so every case checks that the call both sets
    // and clears the bus key.
    failures.Set(failurekey::kAvionicsBus, !c.avionics_dark);  // the opposite of what is due, to be corrected
    a.systems.PowerFailures(failures);
    EXPECT_EQ(failures.Active(failurekey::kAvionicsBus), c.avionics_dark);
    EXPECT_EQ(failures.Active(failurekey::kElectrical), c.electrical_failed) << "key 20 is the person's";
    EXPECT_TRUE(failures.Active(failurekey::kComRadios)) << "other keys are left as they were";
    EXPECT_TRUE(failures.Active(failurekey::kNav1Receiver));
    // Two unrelated keys, plus key 20 if set, plus the bus key if dark: {1,1,1,true,true} gives 4.
    EXPECT_EQ(failures.keys().size(), 2u + c.electrical_failed + c.avionics_dark);
  }
}

// Only the battery and avionics switches vary; the alternator stays at its parked value.
TEST(Power, ListsExactlyTheFailureKeysItMoves) {
  // Every catalogued key, from a set without it and from one with it, under
  // every position of the switches that matter.
  std::set<uint32_t> moved;
  for (double battery : {0, 1})
    for (double avionics : {0, 1}) {
      Aircraft a;
      a.vars.Set(tokenvar::kBatterySwitch, battery);
      a.vars.Set(tokenvar::kAvionicsMaster, avionics);
      FailureSet none, all;
      for (const FailureKeyInfo& f : FailureKeyCatalogue()) all.Set(f.key, true);
      // A key counts as moved if PowerFailures sets it in the empty set or clears it in the full
      // one, under any of the four switch positions.
      a.systems.PowerFailures(none);
      a.systems.PowerFailures(all);
      for (const FailureKeyInfo& f : FailureKeyCatalogue())
        if (none.Active(f.key) || !all.Active(f.key)) moved.insert(f.key);
    }
  const std::span<const uint32_t> listed = AircraftSystems::PowerFailureKeys();
  // Compared as sets, so the order of the listed keys and any repeats in the list do not matter.
  EXPECT_EQ(std::set<uint32_t>(listed.begin(), listed.end()), moved);
}

// ---------------------------------------------------------------------------
// The model behind real gauges

TEST(WithGauges, ClickingTheCom1KnobRetunesTheDisplay) {
  // The module's gauges read the sink's store, so the Avionics below must be built on that same
  // store for its changes to reach the displayed string.
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  Avionics avionics(vars);
  auto* com = radios.As<StringElement>("RadioComNav1", {0});
  EXPECT_EQ(radios.Text(com), "122.80");
  radios.Click("RadioComNav1", 100, 120);  // right half of the MHz pair
  radios.Click("RadioComNav1", 240, 120);  // right half of the decimals pair
  for (auto [event, value] : radios.sink().key_events) EXPECT_TRUE(avionics.KeyEvent(event, value)) << HexId(event);
  // MHz up turns 122 into 123, and the 25 kHz step turns .80 into .82, giving 123.82.
  EXPECT_EQ(radios.Text(com), "123.82");
}

TEST(WithGauges, AdfHundredsKnobAndTheModelAgree) {
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  Avionics avionics(vars);
  vars.Set(tokenvar::kAdfFrequency, 0x0950);
  // From 950 the first click gives 150 and the second 250. The knob reads the current frequency
  // and sends the whole new value, so each click depends on the model having applied the previous
  // one.
  for (uint32_t expected : {0x0150u, 0x0250u}) {
    // Cleared each round so only this click's events are replayed; replaying the first click's
    // event again would resend its whole frequency.
    radios.sink().key_events.clear();
    radios.Click("RadioAdf", 261, 83);
    for (auto [event, value] : radios.sink().key_events) EXPECT_TRUE(avionics.KeyEvent(event, value));
    EXPECT_EQ(vars.Get(tokenvar::kAdfFrequency), expected);
  }
}

TEST(WithGauges, ADarkBusCoversTheRadios) {
  TestModule radios("Radios");
  VariableStore& vars = radios.sink().vars;
  PrepareVariables(vars);
  AircraftSystems aircraft(vars);
  auto instance = radios.NewInstance("RadioComNav1");
  // Reads element state 1 afresh each time, because Update rewrites the instance's element states.
  const auto com_string = [&]() -> const ElementState& { return instance->elements().at(1); };
  const struct {
    double battery, avionics;
    FailureEffect effect;
  } cases[] = {{0, 1, FailureEffect::Covered}, {1, 0, FailureEffect::Covered}, {1, 1, FailureEffect::None}};
  for (auto c : cases) {
    vars.Set(tokenvar::kBatterySwitch, c.battery);
    vars.Set(tokenvar::kAvionicsMaster, c.avionics);
    FailureSet failures;
    // PowerFailures on an empty set leaves in it just the keys the switch positions call for,
    // which Update then applies to the gauge.
    aircraft.PowerFailures(failures);
    radios.Update(*instance, failures);
    // Checks that state 1 really belongs to the COM string at path {0} before its failure effect
    // is trusted.
    ASSERT_EQ(com_string().element, radios.ElementAt("RadioComNav1", {0}));
    EXPECT_EQ(com_string().failure, c.effect) << "battery " << c.battery << ", avionics " << c.avionics;
  }
}

}  // namespace
}  // namespace vantor::test
