// The FlightGear link against a property server run inside the test: every
// mapped variable read through the link, every key event's property writes,
// and a server that misbehaves.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <algorithm>
#include <sstream>
#include <thread>

#include "app/session.h"
#include "flightgear/link.h"
#include "flightgear/mapping.h"
#include "model/avionics.h"
#include "model/catalogue.h"
#include "support/property_server.h"
#include "support/test_host.h"
#include "viewer/state.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

using namespace std::chrono_literals;
using flightgear::Link;
using flightgear::LinkOptions;
using Properties = std::map<std::string, std::string>;

// Polls done every 2 ms until it holds or the wait runs out, returning false only when the
// deadline passed with done still false. The default 3 s bounds every wait in these tests that
// gives no wait of its own, so a link that never reaches a state fails the test instead of hanging
// it.
bool Eventually(const std::function<bool()>& done, std::chrono::milliseconds wait = 3s) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(2ms);
  }
  return true;
}

// Labels a variable for failure messages. Ids that FindVariable does not know fall back to HexId,
// so a message still names the variable by number.
std::string Name(uint32_t var) {
  const VariableInfo* v = FindVariable(var);
  return v ? std::string(v->name) : HexId(var);
}

// Options against the local property server with short intervals, so that connecting, losing the
// server and finding it again all fit inside Eventually's waits.
LinkOptions Fast(int port) {
  LinkOptions options;
  options.port = port;
  // 400 batches a second keeps NextBatches' three-batch wait to a few milliseconds.
  options.batches_per_second = 400;
  // The slow-server test relies on this value: 150 ms answers stay inside it, 1500 ms answers go
  // past it.
  options.answer_timeout = 1000ms;
  options.retry = 50ms;
  return options;
}

// The properties of a parked c172p, so that every row reads something.
const Properties kParked = {
  {"/controls/switches/master-bat", "false"},           {"/controls/switches/master-alt", "false"},
  {"/controls/switches/master-avionics", "false"},      {"/controls/switches/magnetos", "0"},
  {"/controls/switches/starter", "false"},              {"/controls/engines/engine/primer", "0"},
  {"/controls/engines/current-engine/throttle", "0"},   {"/controls/engines/current-engine/mixture", "0"},
  {"/controls/lighting/instruments-norm", "0"},         {"/controls/lighting/strobe", "false"},
  {"/controls/lighting/landing-lights", "false"},       {"/controls/lighting/beacon", "false"},
  {"/controls/lighting/nav-lights", "false"},           {"/controls/anti-ice/pitot-heat", "false"},
  {"/controls/anti-ice/engine/carb-heat", "false"},     {"/consumables/fuel/tank[0]/selected", "true"},
  {"/consumables/fuel/tank[1]/selected", "true"},       {"/instrumentation/comm[0]/frequencies/selected-mhz", "122.8"},
  {"/instrumentation/comm[1]/frequencies/selected-mhz", "121.5"}, {"/instrumentation/nav[0]/frequencies/selected-mhz", "110.3"},
  {"/instrumentation/nav[1]/frequencies/selected-mhz", "114.5"},  {"/instrumentation/adf/frequencies/selected-khz", "350"},
  {"/instrumentation/transponder/id-code", "1200"},     {"/instrumentation/nav[0]/radials/selected-deg", "90"},
  {"/instrumentation/nav[1]/radials/selected-deg", "0"},  {"/autopilot/settings/heading-bug-deg", "45"},
  {"/autopilot/KAP140/settings/target-alt-ft", "3000"}, {"/autopilot/KAP140/locks/roll-axis", "false"},
  {"/autopilot/KAP140/locks/hdg-hold", "false"},        {"/autopilot/KAP140/locks/nav-hold", "false"},
  {"/autopilot/KAP140/locks/alt-hold", "false"},        {"/autopilot/KAP140/locks/apr-hold", "false"},
  {"/autopilot/KAP140/locks/rev-hold", "false"},        {"/instrumentation/kma20/com1", "0"},
  {"/instrumentation/kma20/com2", "0"},                 {"/instrumentation/kma20/nav1", "0"},
  {"/instrumentation/kma20/nav2", "0"},                 {"/instrumentation/kma20/dme", "0"},
  {"/instrumentation/kma20/adf", "0"},                  {"/instrumentation/kma20/mkr", "0"},
  {"/engines/engine/rpm", "0"},                         {"/systems/static[0]/pressure-inhg", "27.5"},
};

// Each test gets its own PropertyServer preloaded with kParked. The link starts null, and a test
// either calls Connect or builds its own Link.
class LinkTest : public ::testing::Test {
 protected:
  // Loads the parked c172p before any link connects, so the first batch already finds every
  // property.
  void SetUp() override {
    for (const auto& [p, v] : kParked) server.Set(p, v);
  }
  // Waits for a batch asked for after now.
  void NextBatches() {
    // The count is taken before waiting. The margin of three batches leaves room for batches that
    // were already asked for before the caller's change.
    const uint64_t seen = link->Stats().batches;
    // An ASSERT inside a helper ends only this helper, so the calling test goes on with what it
    // has.
    ASSERT_TRUE(Eventually([&] { return link->Stats().batches >= seen + 3; })) << "no batches from the server";
  }
  void Connect() {
    // Replaces any earlier link. The old one is destroyed before the new one is stored.
    link = std::make_unique<Link>(Fast(server.port()));
    // On timeout the link's last_error is printed, which names why it could not connect.
    ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; })) << link->Stats().last_error;
  }
  // Seeds a fresh store with before, runs one Take and reads the variable back. A result equal to
  // before means the link left the variable alone. For example, with nothing listening,
  // Taken(kEngineRpm, 700) returns 700.
  double Taken(uint32_t var, double before = 1234.5) {
    VariableStore vars;
    vars.Set(var, before);
    link->Take(vars);
    return vars.Get(var);
  }

  // Runs for the whole test. Its port is the only address the links here are given.
  PropertyServer server;
  std::unique_ptr<Link> link;
};

// ---------------------------------------------------------------------------
// Reading: every row of the table, through the link

struct ReadCase {
  // The variable the case reads through the link.
  uint32_t var;
  // Properties set on top of whatever the server already holds; they are not reset between cases.
  Properties properties;
  // The value Take must produce, compared within 1e-6. When none is given, Taken must return its
  // seed of 1234.5.
  std::optional<double> expected;  // none: the text is refused and the host's value stays
};

// The DME reads whichever receiver this property names by path. The DME rows set it to one of the
// two nav frequency paths below.
const std::string kDmeSource = "/instrumentation/dme/frequencies/source";
const std::string kNav0Source = "/instrumentation/nav[0]/frequencies/selected-mhz";
const std::string kNav1Source = "/instrumentation/nav[1]/frequencies/selected-mhz";

using namespace tokenvar;
// Rows run in order on one server without going back to kParked, so a row can inherit properties
// set by earlier rows. That is why rows also set companion properties, such as nav-hold false
// after the NAV row set it true. Frequencies are expected in hex with one decimal digit per hex
// digit and the leading 1 dropped: "122.975" gives 0x2297 and "118" gives 0x1800. Levers scale by
// 16383, so throttle 0.25 gives 4095.75. Angles wrap into 0 to 360: 370 gives 10, -90 gives 270
// and 725 gives 5. Oil pressure 60 gives 8640, which is 60 × 144.
const ReadCase kReadCases[] = {
  {kPanelLights, {{"/controls/lighting/instruments-norm", "0.6"}}, 1},
  {kPanelLights, {{"/controls/lighting/instruments-norm", "0"}}, 0},
  {kStrobeLights, {{"/controls/lighting/strobe", "true"}}, 1},
  {kPitotHeat, {{"/controls/anti-ice/pitot-heat", "true"}}, 1},
  {kLandingLights, {{"/controls/lighting/landing-lights", "1"}}, 1},
  {kAdfFrequency, {{"/instrumentation/adf/frequencies/selected-khz", "1799"}}, 0x1799},
  {kCom1ActiveFrequency, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "122.975"}}, 0x2297},
  {kCom1ActiveFrequency, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "118"}}, 0x1800},
  {kCom1ActiveFrequency, {{"/instrumentation/comm[0]/frequencies/selected-mhz", ""}}, std::nullopt},
  {kCom1ActiveFrequency, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "nan"}}, std::nullopt},
  {kCom1ActiveFrequency, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "0"}}, std::nullopt},
  {kNav1ActiveFrequency, {{"/instrumentation/nav[0]/frequencies/selected-mhz", "110.3"}}, 0x1030},
  {kNav2ActiveFrequency, {{"/instrumentation/nav[1]/frequencies/selected-mhz", "117.95"}}, 0x1795},
  {kDme1Distance, {{"/instrumentation/dme/indicated-distance-nm", "12.4"}, {"/instrumentation/dme/in-range", "true"}, {kDmeSource, kNav0Source}}, 12.4},
  {kDme1Distance, {{"/instrumentation/dme/indicated-distance-nm", "12.4"}, {"/instrumentation/dme/in-range", "false"}, {kDmeSource, kNav0Source}}, -1},
  {kDme1Distance, {{"/instrumentation/dme/indicated-distance-nm", "12.4"}, {"/instrumentation/dme/in-range", "true"}, {kDmeSource, kNav1Source}}, -1},
  {kDme2Distance, {{"/instrumentation/dme/indicated-distance-nm", "12.4"}, {"/instrumentation/dme/in-range", "true"}, {kDmeSource, kNav1Source}}, 12.4},
  {kDme1Speed, {{"/instrumentation/dme/indicated-ground-speed-kt", "95"}, {"/instrumentation/dme/in-range", "true"}, {kDmeSource, kNav0Source}}, 95},
  {kDme2Speed, {{"/instrumentation/dme/indicated-ground-speed-kt", "95"}, {"/instrumentation/dme/in-range", "true"}, {kDmeSource, kNav0Source}}, 0},
  {kTransponderCode, {{"/instrumentation/transponder/id-code", "4721"}}, 0x4721},
  {kTransponderCode, {{"/instrumentation/transponder/id-code", "1289"}}, std::nullopt},  // 8 and 9 are no squawk digits
  {kNav1CdiDeviation, {{"/instrumentation/nav[0]/heading-needle-deflection-norm", "0.5"}}, 63.5},
  {kNav1CdiDeviation, {{"/instrumentation/nav[0]/heading-needle-deflection-norm", "-3"}}, -127},  // pinned at full scale
  {kNav1ToFrom, {{"/instrumentation/nav[0]/to-flag", "true"}, {"/instrumentation/nav[0]/from-flag", "false"}, {"/instrumentation/nav[0]/in-range", "true"}}, 1},
  {kNav1ToFrom, {{"/instrumentation/nav[0]/to-flag", "false"}, {"/instrumentation/nav[0]/from-flag", "true"}, {"/instrumentation/nav[0]/in-range", "true"}}, 2},
  {kNav1ToFrom, {{"/instrumentation/nav[0]/to-flag", "true"}, {"/instrumentation/nav[0]/from-flag", "false"}, {"/instrumentation/nav[0]/in-range", "false"}}, 0},
  {kNav1Obs, {{"/instrumentation/nav[0]/radials/selected-deg", "370"}}, 10},
  {kNav2CdiDeviation, {{"/instrumentation/nav[1]/heading-needle-deflection-norm", "-0.25"}}, -31.75},
  {kNav2ToFrom, {{"/instrumentation/nav[1]/to-flag", "false"}, {"/instrumentation/nav[1]/from-flag", "true"}, {"/instrumentation/nav[1]/in-range", "true"}}, 2},
  {kNav2Obs, {{"/instrumentation/nav[1]/radials/selected-deg", "-90"}}, 270},
  {kMagneticCompassHeading, {{"/instrumentation/magnetic-compass/indicated-heading-deg", "359.5"}}, 359.5},
  {kGyroHeading, {{"/instrumentation/heading-indicator/indicated-heading-deg", "725"}}, 5},
  {kAutopilotMaster, {{"/autopilot/KAP140/locks/roll-axis", "true"}}, 1},
  {kAutopilotNavHold, {{"/autopilot/KAP140/locks/nav-hold", "true"}}, 1},
  {kAutopilotHeadingHold, {{"/autopilot/KAP140/locks/hdg-hold", "true"}, {"/autopilot/KAP140/locks/nav-hold", "false"}}, 1},
  // NAV, APR and REV fly through the heading lock: that is not HDG.
  {kAutopilotHeadingHold, {{"/autopilot/KAP140/locks/hdg-hold", "true"}, {"/autopilot/KAP140/locks/apr-hold", "true"}}, 0},
  {kAutopilotHeadingHold, {{"/autopilot/KAP140/locks/hdg-hold", "false"}, {"/autopilot/KAP140/locks/apr-hold", "false"}}, 0},
  {kAutopilotHeadingHold, {{"/autopilot/KAP140/locks/hdg-hold", ""}}, std::nullopt},
  {kAutopilotHeadingBug, {{"/autopilot/settings/heading-bug-deg", "45"}}, 45},
  {kAutopilotAltitudeHold, {{"/autopilot/KAP140/locks/alt-hold", "true"}}, 1},
  {kAutopilotSelectedAltitude, {{"/autopilot/KAP140/settings/target-alt-ft", "5500"}}, 5500},
  {kAutopilotApproachHold, {{"/autopilot/KAP140/locks/apr-hold", "true"}}, 1},
  {kAutopilotBackCourseHold, {{"/autopilot/KAP140/locks/rev-hold", "true"}}, 1},
  {kThrottleLever, {{"/controls/engines/current-engine/throttle", "0.25"}}, 4095.75},
  {kMixtureLever, {{"/controls/engines/current-engine/mixture", "1"}}, 16383},
  {kKeySwitch, {{"/controls/switches/magnetos", "2"}, {"/controls/switches/starter", "false"}}, 2},
  {kKeySwitch, {{"/controls/switches/magnetos", "3"}, {"/controls/switches/starter", "true"}}, 4},
  {kKeySwitch, {{"/controls/switches/magnetos", "7"}, {"/controls/switches/starter", "false"}}, std::nullopt},
  {kFuelSelector, {{"/consumables/fuel/tank[0]/selected", "true"}, {"/consumables/fuel/tank[1]/selected", "true"}}, 1},
  {kFuelSelector, {{"/consumables/fuel/tank[0]/selected", "true"}, {"/consumables/fuel/tank[1]/selected", "false"}}, 0},
  {kFuelSelector, {{"/consumables/fuel/tank[0]/selected", "false"}, {"/consumables/fuel/tank[1]/selected", "true"}}, 3},
  {kFuelSelector, {{"/consumables/fuel/tank[0]/selected", "false"}, {"/consumables/fuel/tank[1]/selected", "false"}}, std::nullopt},
  {kFlapsPosition, {{"/surface-positions/flap-pos-norm", "0.5"}}, 8191.5},
  {kOutsideAirTemperature, {{"/environment/temperature-degc", "25.6"}}, 0.1},
  {kMarkerBeacon, {{"/instrumentation/marker-beacon/outer", "true"}, {"/instrumentation/marker-beacon/middle", "false"}, {"/instrumentation/marker-beacon/inner", "false"}}, 1},
  {kMarkerBeacon, {{"/instrumentation/marker-beacon/outer", "false"}, {"/instrumentation/marker-beacon/middle", "true"}, {"/instrumentation/marker-beacon/inner", "false"}}, 2},
  {kMarkerBeacon, {{"/instrumentation/marker-beacon/outer", "false"}, {"/instrumentation/marker-beacon/middle", "false"}, {"/instrumentation/marker-beacon/inner", "true"}}, 3},
  {kEngineCombustion, {{"/engines/engine/running", "true"}}, 1},
  {kAlternatorSwitch, {{"/controls/switches/master-alt", "true"}}, 1},
  {kBatterySwitch, {{"/controls/switches/master-bat", "true"}}, 1},
  {kCarbHeat, {{"/controls/anti-ice/engine/carb-heat", "true"}}, 1},
  {kBeaconLights, {{"/controls/lighting/beacon", "true"}}, 1},
  {kLowVacuumWarning, {{"/systems/vacuum/suction-inhg", "2.5"}}, 1},
  {kLowVacuumWarning, {{"/systems/vacuum/suction-inhg", "4.8"}}, 0},
  {kLowOilPressureWarning, {{"/engines/engine/oil-pressure-psi", "10"}}, 1},
  {kLowOilPressureWarning, {{"/engines/engine/oil-pressure-psi", "60"}}, 0},
  {kLowVoltageWarning, {{"/systems/electrical/volts", "24"}}, 1},
  {kLowVoltageWarning, {{"/systems/electrical/volts", "28"}}, 0},
  {kEngineRpm, {{"/engines/engine/rpm", "845"}}, 845},
  {kEngineRpm, {{"/engines/engine/rpm", "1e400"}}, std::nullopt},
  {kManifoldPressure, {{"/engines/engine/mp-osi", "29.92"}}, 29.92 * 70.7262},
  {kExhaustGasTemperature, {{"/engines/engine/egt-degf", "1340"}}, 1799.67},
  {kOilTemperature, {{"/engines/engine/oil-temperature-degf", "180"}}, 639.67},
  {kOilPressure, {{"/engines/engine/oil-pressure-psi", "60"}}, 8640},
  {kNavLights, {{"/controls/lighting/nav-lights", "true"}}, 1},
  {kAvionicsMaster, {{"/controls/switches/master-avionics", "true"}}, 1},
  {kAmmeter, {{"/systems/electrical/amps", "12.5"}}, 12.5},
  {kAmmeter, {{"/systems/electrical/amps", "-5"}}, 0},  // the gauge shows no discharge
  {kElevatorTrim, {{"/controls/flight/elevator-trim", "0.5"}}, 0.2},
  {kHsiGlideslopeDeviation, {{"/instrumentation/nav[0]/gs-needle-deflection-norm", "-0.5"}}, -0.5},
  {kHsiGlideslopeFlag, {{"/instrumentation/nav[0]/gs-in-range", "true"}}, -1},
  {kHsiGlideslopeFlag, {{"/instrumentation/nav[0]/gs-in-range", "false"}}, 0},
  {kHsiGlideslopeValid, {{"/instrumentation/nav[0]/gs-in-range", "true"}}, 1},
  {kHsiCourse, {{"/instrumentation/nav[0]/radials/selected-deg", "90"}}, 90},
  {kHsiHeadingBug, {{"/autopilot/settings/heading-bug-deg", "359"}}, 359},
  {kCom2ActiveFrequency, {{"/instrumentation/comm[1]/frequencies/selected-mhz", "121.5"}}, 0x2150},
  {kAudioCom1, {{"/instrumentation/kma20/com1", "1"}}, 1},
  {kAudioCom2, {{"/instrumentation/kma20/com2", "1"}}, 1},
  {kAudioNav1, {{"/instrumentation/kma20/nav1", "1"}}, 1},
  {kAudioNav2, {{"/instrumentation/kma20/nav2", "1"}}, 1},
  {kAudioDme, {{"/instrumentation/kma20/dme", "1"}}, 1},
  {kAudioAdf, {{"/instrumentation/kma20/adf", "1"}}, 1},
  {kAudioMarker, {{"/instrumentation/kma20/mkr", "-1"}}, 1},  // the switch's other "on" side
  {kAudioMarker, {{"/instrumentation/kma20/mkr", "0"}}, 0},
  {kEnginePrimerStrokes, {{"/controls/engines/engine/primer", "3"}}, 3},
  {kFuelLeftTank, {{"/consumables/fuel/tank[0]/level-gal_us", "18.5"}}, 18.5},
  {kFuelRightTank, {{"/consumables/fuel/tank[1]/level-gal_us", "7.25"}}, 7.25},
  {kBatteryCharge, {{"/systems/electrical/battery-charge-percent", "0.8"}}, 0.8},
  {kBusVoltage, {{"/systems/electrical/volts", "28"}}, 14},
  {kVacuumSuction, {{"/systems/vacuum/suction-inhg", "4.9"}}, 4.9},
  {kFuelFlow, {{"/engines/engine/fuel-flow-gph", "8.4"}}, 8.4},
  {kPressureAltitude, {{"/instrumentation/altimeter/pressure-alt-ft", "4512.5"}}, 4512.5},
};

// One connection serves every case. Each case sets its properties, waits for batches asked for
// after the change, then takes a single variable into a store seeded with 1234.5.
TEST_F(LinkTest, EveryMappedVariableReadsItsPropertiesConverted) {
  Connect();
  for (const ReadCase& c : kReadCases) {
    // These sets leave earlier rows' values in place, so row order in kReadCases matters.
    for (const auto& [p, v] : c.properties) server.Set(p, v);
    // Without this wait, Take could still return an answer read before the properties changed.
    NextBatches();
    const double got = Taken(c.var);
    std::ostringstream props;
    for (const auto& [p, v] : c.properties) props << p << "=" << v << " ";
    // Refused text must leave the seed untouched, so the else branch compares exactly with 1234.5.
    if (c.expected) EXPECT_NEAR(got, *c.expected, 1e-6) << Name(c.var) << " from " << props.str();
    else EXPECT_EQ(got, 1234.5) << Name(c.var) << " took " << got << " from " << props.str();
  }
}

// Ties the table to kReadCases. A row added to PropertyTable fails here until some read case names
// its variable, though one case per variable is enough.
TEST(LinkTable, EveryRowHasAReadCase) {
  std::set<uint32_t> covered;
  for (const ReadCase& c : kReadCases) covered.insert(c.var);
  for (const flightgear::PropertyRow& row : flightgear::PropertyTable())
    EXPECT_TRUE(covered.count(row.var)) << Name(row.var) << " has no case in kReadCases";
}

// ---------------------------------------------------------------------------
// Writing: key events through the avionics model to property writes

struct WriteCase {
  // The key event fed to the avionics model.
  uint32_t event;
  // The event's argument. Most events ignore it; lever and set events carry a value, such as 16383
  // or 0x1234.
  uint32_t value;
  Properties start;  // besides the parked aircraft
  // Compared as a whole map with what the server recorded, so an extra write fails the case as
  // much as a missing one.
  Properties writes;  // every property set, with its text; empty: the host keeps what it changes
};

// The KAP 140 engaged: wings level and the vertical speed held at 0.
const Properties kEngaged = {{"/autopilot/KAP140/locks/roll-axis", "1"}, {"/autopilot/KAP140/locks/pitch-axis", "1"},
                             {"/autopilot/KAP140/settings/target-turn-rate", "0"}, {"/autopilot/KAP140/settings/target-pressure-rate", "0"}};
// std::map::insert leaves existing keys alone, so a lock given in mode keeps its own value over
// the one in kEngaged.
Properties Engaged(Properties mode) {
  mode.insert(kEngaged.begin(), kEngaged.end());
  return mode;
}

using namespace keyevent;
// Worked values from the rows below. Throttle 4096 is written as "0.25001526", which is
// 4096/16383. COM steps are 25 kHz (122.8 up gives 122.825) and NAV steps are 50 kHz (110.3 up
// gives 110.350), written with three decimals. Transponder digits wrap within 0 to 7, so thousands
// up from 7700 gives "0700". The heading bug wraps, so 0 down gives 359. Toggles read the server's
// current state first, so master-bat true toggles to "0". The last four events have no c172p
// property and must write nothing.
const WriteCase kWriteCases[] = {
  {kBatteryToggle, 0, {}, {{"/controls/switches/master-bat", "1"}}},
  {kBatteryToggle, 0, {{"/controls/switches/master-bat", "true"}}, {{"/controls/switches/master-bat", "0"}}},
  {kAlternatorToggle, 0, {}, {{"/controls/switches/master-alt", "1"}}},
  {kAvionicsMasterToggle, 0, {}, {{"/controls/switches/master-avionics", "1"}}},
  {kStrobeLightsToggle, 0, {}, {{"/controls/lighting/strobe", "1"}}},
  {kLandingLightsToggle, 0, {}, {{"/controls/lighting/landing-lights", "1"}}},
  {kBeaconLightsToggle, 0, {}, {{"/controls/lighting/beacon", "1"}}},
  {kNavLightsToggle, 0, {}, {{"/controls/lighting/nav-lights", "1"}}},
  {kPanelLightsToggle, 0, {}, {{"/controls/lighting/instruments-norm", "1"}}},
  {kPitotHeatToggle, 0, {}, {{"/controls/anti-ice/pitot-heat", "1"}}},
  {kCarbHeatToggle, 0, {}, {{"/controls/anti-ice/engine/carb-heat", "1"}}},
  {kFuelSelectorLeft, 0, {}, {{"/consumables/fuel/tank[0]/selected", "1"}, {"/consumables/fuel/tank[1]/selected", "0"}}},
  {kFuelSelectorRight, 0, {}, {{"/consumables/fuel/tank[0]/selected", "0"}, {"/consumables/fuel/tank[1]/selected", "1"}}},
  {kFuelSelectorBoth, 0, {{"/consumables/fuel/tank[1]/selected", "false"}}, {{"/consumables/fuel/tank[0]/selected", "1"}, {"/consumables/fuel/tank[1]/selected", "1"}}},
  {kPrimer, 0, {{"/controls/engines/engine/primer", "2"}}, {{"/controls/engines/engine/primer", "3"}}},
  {kThrottleLeverSet, 16383, {}, {{"/controls/engines/current-engine/throttle", "1"}}},
  {kThrottleLeverSet, 4096, {}, {{"/controls/engines/current-engine/throttle", "0.25001526"}}},
  {kMixtureLeverSet, 16383, {}, {{"/controls/engines/current-engine/mixture", "1"}}},
  {kKeySwitchRight, 0, {}, {{"/controls/switches/magnetos", "1"}, {"/controls/switches/starter", "0"}}},
  {kKeySwitchRight, 0, {{"/controls/switches/magnetos", "3"}}, {{"/controls/switches/magnetos", "3"}, {"/controls/switches/starter", "1"}}},
  {kKeySwitchLeft, 0, {{"/controls/switches/magnetos", "3"}}, {{"/controls/switches/magnetos", "2"}, {"/controls/switches/starter", "0"}}},
  {kCom1KhzUp, 0, {}, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "122.825"}}},
  {kCom1MhzUp, 0, {}, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "123.800"}}},
  {kCom1KhzDown, 0, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "122.8"}}, {{"/instrumentation/comm[0]/frequencies/selected-mhz", "122.775"}}},
  {kCom2KhzDown, 0, {}, {{"/instrumentation/comm[1]/frequencies/selected-mhz", "121.475"}}},
  {kCom2MhzDown, 0, {}, {{"/instrumentation/comm[1]/frequencies/selected-mhz", "120.500"}}},
  {kNav1KhzUp, 0, {}, {{"/instrumentation/nav[0]/frequencies/selected-mhz", "110.350"}}},
  {kNav1MhzDown, 0, {}, {{"/instrumentation/nav[0]/frequencies/selected-mhz", "109.300"}}},
  {kNav2KhzDown, 0, {}, {{"/instrumentation/nav[1]/frequencies/selected-mhz", "114.450"}}},
  {kNav2MhzUp, 0, {}, {{"/instrumentation/nav[1]/frequencies/selected-mhz", "115.500"}}},
  {kAdfTensUp, 0, {}, {{"/instrumentation/adf/frequencies/selected-khz", "360"}}},
  {kAdfUnitsUp, 0, {}, {{"/instrumentation/adf/frequencies/selected-khz", "351"}}},
  {kAdfSet, 0x1234, {}, {{"/instrumentation/adf/frequencies/selected-khz", "1234"}}},
  {kTransponderUnitsUp, 0, {}, {{"/instrumentation/transponder/id-code", "1201"}}},
  {kTransponderThousandsUp, 0, {{"/instrumentation/transponder/id-code", "7700"}}, {{"/instrumentation/transponder/id-code", "0700"}}},
  {kNav1ObsUp, 0, {}, {{"/instrumentation/nav[0]/radials/selected-deg", "91"}}},
  {kNav2ObsDown, 0, {}, {{"/instrumentation/nav[1]/radials/selected-deg", "359"}}},
  {kHeadingBugUp, 0, {}, {{"/autopilot/settings/heading-bug-deg", "46"}}},
  {kHeadingBugDown, 0, {{"/autopilot/settings/heading-bug-deg", "0"}}, {{"/autopilot/settings/heading-bug-deg", "359"}}},
  // The KAP 140's modes set the locks its own buttons set.
  {kApMaster, 0, {}, kEngaged},
  {kApMaster, 0, {{"/autopilot/KAP140/locks/roll-axis", "true"}, {"/autopilot/KAP140/locks/hdg-hold", "true"}},
   {{"/autopilot/KAP140/locks/roll-axis", "0"}, {"/autopilot/KAP140/locks/pitch-axis", "0"}, {"/autopilot/KAP140/locks/hdg-hold", "0"},
    {"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"},
    {"/autopilot/KAP140/locks/alt-hold", "0"}, {"/autopilot/KAP140/locks/gs-hold", "0"}, {"/autopilot/KAP140/settings/target-turn-rate", "0"}}},
  {kApHdgHold, 0, {}, Engaged({{"/autopilot/KAP140/locks/hdg-hold", "1"}, {"/autopilot/KAP140/locks/nav-hold", "0"},
                               {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"},
                               {"/autopilot/KAP140/settings/target-intercept-angle", "0"}})},
  {kApNavHold, 0, {}, Engaged({{"/autopilot/KAP140/locks/nav-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
                               {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"}})},
  {kApAprHold, 0, {}, Engaged({{"/autopilot/KAP140/locks/apr-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
                               {"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"}})},
  // APR takes over from NAV: NAV lets go of the heading lock, APR takes it again.
  {kApAprHold, 0, {{"/autopilot/KAP140/locks/roll-axis", "true"}, {"/autopilot/KAP140/locks/nav-hold", "true"}, {"/autopilot/KAP140/locks/hdg-hold", "true"}},
   {{"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/hdg-hold", "1"}, {"/autopilot/KAP140/settings/target-intercept-angle", "0"},
    {"/autopilot/KAP140/settings/target-turn-rate", "0"}, {"/autopilot/KAP140/locks/apr-hold", "1"}, {"/autopilot/KAP140/locks/rev-hold", "0"}}},
  {kApBcHold, 0, {}, Engaged({{"/autopilot/KAP140/locks/rev-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
                              {"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/apr-hold", "0"}})},
  // ALT holds the static pressure FlightGear reports at the moment.
  {kApAltHold, 0, {}, Engaged({{"/autopilot/KAP140/locks/alt-hold", "1"}, {"/autopilot/KAP140/settings/target-alt-pressure", "27.5"}})},
  {kApAltHold, 0, {{"/autopilot/KAP140/locks/roll-axis", "true"}, {"/autopilot/KAP140/locks/alt-hold", "true"}},
   {{"/autopilot/KAP140/locks/alt-hold", "0"}, {"/autopilot/KAP140/settings/target-pressure-rate", "0"}}},
  {kApAltitudeUp, 0, {}, {{"/autopilot/KAP140/settings/target-alt-ft", "3100"}}},
  {kAudioCom1Toggle, 0, {}, {{"/instrumentation/kma20/com1", "1"}}},
  {kAudioCom2Toggle, 0, {}, {{"/instrumentation/kma20/com2", "1"}}},
  {kAudioNav1Toggle, 0, {}, {{"/instrumentation/kma20/nav1", "1"}}},
  {kAudioNav2Toggle, 0, {}, {{"/instrumentation/kma20/nav2", "1"}}},
  {kAudioDmeToggle, 0, {}, {{"/instrumentation/kma20/dme", "1"}}},
  {kAudioAdfToggle, 0, {}, {{"/instrumentation/kma20/adf", "1"}}},
  {kAudioMarkerToggle, 0, {}, {{"/instrumentation/kma20/mkr", "1"}}},
  // The c172p has no counterpart: the host keeps these.
  {kFuelPumpToggle, 0, {}, {}},
  {kPropellerLeverSet, 8000, {}, {}},
  {kGpsNavToggle, 0, {}, {}},
  {kApVerticalSpeedUp, 0, {}, {}},
};

// Each case starts from kParked plus its own start values, then builds a fresh store and avionics
// model. The model's state therefore comes only from the server, through Take, before the event is
// applied.
TEST_F(LinkTest, EveryKeyEventWritesThePropertiesOfWhatItChanges) {
  Connect();
  for (const WriteCase& c : kWriteCases) {
    // kParked is restored before each case because the previous case's writes changed the server.
    for (const auto& [p, v] : kParked) server.Set(p, v);
    for (const auto& [p, v] : c.start) server.Set(p, v);
    NextBatches();
    // Drops writes recorded before this case's own Send, including late ones from earlier cases,
    // so that only this event's writes are compared.
    server.ClearWrites();
    VariableStore vars;
    PrepareVariables(vars);
    Avionics avionics(vars);
    // Take must come before KeyEvent. Toggles and steps work from the current value, so without it
    // master-bat true would toggle from the model's default instead.
    link->Take(vars);
    avionics.KeyEvent(c.event, c.value);
    link->Send(vars);
    const std::string name(FindKeyEvent(c.event) ? FindKeyEvent(c.event)->name : HexId(c.event));
    if (c.writes.empty()) {
      // With nothing expected there is no write to await. A few batches give a stray write time to
      // arrive before the record is checked.
      NextBatches();  // time enough for a write to arrive
      for (const auto& [p, v] : server.Writes()) ADD_FAILURE() << name << " wrote " << p << " " << v;
      continue;
    }
    // AwaitWrite blocks until the property is written, so the whole-map comparison below does not
    // run before the writes have landed.
    for (const auto& [p, v] : c.writes) EXPECT_EQ(server.AwaitWrite(p), v) << name << " -> " << p;
    Properties written;
    // A property written more than once keeps only its last text here.
    for (const auto& [p, v] : server.Writes()) written[p] = v;
    EXPECT_EQ(written, c.writes) << name;
  }
}

// The key starts on BOTH (magnetos 3). Turning right to START writes starter 1. Tick lets the
// model spring the key back, which must write starter 0 and keep magnetos at 3.
TEST_F(LinkTest, TheKeySpringingBackFromStartStopsTheStarter) {
  server.Set("/controls/switches/magnetos", "3");
  Connect();
  NextBatches();
  VariableStore vars;
  PrepareVariables(vars);
  Avionics avionics(vars);
  link->Take(vars);
  avionics.KeyEvent(keyevent::kKeySwitchRight, 0);
  link->Send(vars);
  ASSERT_EQ(server.AwaitWrite("/controls/switches/starter"), "1");
  // Clears the START writes, so the two AwaitWrite calls below can only be satisfied by writes
  // made after the tick.
  server.ClearWrites();
  avionics.Tick(1.0);  // the hand lets go
  link->Send(vars);
  EXPECT_EQ(server.AwaitWrite("/controls/switches/starter"), "0");
  EXPECT_EQ(server.AwaitWrite("/controls/switches/magnetos"), "3");
}

// While answers are slowed, batches asked for before the write still carry the old COM1 frequency.
// The loop checks for 400 ms that none of them puts the old value back into the store.
TEST_F(LinkTest, AWrittenValueIsNotUndoneByAnAnswerSentBeforeIt) {
  server.AnswerSlowly(40ms);  // keeps batches asked before the write in flight
  Connect();
  NextBatches();
  VariableStore vars;
  PrepareVariables(vars);
  Avionics avionics(vars);
  link->Take(vars);
  // The parked "122.8" as the link reports it, per the frequency encoding in kReadCases.
  ASSERT_EQ(vars.Get(kCom1ActiveFrequency), 0x2280);
  avionics.KeyEvent(keyevent::kCom1KhzUp, 0);
  link->Send(vars);
  const auto until = std::chrono::steady_clock::now() + 400ms;
  while (std::chrono::steady_clock::now() < until) {
    link->Take(vars);
    // 0x2282 is "122.825" in the same encoding. Seeing 0x2280 again would mean a stale answer
    // overwrote the key event.
    ASSERT_EQ(vars.Get(kCom1ActiveFrequency), 0x2282) << "an answer from before the write came back";
    std::this_thread::sleep_for(1ms);
  }
  // The server ends with the text the key event sent, so the write itself was not lost.
  EXPECT_EQ(server.Get("/instrumentation/comm[0]/frequencies/selected-mhz"), "122.825");
}

// ---------------------------------------------------------------------------
// A server that misbehaves

TEST_F(LinkTest, NothingListeningLeavesTheHostFlyingAndSaysWhy) {
  // The port is kept before Stop so that the link is pointed at an address where nothing listens.
  const int port = server.port();
  server.Stop();
  link = std::make_unique<Link>(Fast(port));
  EXPECT_TRUE(Eventually([&] { return !link->Stats().last_error.empty(); }));
  // A refused connection leaves the link in Waiting, not Lost, and its last_error contains
  // "connect".
  EXPECT_EQ(link->State(), LinkState::Waiting);
  EXPECT_NE(link->Stats().last_error.find("connect"), std::string::npos) << link->Stats().last_error;
  // With no answers, Take leaves the host's 700 rpm in place.
  EXPECT_EQ(Taken(kEngineRpm, 700), 700);
}

// StopMidLine cuts an answer partway. The partial 1500 must not be taken, the link must report
// Lost, then reconnect on its own and deliver 1500 from a full answer.
TEST_F(LinkTest, AServerStoppingMidLineIsLostThenFoundAgain) {
  server.Set("/engines/engine/rpm", "2400");
  Connect();
  NextBatches();
  ASSERT_EQ(Taken(kEngineRpm), 2400);
  server.Set("/engines/engine/rpm", "1500");
  server.StopMidLine();
  ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Lost; }));
  // Seeded with the old 2400, so a taken half line would show up as a different number.
  EXPECT_EQ(Taken(kEngineRpm, 2400), 2400) << "half an answer was taken";
  ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
  EXPECT_TRUE(Eventually([&] { return Taken(kEngineRpm) == 1500; }));
  // At least two connections: the first and the one made after the cut.
  EXPECT_GE(link->Stats().connections, 2u);
}

// Lines that are not answers are counted as dropped while values stay right and the link stays
// connected. A batch marker for a batch never asked for forces a reconnect instead.
TEST_F(LinkTest, GarbageCostsBatchesNeverAWrongValue) {
  server.Set("/engines/engine/rpm", "2400");
  Connect();
  NextBatches();
  const uint64_t dropped = link->Stats().dropped;
  // Lines that would shift every answer by one or two if they were counted.
  server.SendGarbage({"garbage", "12345"});
  // Polls for 300 ms so that batches arriving during and after the garbage are all checked.
  const auto until = std::chrono::steady_clock::now() + 300ms;
  while (std::chrono::steady_clock::now() < until) {
    ASSERT_EQ(Taken(kEngineRpm), 2400) << "garbage taken as an answer";
    // 0x2280 is the parked COM1 "122.8".
    ASSERT_EQ(Taken(kCom1ActiveFrequency), 0x2280) << "garbage taken as an answer";
  }
  EXPECT_GT(link->Stats().dropped, dropped);
  EXPECT_EQ(link->State(), LinkState::Connected);
  // A marker of a batch never asked for: the stream is out of step and
  // the link starts over.
  const uint64_t connections = link->Stats().connections;
  // After this marker no later line can be trusted to belong to the right request, so the test
  // expects the connection count to grow.
  server.SendGarbage({"vantor-link-batch-999999999"});
  EXPECT_TRUE(Eventually([&] { return link->Stats().connections > connections; }));
  EXPECT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
  // The reconnected link reads the same 2400, so nothing from the bad stream was kept.
  EXPECT_EQ(Taken(kEngineRpm), 2400);
}

// A 200 KiB line with no end is dropped like any other garbage. The link goes on reading, and the
// next batches still deliver 2400.
TEST_F(LinkTest, AnEndlessLineIsGarbageToo) {
  server.Set("/engines/engine/rpm", "2400");
  Connect();
  NextBatches();
  server.SendGarbage({std::string(200 * 1024, '7')});
  // Read after SendGarbage, so the drop waited for is counted from this point onward.
  const uint64_t dropped = link->Stats().dropped;
  EXPECT_TRUE(Eventually([&] { return link->Stats().dropped > dropped; }));
  NextBatches();
  EXPECT_EQ(Taken(kEngineRpm), 2400);
}

// Answers slower than usual but inside the 1 s answer timeout keep the link connected. Answers
// past it lose the link with "did not answer". Once answers are prompt again, the link reconnects.
TEST_F(LinkTest, ASlowServerIsWaitedForUntilItStopsAnswering) {
  Connect();
  server.AnswerSlowly(150ms);
  server.Set("/engines/engine/rpm", "1800");
  EXPECT_TRUE(Eventually([&] { return Taken(kEngineRpm) == 1800; }));
  EXPECT_EQ(link->State(), LinkState::Connected);
  server.AnswerSlowly(1500ms);  // beyond the link's answer timeout of 1 s
  // A 5 s wait covers the full timeout plus the time until it is noticed, more than the default 3
  // s.
  EXPECT_TRUE(Eventually([&] { return link->State() == LinkState::Lost; }, 5s));
  EXPECT_NE(link->Stats().last_error.find("did not answer"), std::string::npos) << link->Stats().last_error;
  server.AnswerSlowly(0ms);
  EXPECT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }, 5s));
}

// A restarted server's values replace the store's. Changes made on the panel while the server was
// gone are never sent later.
TEST_F(LinkTest, AServerThatRestartsIsFoundAgainAndItsValuesWin) {
  server.Set("/controls/switches/master-bat", "true");
  Connect();
  NextBatches();
  VariableStore vars;
  PrepareVariables(vars);
  link->Take(vars);
  ASSERT_EQ(vars.Get(kBatterySwitch), 1);
  server.Stop();
  ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Lost; }));
  // Changed on the panel while FlightGear was away: not sent once it is back.
  link->Take(vars);
  vars.Set(kBatterySwitch, 0);
  link->Send(vars);
  // Clears any record of the lost-time Send, so the final check sees only writes made after the
  // restart.
  server.ClearWrites();
  server.Set("/engines/engine/rpm", "900");
  server.Restart();
  ASSERT_TRUE(Eventually([&] { return link->State() == LinkState::Connected; }));
  NextBatches();
  link->Take(vars);
  // The server still holds master-bat true, so its value wins over the 0 set on the panel.
  EXPECT_EQ(vars.Get(kBatterySwitch), 1);
  EXPECT_EQ(vars.Get(kEngineRpm), 900);
  link->Send(vars);
  NextBatches();
  // The message's Writes().front() is evaluated only when the expectation fails, and then the list
  // is not empty.
  EXPECT_TRUE(server.Writes().empty()) << server.Writes().front().first;
}

// A property FlightGear makes only when something sets it: the panel's
// value makes it as the link connects, and the row is fed from then on.
TEST_F(LinkTest, TheHeadingBugIsWrittenFromThePanelWhenFlightGearHasNone) {
  // The empty text makes the bug a property FlightGear has not created, per the comment above.
  const std::string bug = "/autopilot/settings/heading-bug-deg";
  server.Set(bug, "");
  Connect();
  VariableStore vars;
  PrepareVariables(vars);
  // Both bug variables are set, so whichever one the link writes from, it carries 123.
  vars.Set(kAutopilotHeadingBug, 123);
  vars.Set(kHsiHeadingBug, 123);
  // Take is called inside the poll because the write of the panel's value happens during the
  // link's calls, not on its own.
  EXPECT_TRUE(Eventually([&] {
    link->Take(vars);
    return !server.Get(bug).empty();
  })) << "the bug was never written";
  EXPECT_EQ(server.Get(bug), "123");
  EXPECT_TRUE(Eventually([&] {
    const auto rows = link->Rows();
    // Only the bug's row is checked; every other row passes the predicate.
    return std::ranges::all_of(rows, [](const LinkRow& r) { return r.var != kAutopilotHeadingBug || r.answered; });
  })) << "the bug's row stays unanswered after the write";
  link->Take(vars);
  // Once answered, the HSI bug is fed from the server's "123", not from the value set on the
  // panel.
  EXPECT_EQ(vars.Get(kHsiHeadingBug), 123);
}

// A property FlightGear leaves empty: its row is listed as not answered,
// told once in the log for the link's life, and its variable moves for
// nobody, neither FlightGear nor the host's systems model, until FlightGear
// answers.
TEST_F(LinkTest, ARowFlightGearDoesNotAnswerIsReportedOnceAndLeftAlone) {
  // The empty rpm is the row FlightGear does not answer. The notices collect every text the link
  // reports, so the test can count how often each is told.
  server.Set("/engines/engine/rpm", "");
  // told is read under the same mutex further down.
  std::mutex told_mutex;
  std::vector<std::string> told;
  LinkOptions options = Fast(server.port());
  options.notice = [&](const std::string& text) {
    std::lock_guard lock(told_mutex);
    told.push_back(text);
  };
  // A full session whose systems model would otherwise drive the rpm, so the test also shows that
  // the model leaves an unfed row alone.
  auto panel = OpenSession({"", VANTOR_MODULE_DIR, "none"});
  panel->SetLink(std::make_unique<Link>(options));
  auto& linked = dynamic_cast<const Link&>(*panel->link());
  ASSERT_TRUE(Eventually([&] { return linked.State() == LinkState::Connected; }));
  // Advances the panel by 0.02 s on each poll until three more batches have come, so both the link
  // and the systems model get to run.
  auto batches_pass = [&] {
    const uint64_t seen = linked.Stats().batches;
    ASSERT_TRUE(Eventually([&] {
      panel->Advance(0.02);
      return linked.Stats().batches >= seen + 3;
    }));
  };
  batches_pass();
  // Any value the parked model would not produce would do. 777 shows that neither source moved the
  // variable.
  constexpr double kLeft = 777;  // the parked model would hold 0 rpm
  panel->vars().Set(kEngineRpm, kLeft);
  batches_pass();
  EXPECT_EQ(panel->vars().Get(kEngineRpm), kLeft) << "something moved the unfed rpm";
  // The variable still belongs to the link even though its row gives no value.
  EXPECT_EQ(panel->Owner(kEngineRpm), Source::Link);

  // Looks a variable up by name in one of the link's lists in the viewer's state JSON.
  const auto listed = [&](const char* list, const char* name) {
    const nlohmann::json state = viewer::StateJson(*panel, 96);
    for (const auto& row : state["link"][list])
      if (row["variable"] == name) return true;
    return false;
  };
  EXPECT_TRUE(listed("not_answered", "ENGINE_RPM"));
  EXPECT_FALSE(listed("fed", "ENGINE_RPM"));
  EXPECT_TRUE(listed("fed", "BATTERY_SWITCH"));
  // FUEL_PUMP has no property in the mapping, so the host keeps it.
  EXPECT_TRUE(listed("host", "FUEL_PUMP"));  // the c172p has none
  const nlohmann::json state = viewer::StateJson(*panel, 96);
  for (const auto& v : state["variables"]) {
    if (v["name"] == "ENGINE_RPM") EXPECT_EQ(v["driven_by"], "FlightGear");
    if (v["name"] == "FUEL_PUMP") EXPECT_EQ(v["driven_by"], "person");
  }

  // Lost and found again: still told once.
  server.Stop();
  ASSERT_TRUE(Eventually([&] { return linked.State() == LinkState::Lost; }));
  server.Restart();
  ASSERT_TRUE(Eventually([&] { return linked.State() == LinkState::Connected; }));
  batches_pass();
  {
    // The stand-in lacks other properties of the c172p too: each told once.
    std::lock_guard lock(told_mutex);
    // Counts notices about the rpm path. The trailing colon keeps longer paths that start the same
    // way from matching.
    const auto about_rpm = std::ranges::count_if(told, [](const std::string& t) { return t.find("/engines/engine/rpm:") != std::string::npos; });
    EXPECT_EQ(about_rpm, 1);
    for (const std::string& text : told) {
      // Every notice appears once, whichever property it is about.
      EXPECT_EQ(std::ranges::count(told, text), 1) << text;
      if (text.find("/engines/engine/rpm:") != std::string::npos) EXPECT_NE(text.find("ENGINE_RPM"), std::string::npos) << text;
    }
  }

  // Once FlightGear answers, the row is fed and moves to the fed list.
  server.Set("/engines/engine/rpm", "2400");
  batches_pass();
  EXPECT_EQ(panel->vars().Get(kEngineRpm), 2400);
  EXPECT_TRUE(listed("fed", "ENGINE_RPM"));
}

// ---------------------------------------------------------------------------
// The panel with a link

TEST_F(LinkTest, APanelShowsFlightGearsValuesOverItsModelAndSendsItsClicks) {
  // The model is opened before the link, and both rpm and running are set so the engine reads as
  // running at 2400. The test checks that the link's value beats the parked model and that a panel
  // click reaches the server.
  auto panel = OpenSession({"", VANTOR_MODULE_DIR, "none"});
  server.Set("/engines/engine/rpm", "2400");
  server.Set("/engines/engine/running", "true");
  panel->SetLink(std::make_unique<Link>(Fast(server.port())));
  ASSERT_TRUE(Eventually([&] { return panel->link()->State() == LinkState::Connected; }));
  EXPECT_EQ(viewer::LiveJson(*panel)["link"], "connected");
  // The parked model would hold the engine at 0 rpm.
  ASSERT_TRUE(Eventually([&] {
    // Advances the session so the link's answers are taken into the panel's store.
    panel->Advance(0.05);
    return panel->vars().Get(kEngineRpm) == 2400;
  }));
  // The panel's own key path, not Avionics directly. It must both write the property and set the
  // variable.
  panel->TriggerKeyEvent(keyevent::kBatteryToggle, 0);
  EXPECT_EQ(server.AwaitWrite("/controls/switches/master-bat"), "1");
  EXPECT_EQ(panel->vars().Get(kBatterySwitch), 1);
}

// ---------------------------------------------------------------------------
// The address and the documentation

TEST(LinkAddress, TakesHostAndPortOrAPortAlone) {
  struct Case {
    std::string text, host;
    int port;
  };
  for (const Case& c : {Case{"5501", "127.0.0.1", 5501}, Case{"localhost:80", "localhost", 80},
                        Case{"[::1]:5501", "::1", 5501}, Case{"10.0.0.2:65535", "10.0.0.2", 65535}}) {
    const LinkOptions o = flightgear::ParseAddress(c.text);
    EXPECT_EQ(o.host, c.host) << c.text;
    EXPECT_EQ(o.port, c.port) << c.text;
  }
  // Rejected, each with invalid_argument: empty text, no digits, port 0, a port above 65535, an
  // empty host, an empty port, trailing non-digits and a number too large for any integer type.
  for (const std::string bad : {"", "abc", "0", "70000", ":5501", "host:", "host:5x", "99999999999999999999"})
    EXPECT_THROW(flightgear::ParseAddress(bad), std::invalid_argument) << "'" << bad << "'";
}

// --flightgear-property: a variable read from another path, and each
// mistake named.
TEST(LinkProperty, ReadsAOnePropertyRowFromAnotherPath) {
  // A valid option yields the variable's id and the new path unchanged.
  EXPECT_EQ(flightgear::ParseProperty("ENGINE_RPM=/engines/engine[1]/rpm"), (std::pair<uint32_t, std::string>{kEngineRpm, "/engines/engine[1]/rpm"}));
  // Each bad text is paired with a fragment its error message must contain.
  const struct {
    const char* text;
    const char* says;
  } bad[] = {
      {"ENGINE_RPM", "VARIABLE=PATH"},
      {"NO_SUCH_VAR=/a", "no variable NO_SUCH_VAR"},
      {"FUEL_PUMP=/a", "does not feed FUEL_PUMP"},  // left to the host
      {"KEY_SWITCH=/a", "several properties"},
      {"ENGINE_RPM=engines/rpm", "must start with /"},
      {"ENGINE_RPM=/a b", "no spaces"},
      {"ENGINE_RPM=", "must start with /"},
  };
  // Only invalid_argument is caught. Any other exception leaves the loop and fails the test.
  for (const auto& c : bad) {
    try {
      flightgear::ParseProperty(c.text);
      ADD_FAILURE() << c.text << " was taken";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.text << ": " << e.what();
    }
  }
}

// Compares the generated part of docs/flightgear.md, between the two markers, with
// MappingMarkdown. On a mismatch, the fresh text is written beside the module directory so it can
// be pasted in.
TEST(Docs, FlightGearMappingIsUpToDate) {
  const std::filesystem::path doc = std::filesystem::path(VANTOR_SOURCE_DIR) / "docs" / "flightgear.md";
  // If the file does not open, the text stays empty, the markers are not found and the assertion
  // below reports it.
  std::ifstream in(doc, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  const std::string begin = "<!-- mapping: generated -->\n", end = "<!-- end of mapping -->";
  const std::string committed = text.str();
  const size_t from = committed.find(begin), to = committed.find(end);
  ASSERT_TRUE(from != std::string::npos && to != std::string::npos) << doc << " lacks the mapping's markers";
  const std::string expected = flightgear::MappingMarkdown();
  // The compared part starts right after the begin marker's newline and ends where the end marker
  // starts.
  if (committed.substr(from + begin.size(), to - from - begin.size()) == expected) return;
  const std::filesystem::path fresh = std::filesystem::path(VANTOR_MODULE_DIR).parent_path() / "flightgear-mapping.md";
  std::ofstream(fresh, std::ios::binary) << expected;
  ADD_FAILURE() << doc << "'s mapping differs from the table; the table is written to " << fresh;
}

}  // namespace
}  // namespace vantor::test
