// The aircraft behind the panel, flown through the console's panel bench
// the way a pilot flies it: switches, levers, primer and key, then time.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "aircraft/systems.h"
#include "app/console.h"
#include "model/catalogue.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// The key events a pilot's hand sends.
constexpr uint32_t kBattery = keyevent::kBatteryToggle, kAlternator = keyevent::kAlternatorToggle;
constexpr uint32_t kFuelPump = keyevent::kFuelPumpToggle, kPrimer = keyevent::kPrimer;
constexpr uint32_t kThrottle = keyevent::kThrottleLeverSet, kPropeller = keyevent::kPropellerLeverSet;
constexpr uint32_t kMixture = keyevent::kMixtureLeverSet, kKeyLeft = keyevent::kKeySwitchLeft, kKeyRight = keyevent::kKeySwitchRight;
constexpr uint32_t kCarbHeat = keyevent::kCarbHeatToggle, kLandingLight = keyevent::kLandingLightsToggle;
constexpr uint32_t kPitotHeat = keyevent::kPitotHeatToggle, kSelectLeft = keyevent::kFuelSelectorLeft;
// Dividing a stored reading by kInHg, kPsi or kFuelPsi gives the units the tests compare against
// (inHg, psi, fuel psi). Subtracting kRankine from a stored temperature gives degrees F.
constexpr double kInHg = 70.7262, kPsi = 144, kFuelPsi = 1440, kRankine = 459.67;

// A console session written ahead and run in one go; readings are taken
// where Read is called and looked up by their index afterwards.
class Flight {
 public:
  // The console answers a "get" with an error until a panel is loaded, as ErrorsNameTheField
  // shows. So every session opens with a panel command, and that command takes answer index 0.
  Flight() { Send({{"panel", nullptr}}); }

  // Commands are only queued here; nothing reaches the console until Run. Each helper returns
  // *this so a whole session can be chained.
  Flight& Send(const json& command) {
    commands_.push_back(command);
    return *this;
  }
  // The value defaults to 0, which suits toggles and the primer. Lever events carry their position
  // in the range 0 to 16383 that the tests use.
  Flight& Key(uint32_t event, int64_t value = 0) { return Send({{"key_event", {{"id", event}, {"value", value}}}}); }
  Flight& Set(const std::string& var, double value) { return Send({{"set", {{"var", var}, {"value", value}}}}); }
  Flight& Fail(uint32_t key) { return Send({{"failure", {{"key", key}, {"failed", true}}}}); }
  Flight& Advance(double seconds) { return Send({{"advance", seconds}}); }
  // The day's outside air at the present altitude, in F.
  Flight& Day(double outside_degf) { return Set("OUTSIDE_AIR_TEMPERATURE", (outside_degf - 32) / 1.8 / 256); }
  // The index returned is this get's position in the queue. Run yields exactly one answer per
  // command, so the same index finds the reading in the answers.
  size_t Read(const std::string& var) {
    Send({{"get", var}});
    return commands_.size() - 1;
  }

  // Battery, alternator and fuel pump on, mixture rich, throttle cracked.
  Flight& Prepare(int64_t throttle = 1600) {
    // The fuel pump is toggled before cranking so there is fuel pressure. The default throttle of
    // 1600 out of 16383 is the "cracked" setting.
    return Key(kBattery).Key(kAlternator).Key(kFuelPump).Key(kMixture, 16383).Key(kThrottle, throttle);
  }
  Flight& Primer(int strokes) {
    for (int i = 0; i < strokes; ++i) Key(kPrimer);
    return *this;
  }
  // The key from OFF to BOTH, held at START, then let go; a reading of the
  // rpm at the end of the hold.
  Flight& Crank(double seconds, size_t* rpm_at_end = nullptr) {
    // Three steps to the right take the key from OFF to BOTH. Each further right step while time
    // passes keeps it at START.
    Key(kKeyRight).Key(kKeyRight).Key(kKeyRight);
    // The key is re-sent every 0.25 s to hold it at START. Crank(3) makes 12 steps (t = 0, 0.25,
    // ..., 2.75) and Crank(4) makes 16. Because 0.25 is exact in binary, the count does not drift.
    for (double t = 0; t < seconds; t += 0.25) Key(kKeyRight).Advance(0.25);
    // The reading sits after the last held step and before the release, so it shows cranking speed
    // rather than running speed.
    if (rpm_at_end) *rpm_at_end = Read("ENGINE_RPM");
    // With no further key event the key falls back from START. The extra second lets the engine
    // run on by itself or stop.
    return Advance(1);
  }
  // This is the standard cold start that most tests build on: rich mixture, throttle cracked,
  // three primer strokes, three seconds on the starter, then five seconds to settle.
  Flight& Start() { return Prepare().Primer(3).Crank(3).Advance(5); }

  // The queued commands are written as one JSON document per line. The console runs them all, and
  // its output is parsed back line by line. Readings are only valid after this returns.
  const std::vector<json>& Run() {
    std::stringstream in, out;
    for (const json& c : commands_) in << c.dump() << "\n";
    // A non-zero exit from RunConsole is recorded as a test failure, but the answers are still
    // parsed and returned.
    EXPECT_EQ(RunConsole(in, out), 0);
    answers_.clear();
    // Previous answers are discarded, so a second Run replays the whole queue from the first
    // command.
    for (std::string line; std::getline(out, line);) answers_.push_back(json::parse(line));
    // One answer per command keeps the indices from Read lined up with the answers. Any extra or
    // missing line would shift every later reading.
    EXPECT_EQ(answers_.size(), commands_.size());
    // Flight is only used for sessions expected to succeed. A rejected command fails the test and
    // prints both the command and its answer.
    for (size_t i = 0; i < answers_.size(); ++i) EXPECT_EQ(answers_[i]["ok"], true) << commands_[i] << " → " << answers_[i];
    return answers_;
  }
  // The lookup uses at(), so an index past the answers or an answer without a "value" field throws
  // instead of reading garbage.
  double operator[](size_t reading) const { return answers_.at(reading).at("value").get<double>(); }

 private:
  // commands_ and answers_ are parallel: answer i belongs to command i.
  std::vector<json> commands_, answers_;
};

// ---------------------------------------------------------------------------
// Starting

TEST(EngineStart, EachAttemptHasItsOutcome) {
  const struct {
    const char* attempt;
    std::function<void(Flight&)> before;  // after Prepare, before cranking
    int strokes;
    bool turns, runs;  // the starter turns the engine; it runs 10 s later
  } cases[] = {
      {"cold, no primer", nullptr, 0, true, false},
      {"cold, 3 strokes", nullptr, 3, true, true},
      {"cold, 6 strokes: flooded", nullptr, 6, true, false},
      {"flooded, throttle opened to clear it", [](Flight& f) { f.Key(kThrottle, 16383); }, 6, true, true},
      {"warm, no primer", [](Flight& f) { f.Set("OIL_TEMPERATURE", 170 + kRankine); }, 0, true, true},
      {"warm, 4 strokes: flooded", [](Flight& f) { f.Set("OIL_TEMPERATURE", 170 + kRankine); }, 4, true, false},
      {"mixture at cut-off", [](Flight& f) { f.Key(kMixture, 0); }, 3, true, false},
      {"selected tank empty",
       [](Flight& f) { f.Set("FUEL_LEFT_TANK", 0).Key(kSelectLeft); }, 3, true, false},
      {"other tank empty, this one full", [](Flight& f) { f.Set("FUEL_RIGHT_TANK", 0).Key(kSelectLeft); }, 3, true, true},
      {"flat battery", [](Flight& f) { f.Set("BATTERY_CHARGE", 0.1); }, 3, false, false},
      {"failed engine", [](Flight& f) { f.Fail(failurekey::kEngine); }, 3, true, false},
      {"electrical failure", [](Flight& f) { f.Fail(failurekey::kElectrical); }, 3, false, false},
  };
  // Each case gets a fresh Flight, so no case inherits another's fuel, oil temperature or battery
  // state.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attempt);
    Flight f;
    f.Prepare();
    // The hook runs after Prepare and before the primer. So "flooded, throttle opened" cranks at
    // full throttle, and "mixture at cut-off" overrides Prepare's rich setting.
    if (c.before) c.before(f);
    size_t cranking_rpm;
    // The throttle is pulled back to 1600 after cranking so the flooded-clearing case settles at
    // the same throttle as the others. The running check comes 10 s after the key is released.
    f.Primer(c.strokes).Crank(4, &cranking_rpm).Key(kThrottle, 1600).Advance(10);
    // Both readings come after the ten seconds. A case that catches briefly and then dies must
    // read 0 for both.
    const size_t running = f.Read("ENGINE_COMBUSTION"), rpm = f.Read("ENGINE_RPM");
    f.Run();
    // The 150 and 20 rpm limits separate a starter that turns the engine from one with too little
    // power to move it, as with a flat battery or an electrical failure.
    if (c.turns) {
      EXPECT_GE(f[cranking_rpm], 150) << "the starter turns the engine";
    } else {
      EXPECT_LT(f[cranking_rpm], 20) << "the starter cannot turn it";
    }
    EXPECT_EQ(f[running], c.runs ? 1 : 0);
    if (c.runs) {
      EXPECT_GT(f[rpm], 600);
    } else {
      EXPECT_EQ(f[rpm], 0) << "standing still";
    }
  }
}

TEST(EngineStart, MagnetosOffTheKeyCannotCrank) {
  // START lies past BOTH: with the key at OFF the starter is not engaged.
  Flight f;
  // The key never leaves OFF here, so three seconds pass with battery, fuel pump, mixture and
  // primer ready but no starter.
  f.Prepare().Primer(3).Advance(3);
  const size_t rpm = f.Read("ENGINE_RPM"), running = f.Read("ENGINE_COMBUSTION");
  f.Run();
  EXPECT_EQ(f[rpm], 0);
  EXPECT_EQ(f[running], 0);
}

TEST(EngineStop, MagnetosOrMixtureStopItWithinSeconds) {
  const struct {
    const char* how;
    std::function<void(Flight&)> stop;
  } cases[] = {
      {"magnetos off", [](Flight& f) { f.Key(kKeyLeft).Key(kKeyLeft).Key(kKeyLeft); }},
      {"mixture to cut-off", [](Flight& f) { f.Key(kMixture, 0); }},
      {"engine failure", [](Flight& f) { f.Fail(failurekey::kEngine); }},
      {"fuel supply failure: once the lines are empty", [](Flight& f) { f.Fail(failurekey::kFuelSupply); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Flight f;
    f.Start();
    // A Start has already run the engine, so "before" confirms it is running before each stop
    // method is applied.
    const size_t before = f.Read("ENGINE_RPM");
    c.stop(f);
    // The reading comes 0.1 s after the stop. An engine that dropped instantly to zero would fail
    // the "just_after" check.
    f.Advance(0.1);
    const size_t just_after = f.Read("ENGINE_RPM");
    // Added to the 0.1 s, this gives 8 s in all. Every method, including a fuel supply failure
    // that first has to empty the lines, must have stopped the engine by then.
    f.Advance(7.9);
    const size_t rpm = f.Read("ENGINE_RPM"), running = f.Read("ENGINE_COMBUSTION");
    // Five more seconds after the stop, oil pressure must have decayed below 5 psi.
    const size_t oil = f.Advance(5).Read("OIL_PRESSURE");
    f.Run();
    EXPECT_GT(f[before], 600);
    EXPECT_GT(f[just_after], 500) << "an engine does not stop in an instant";
    EXPECT_EQ(f[rpm], 0);
    EXPECT_EQ(f[running], 0);
    EXPECT_LT(f[oil] / kPsi, 5);
  }
}

// ---------------------------------------------------------------------------
// Running

TEST(EngineRunning, RpmAndManifoldPressureFollowTheLevers) {
  // Lever values run from 0 to 16383. A propeller lever at 16383 is fully forward, so the governor
  // allows the highest rpm, and 8192 is about half back.
  const struct {
    int64_t throttle, propeller;
    double rpm_low, rpm_high, inhg_low, inhg_high;
  } cases[] = {
      {0, 16383, 600, 700, 9, 14},             // idle
      {4000, 16383, 1500, 2000, 17, 23},       // run-up power on the fine-pitch stop
      {16383, 16383, 2650, 2700, 27.5, 29.9},  // take-off: the governor holds red line
      {16383, 8192, 2200, 2300, 27.5, 29.9},   // propeller lever half back: governed lower
      {10500, 12000, 2350, 2500, 24, 27},      // cruise climb
  };
  for (auto c : cases) {
    SCOPED_TRACE(::testing::Message() << "throttle " << c.throttle << " propeller " << c.propeller);
    Flight f;
    // Fifteen seconds after the levers move is taken as long enough for rpm and manifold pressure
    // to settle within the bands.
    f.Start().Key(kThrottle, c.throttle).Key(kPropeller, c.propeller).Advance(15);
    const size_t rpm = f.Read("ENGINE_RPM"), map = f.Read("MANIFOLD_PRESSURE");
    f.Run();
    EXPECT_GE(f[rpm], c.rpm_low);
    EXPECT_LE(f[rpm], c.rpm_high);
    EXPECT_GE(f[map] / kInHg, c.inhg_low);
    EXPECT_LE(f[map] / kInHg, c.inhg_high);
  }
}

TEST(EngineRunning, StoppedManifoldReadsOutsideAndCarbHeatCostsRpm) {
  Flight f;
  // This reading is taken before any key event, so the engine has never run. A stopped engine's
  // manifold shows the outside pressure, 29.92 inHg at sea level.
  const size_t parked = f.Read("MANIFOLD_PRESSURE");
  f.Start().Key(kThrottle, 4000).Advance(10);
  const size_t cold_air = f.Read("ENGINE_RPM");
  f.Key(kCarbHeat).Advance(5);
  const size_t hot_air = f.Read("ENGINE_RPM");
  f.Run();
  EXPECT_NEAR(f[parked] / kInHg, 29.92, 0.01);
  // Carb heat must cost between 30 and 150 rpm at a throttle of 4000.
  EXPECT_GT(f[cold_air] - f[hot_air], 30);
  EXPECT_LT(f[cold_air] - f[hot_air], 150);
}

TEST(EngineRunning, ToTakeOffPowerInSecondsNotInAnInstant) {
  Flight f;
  // Full throttle is applied and the rpm read 0.5 s later. It must still be under 2000 there, but
  // over 2600 after 5.5 s in total.
  f.Start().Key(kThrottle, 16383).Advance(0.5);
  const size_t early = f.Read("ENGINE_RPM");
  f.Advance(5);
  const size_t later = f.Read("ENGINE_RPM");
  f.Run();
  EXPECT_LT(f[early], 2000);
  EXPECT_GT(f[later], 2600);
}

TEST(EngineRunning, OilPressureAndTemperatureAfterSetTimes) {
  Flight f;
  // Only 2 s on the starter here, against 3 in Start, so the oil readings three seconds later
  // reflect a fresh, still cold engine.
  f.Prepare().Primer(3).Crank(2);
  f.Advance(3);
  const size_t pressure = f.Read("OIL_PRESSURE"), lamp = f.Read("LOW_OIL_PRESSURE_WARNING");
  const size_t temperature_start = f.Read("OIL_TEMPERATURE");
  // Cruise levers are held for 15 minutes, which is long enough for the oil to reach its operating
  // range.
  f.Key(kThrottle, 10500).Key(kPropeller, 12000).Advance(15 * 60);
  const size_t cruise_pressure = f.Read("OIL_PRESSURE"), cruise_temperature = f.Read("OIL_TEMPERATURE");
  // A mixture at cut-off stops the engine. The oil is then left to cool for ten minutes: it must
  // lose more than 20 degrees but stay above 100 F.
  f.Key(kMixture, 0).Advance(10 * 60);
  const size_t cooled = f.Read("OIL_TEMPERATURE");
  f.Run();
  EXPECT_GE(f[pressure] / kPsi, 25) << "oil pressure within seconds of the start";
  EXPECT_EQ(f[lamp], 0);
  EXPECT_LT(f[temperature_start] - kRankine, 70) << "oil still cold";
  EXPECT_GE(f[cruise_pressure] / kPsi, 60);
  EXPECT_LE(f[cruise_pressure] / kPsi, 90);
  EXPECT_GE(f[cruise_temperature] - kRankine, 160) << "in its operating range after a quarter of an hour";
  EXPECT_LE(f[cruise_temperature] - kRankine, 220);
  EXPECT_LT(f[cooled], f[cruise_temperature] - 20) << "cooling once stopped";
  EXPECT_GT(f[cooled] - kRankine, 100) << "but slowly";
}

TEST(EngineRunning, EgtPeaksNearTheBestPowerMixture) {
  std::vector<size_t> readings;
  Flight f;
  f.Start().Key(kThrottle, 10500).Key(kPropeller, 12000);
  // Each pass moves the mixture leaner, waits 30 s and reads EGT. readings[0] to [3] are therefore
  // rich, best power, peak and lean, in that order.
  for (int64_t mixture : {16383, 10600, 8200, 4000}) readings.push_back(f.Key(kMixture, mixture).Advance(30).Read("EXHAUST_GAS_TEMPERATURE"));
  f.Run();
  const double rich = f[readings[0]], best_power = f[readings[1]], peak = f[readings[2]], lean = f[readings[3]];
  EXPECT_LT(rich, best_power);
  EXPECT_LT(best_power, peak);
  EXPECT_LT(lean, peak) << "lean of peak it cools again";
  EXPECT_GT(peak - rich, 120);
  EXPECT_GT(peak - kRankine, 1300);
  EXPECT_LT(peak - kRankine, 1600);
  EXPECT_NEAR(peak - best_power, 100, 30) << "best power about 100 F rich of peak";
}

// On the fine-pitch stop the rpm shows the power: it is highest at the
// best-power mixture, rich of peak EGT, and falls leaner and richer.
TEST(EngineRunning, TheMostRpmOnTheFinePitchStopIsRichOfPeak) {
  std::vector<size_t> readings;
  Flight f;
  f.Start().Key(kThrottle, 4000);
  // The mixture settings here are only rich, best power and peak. At a throttle of 4000 the
  // propeller stays on its fine-pitch stop, so rpm tracks power.
  for (int64_t mixture : {16383, 10650, 8200}) readings.push_back(f.Key(kMixture, mixture).Advance(20).Read("ENGINE_RPM"));
  f.Run();
  const double rich = f[readings[0]], best_power = f[readings[1]], peak = f[readings[2]];
  // Best power must beat full rich by more than 10 rpm and beat peak EGT by more than 5 rpm.
  EXPECT_GT(best_power, rich + 10);
  EXPECT_GT(best_power, peak + 5);
}

TEST(Fuel, AnHourOfCruiseBurnsTheSelectedTanks) {
  const struct {
    const char* selector;
    std::function<void(Flight&)> select;
    bool left_burns, right_burns;
  } cases[] = {
      {"BOTH", nullptr, true, true},
      {"LEFT", [](Flight& f) { f.Key(kSelectLeft); }, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.selector);
    Flight f;
    if (c.select) c.select(f);
    // The selector is set before Start, so the engine runs on the chosen tanks from its first
    // firing. The first minute lets the cruise settle before the starting quantities are read.
    f.Start().Key(kThrottle, 10500).Key(kPropeller, 12000).Key(kMixture, 10600).Advance(60);
    const size_t left0 = f.Read("FUEL_LEFT_TANK"), right0 = f.Read("FUEL_RIGHT_TANK");
    const size_t gauge = f.Read("FUEL_LEFT_MAIN_QUANTITY"), pressure = f.Read("FUEL_PRESSURE");
    f.Advance(3600);
    const size_t left = f.Read("FUEL_LEFT_TANK"), right = f.Read("FUEL_RIGHT_TANK");
    f.Run();
    const double burned_left = f[left0] - f[left], burned_right = f[right0] - f[right];
    EXPECT_NEAR(burned_left + burned_right, 14, 2.5) << "75% power leaned: about 14 US gal an hour";
    EXPECT_EQ(burned_left > 0, c.left_burns);
    EXPECT_EQ(burned_right > 0, c.right_burns);
    if (c.left_burns && c.right_burns) {
      // With BOTH selected, the two tanks must drain evenly, to within 0.01 over the hour.
      EXPECT_NEAR(burned_left, burned_right, 0.01);
    }
    // Both readings come from the same instant, so a powered gauge has to equal the tank quantity
    // exactly.
    EXPECT_EQ(f[gauge], f[left0]) << "a powered gauge shows the tank";
    EXPECT_GE(f[pressure] / kFuelPsi, 4);
    EXPECT_LE(f[pressure] / kFuelPsi, 8);
  }
}

TEST(Fuel, PressureFromTheElectricPumpAloneThenTheEngine) {
  Flight f;
  // Nothing is powered yet, so fuel pressure must read exactly 0.
  const size_t dark = f.Read("FUEL_PRESSURE");
  f.Key(kBattery).Key(kFuelPump).Advance(3);
  const size_t pump = f.Read("FUEL_PRESSURE");
  // The second fuel-pump toggle turns the pump off. With the engine stopped, pressure must fall
  // below 0.1 after 3 s.
  f.Key(kFuelPump).Advance(3);
  const size_t none = f.Read("FUEL_PRESSURE");
  // The electric pump stays off for this start. Any pressure afterwards must come from the
  // engine-driven pump.
  f.Key(kMixture, 16383).Key(kThrottle, 1600).Primer(3).Crank(3).Advance(5);
  const size_t engine = f.Read("FUEL_PRESSURE");
  f.Run();
  EXPECT_EQ(f[dark], 0);
  EXPECT_NEAR(f[pump] / kFuelPsi, 5, 0.2);
  EXPECT_LT(f[none] / kFuelPsi, 0.1);
  EXPECT_GT(f[engine] / kFuelPsi, 2) << "the engine-driven pump";
}

// ---------------------------------------------------------------------------
// Altitude and the day: the standard atmosphere behind the outside air and
// the manifold pressure

double InHg(double stored) { return stored / kInHg; }
// Stored temperatures are in Rankine, so subtracting 459.67 gives degrees F.
double DegF(double stored) { return stored - kRankine; }
// The outside air is stored as degrees C divided by 256. Day and the tests write it that way, and
// this multiplies the scale back out.
double DegCOfOutsideAir(double stored) { return stored * 256; }

TEST(Atmosphere, PressureAndTemperatureFollowTheAltitude) {
  // Standard-atmosphere tables: pressure and temperature at each altitude.
  const struct {
    double altitude_ft, outside_inhg, outside_degc;
    double full_throttle_low, full_throttle_high;  // inHg, running at full throttle
  } cases[] = {
      {-1000, 31.02, 16.98, 29.5, 30.1},
      {0, 29.92, 15.0, 28.5, 28.9},
      {5000, 24.90, 5.1, 23.5, 24.1},
      {10000, 20.58, -4.8, 19.4, 20.1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.altitude_ft << " ft");
    Flight f;
    // The altitude is set and given 2 s before any reading, so the atmosphere reaches that
    // altitude while the engine is still stopped.
    f.Set("PRESSURE_ALTITUDE", c.altitude_ft).Advance(2);
    // The stopped manifold pressure is compared with the standard-atmosphere pressure in the
    // table, and the outside temperature with the table's degrees C.
    const size_t stopped = f.Read("MANIFOLD_PRESSURE"), outside = f.Read("OUTSIDE_AIR_TEMPERATURE");
    f.Start().Key(kThrottle, 16383).Advance(10);
    const size_t full = f.Read("MANIFOLD_PRESSURE");
    f.Run();
    EXPECT_NEAR(InHg(f[stopped]), c.outside_inhg, 0.02) << "a stopped engine's manifold reads the outside air";
    EXPECT_NEAR(DegCOfOutsideAir(f[outside]), c.outside_degc, 0.05);
    EXPECT_GE(InHg(f[full]), c.full_throttle_low);
    EXPECT_LE(InHg(f[full]), c.full_throttle_high);
  }
}

TEST(Atmosphere, FullThrottleLosesAboutAnInchForEachThousandFeet) {
  std::vector<size_t> readings;
  Flight f;
  f.Start().Key(kThrottle, 16383);
  // A single running engine climbs in 1000 ft steps from 0 to 8000, with a reading 5 s after each
  // step. That gives nine readings and eight differences.
  for (double feet = 0; feet <= 8000; feet += 1000)
    readings.push_back(f.Set("PRESSURE_ALTITUDE", feet).Advance(5).Read("MANIFOLD_PRESSURE"));
  f.Run();
  for (size_t i = 1; i < readings.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << "climbing to " << i * 1000 << " ft");
    // Each 1000 ft step must cost between 0.75 and 1.1 inHg of full-throttle manifold pressure.
    const double lost = InHg(f[readings[i - 1]]) - InHg(f[readings[i]]);
    EXPECT_GT(lost, 0.75);
    EXPECT_LT(lost, 1.1);
  }
}

// A person's outside air temperature is the day's at the present altitude:
// the standard lapse carries it through a climb and back down.
TEST(Atmosphere, TheDaysTemperatureStaysThroughAClimb) {
  const struct {
    const char* how;
    double set_at_ft, set_degc, then_ft, then_degc, deviation_degc;
  } cases[] = {
      {"a standard day, climbing", 0, 15, 5000, 5.1, 0},
      {"set warm at 5000 ft, descending to sea level", 5000, 20, 0, 29.9, 14.9},
      {"set cold on the ground, climbing", 0, -10, 8000, -25.84, -25},
      {"below sea level", 0, 15, -1000, 16.98, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    Flight f;
    // The altitude is settled for 1 s before the person's temperature is written, so the
    // temperature belongs to that altitude. The value is degrees C divided by 256.
    f.Set("PRESSURE_ALTITUDE", c.set_at_ft).Advance(1).Set("OUTSIDE_AIR_TEMPERATURE", c.set_degc / 256);
    // Read has just pushed the get, so one index earlier is the set command's answer. Its "owner"
    // field is checked below.
    const size_t owner = f.Read("OUTSIDE_AIR_TEMPERATURE") - 1;  // the set's answer
    // One more second must leave the person's value exactly as set (to 1e-9); the model must not
    // pull it back toward standard.
    const size_t stays = f.Advance(1).Read("OUTSIDE_AIR_TEMPERATURE");
    // Changing altitude carries the day's deviation through the standard lapse. For example, 20 C
    // set at 5000 ft is 14.9 C above standard, which gives 29.9 C at sea level.
    f.Set("PRESSURE_ALTITUDE", c.then_ft).Advance(1);
    const size_t then = f.Read("OUTSIDE_AIR_TEMPERATURE"), deviation = f.Read("ISA_DEVIATION");
    const auto& out = f.Run();
    EXPECT_EQ(out[owner]["owner"], "person") << "what the person sets stands";
    EXPECT_NEAR(DegCOfOutsideAir(f[stays]), c.set_degc, 1e-9);
    EXPECT_NEAR(DegCOfOutsideAir(f[then]), c.then_degc, 0.05);
    EXPECT_NEAR(f[deviation], c.deviation_degc, 0.05);
  }
}

TEST(Atmosphere, ClimbingAtFullThrottleLowersFlowAndExhaustAndKeepsTheOilInTheGreen) {
  const double altitudes[] = {0, 4000, 8000};
  std::vector<std::array<size_t, 3>> readings;  // flow, EGT, oil
  Flight f;
  // Five minutes at full throttle before the climb starts warms the oil, so the first altitude's
  // readings are not taken from a cold engine.
  f.Start().Key(kThrottle, 16383).Advance(300);
  for (double feet : altitudes) {
    // Ten minutes at each altitude give flow, EGT and oil time to settle. Each entry of readings
    // holds the indices of flow, EGT and oil, in that order.
    f.Set("PRESSURE_ALTITUDE", feet).Advance(600);
    readings.push_back({f.Read("FUEL_FLOW"), f.Read("EXHAUST_GAS_TEMPERATURE"), f.Read("OIL_TEMPERATURE")});
  }
  f.Run();
  for (size_t i = 1; i < readings.size(); ++i) {
    SCOPED_TRACE(::testing::Message() << altitudes[i] << " ft");
    EXPECT_LT(f[readings[i][0]], f[readings[i - 1][0]] - 1) << "fuel flow falls with the air";
    EXPECT_LT(f[readings[i][1]], f[readings[i - 1][1]] - 20) << "EGT falls with the power";
    EXPECT_GE(DegF(f[readings[i][2]]), 165);
    EXPECT_LE(DegF(f[readings[i][2]]), 220);
  }
}

// ---------------------------------------------------------------------------
// Checkpoints: the published operating figures of the engine class, each
// flown through the bench as a pilot flies it. docs/aircraft.md names where
// each figure comes from and gives the model's value beside it.

double AsIs(double stored) { return stored; }
// Dividing a stored oil pressure by 144 gives psi.
double Psi(double stored) { return stored / kPsi; }

// What the pilot sets up: the day's outside air at sea level, the rpm the
// propeller lever is set for and the manifold pressure the throttle is set
// for, read on the gauges; 0 leaves the propeller forward and the throttle
// closed, kFullThrottle opens it.
struct Setting {
  double outside_degf, rpm, manifold_inhg;
  int64_t mixture;
  // The defaulted comparison orders Settings member by member, which lets LeversFor use a Setting
  // as a std::map key.
  auto operator<=>(const Setting&) const = default;
};
constexpr double kFullThrottle = 99;
constexpr int64_t kRich = 16383;
constexpr int64_t kBestPower = 10650;  // the lever at 65 %: best power, 100 F rich of peak

struct Levers {
  int64_t propeller, throttle;
};

// A reading some time after the start with these levers.
double Settled(const Setting& s, Levers levers, const char* variable) {
  Flight f;
  // The day's temperature is set before Start, so the engine starts and runs in that air. The
  // levers are then set together and read 20 s later.
  f.Day(s.outside_degf).Start().Key(kPropeller, levers.propeller).Key(kThrottle, levers.throttle).Key(kMixture, s.mixture);
  // Every call builds and runs a full console session. This makes each probe of LeverFor
  // expensive.
  const size_t reading = f.Advance(20).Read(variable);
  f.Run();
  return f[reading];
}

// The lowest lever value whose reading reaches the target, as a pilot
// finds it: move the lever, let the needle settle, move it again.
int64_t LeverFor(const std::function<double(int64_t)>& reading, double target) {
  // This is a bisection over the lever range. It assumes the reading rises with the lever. The
  // loop keeps high at or above the target, and keeps low below it once low has moved off 0.
  int64_t low = 0, high = 16383;
  // About 14 halvings of 0 to 16383, each running Settled once. For example, the first probe is
  // 8191; if its rpm is below target, low becomes 8191.
  while (high - low > 1) {
    const int64_t mid = (low + high) / 2;
    (reading(mid) < target ? low : high) = mid;
  }
  // If the target is never reached, high stays 16383. Lever 0 is never probed, so the smallest
  // value returned is 1.
  return high;
}

Levers LeversFor(const Setting& s) {
  // The cache is static, so it outlives a single test. Checkpoints that share a Setting, such as
  // the several kCruise65 ones, run the searches only once per process.
  static std::map<Setting, Levers> found;
  if (auto it = found.find(s); it != found.end()) return it->second;
  // These are the defaults when a figure is 0 or full: propeller forward, throttle closed for 0
  // and fully open for kFullThrottle.
  Levers levers{16383, s.manifold_inhg == kFullThrottle ? 16383 : 0};
  // The propeller is found first, with the throttle wide open, as the lowest lever that reaches
  // the wanted rpm.
  if (s.rpm > 0)
    levers.propeller = LeverFor([&](int64_t p) { return Settled(s, {p, 16383}, "ENGINE_RPM"); }, s.rpm);
  // The throttle is then searched with the propeller already found, because manifold pressure
  // depends on the rpm the propeller allows.
  if (s.manifold_inhg > 0 && s.manifold_inhg != kFullThrottle)
    levers.throttle = LeverFor([&](int64_t t) { return InHg(Settled(s, {levers.propeller, t}, "MANIFOLD_PRESSURE")); },
                               s.manifold_inhg);
  // The result is stored under the Setting before it is returned, so the next lookup for the same
  // Setting takes the early return above.
  return found[s] = levers;
}

constexpr double kStandard = 59, kHot = 100;
// kStandard is 59 F, the standard sea-level day. Idle and take-off leave the rpm at 0, which keeps
// the propeller forward.
constexpr Setting kIdle{kStandard, 0, 0, kRich}, kTakeOff{kStandard, 0, kFullThrottle, kRich};
constexpr Setting kCruise75{kStandard, 2500, 24.8, kBestPower}, kCruise65{kStandard, 2300, 23.8, kBestPower};
constexpr Setting kCruise55{kStandard, 2200, 22.0, kBestPower}, kHotTakeOff{kHot, 0, kFullThrottle, kRich};
constexpr Setting kHotCruise65{kHot, 2300, 23.8, kBestPower};

struct CheckpointCase {
  const char* name;  // the test's
  const char* figure;
  Setting setting;
  double warm_up_minutes, minutes;  // idling first, then at the setting
  const char* variable;
  // This converts the stored value into the units of the published figure before it is compared,
  // for example InHg for manifold pressure or DegF for oil temperature.
  double (*shown)(double);
  // A figure is met when the shown value lies within expected plus or minus tolerance. For
  // example, idle rpm at 650 ± 50 covers 600 to 700.
  double expected, tolerance;
};

// One test each: the long ones fly an hour, which takes a while under the
// sanitizers.
const CheckpointCase kCheckpoints[] = {
    {"IdleRpm", "idle 600-700 rpm", kIdle, 0, 1, "ENGINE_RPM", AsIs, 650, 50},
    {"IdleFuelFlow", "idle 2-3 gal/h", kIdle, 0, 1, "FUEL_FLOW", AsIs, 2.5, 0.5},
    {"IdleOilPressure", "idle oil pressure 25 psi at least", kIdle, 0, 1, "OIL_PRESSURE", Psi, 37.5, 12.5},
    {"TakeOffRpm", "take-off 2700 rpm", kTakeOff, 0, 1, "ENGINE_RPM", AsIs, 2700, 15},
    {"TakeOffManifold", "take-off full throttle 28.5-29 inHg", kTakeOff, 0, 1, "MANIFOLD_PRESSURE", InHg, 28.75, 0.25},
    {"TakeOffFuelFlow", "take-off full rich 22-24 gal/h", kTakeOff, 0, 1, "FUEL_FLOW", AsIs, 23, 1.2},
    {"Cruise75Rpm", "75 %: 2500 rpm", kCruise75, 0, 2, "ENGINE_RPM", AsIs, 2500, 10},
    {"Cruise75Manifold", "75 %: 24.8 inHg", kCruise75, 0, 2, "MANIFOLD_PRESSURE", InHg, 24.8, 0.1},
    {"Cruise75FuelFlow", "75 % best power: 14 gal/h", kCruise75, 0, 2, "FUEL_FLOW", AsIs, 14, 1},
    {"Cruise65FuelFlow", "65 % best power: 12 gal/h", kCruise65, 0, 2, "FUEL_FLOW", AsIs, 12, 1},
    {"Cruise55FuelFlow", "55 % best power: 10.5 gal/h", kCruise55, 0, 2, "FUEL_FLOW", AsIs, 10.5, 1},
    {"CruiseOil30Minutes", "cruise oil after 30 min: 165-220 F", kCruise65, 0, 30, "OIL_TEMPERATURE", DegF, 192.5, 27.5},
    {"CruiseOil60Minutes", "cruise oil after 60 min: 165-220 F", kCruise65, 0, 60, "OIL_TEMPERATURE", DegF, 192.5, 27.5},
    {"CruiseOilPressure60Minutes", "cruise oil pressure after 60 min: green 60-90 psi", kCruise65, 0, 60, "OIL_PRESSURE", Psi, 75, 15},
    {"HotDayCruiseOil60Minutes", "cruise oil after 60 min on a 100 F day: 165-220 F", kHotCruise65, 0, 60, "OIL_TEMPERATURE", DegF, 192.5, 27.5},
    {"HotDayFullPowerOil10Minutes", "full power 10 min on a 100 F day: oil below the 245 F red line", kHotTakeOff, 5, 10, "OIL_TEMPERATURE", DegF, 205, 40},
    {"HotDayFullPowerOilPressure10Minutes", "full power 10 min on a 100 F day: oil pressure green", kHotTakeOff, 5, 10, "OIL_PRESSURE", Psi, 75, 15},
    {"HotDayFullPowerOilAnHour", "full power held an hour on a 100 F day: oil still below the red line", kHotTakeOff, 5, 60, "OIL_TEMPERATURE", DegF, 205, 40},
};

class Checkpoints : public testing::TestWithParam<CheckpointCase> {};

TEST_P(Checkpoints, ThePublishedFiguresOfTheEngineClass) {
  const CheckpointCase& c = GetParam();
  SCOPED_TRACE(c.figure);
  // Lever positions come from LeversFor, which may run many sessions of its own before this test's
  // flight begins.
  const Levers levers = LeversFor(c.setting);
  Flight f;
  // The engine is started in the checkpoint's air and the throttle closed, so any warm-up below is
  // spent idling.
  f.Day(c.setting.outside_degf).Start().Key(kThrottle, 0);
  // Only the hot-day full-power cases idle first, for five minutes.
  if (c.warm_up_minutes > 0) f.Advance(c.warm_up_minutes * 60);
  // The searched levers and the checkpoint's mixture are applied together, then held for the
  // checkpoint's minutes before the single reading.
  f.Key(kPropeller, levers.propeller).Key(kThrottle, levers.throttle).Key(kMixture, c.setting.mixture);
  const size_t reading = f.Advance(c.minutes * 60).Read(c.variable);
  f.Run();
  EXPECT_NEAR(c.shown(f[reading]), c.expected, c.tolerance) << c.variable;
}

// Each instance is named from its case's name field, so the names must stay unique and made only
// of identifier characters.
INSTANTIATE_TEST_SUITE_P(EngineClass, Checkpoints, testing::ValuesIn(kCheckpoints),
                         [](const testing::TestParamInfo<CheckpointCase>& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------
// Electrical, vacuum and lamps

TEST(Electrical, AmmeterAndLowVoltageWithTheAlternatorOffAndOn) {
  const struct {
    const char* state;
    std::function<void(Flight&)> set;
    double amps_low, amps_high;
    bool low_voltage;
  } cases[] = {
      {"alternator on", nullptr, 3, 15, false},
      {"alternator on, landing light on", [](Flight& f) { f.Key(kLandingLight); }, 10.5, 22.5, false},
      {"alternator off", [](Flight& f) { f.Key(kAlternator); }, 0, 0, true},
      {"alternator failed", [](Flight& f) { f.Fail(failurekey::kAlternator); }, 0, 0, true},
      {"idle below the alternator's speed",
       [](Flight& f) { f.Set("ENGINE_RPM", 0).Key(kMixture, 0).Advance(8).Key(kMixture, 16383); }, 0, 0, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.state);
    Flight f;
    // The start is followed by a throttle of 3000, with the alternator on from Prepare. Each
    // case's change applies before the five seconds that lead up to the readings.
    f.Start().Key(kThrottle, 3000);
    if (c.set) c.set(f);
    f.Advance(5);
    const size_t amps = f.Read("AMMETER"), lamp = f.Read("LOW_VOLTAGE_WARNING"), volts = f.Read("BUS_VOLTAGE");
    f.Run();
    EXPECT_GE(f[amps], c.amps_low);
    EXPECT_LE(f[amps], c.amps_high);
    EXPECT_EQ(f[lamp], c.low_voltage ? 1 : 0);
    if (c.low_voltage) {
      EXPECT_LT(f[volts], 13);
    } else {
      // With the alternator charging, the bus must hold 14.2 V within 0.05. Without charging it
      // must fall below 13 V and light the lamp.
      EXPECT_NEAR(f[volts], 14.2, 0.05);
    }
  }
}

TEST(Electrical, TheBatteryRunsDownWithoutTheAlternator) {
  Flight f;
  // Only the battery and two electrical loads are on; the alternator is never switched on, so
  // nothing recharges the battery.
  f.Key(kBattery).Key(kLandingLight).Key(kPitotHeat);
  const size_t full = f.Read("BATTERY_CHARGE");
  const size_t an_hour = f.Advance(3600).Read("BATTERY_CHARGE");
  const size_t flat = f.Advance(3600).Read("BATTERY_CHARGE");
  // After two hours of drain, a normal start is attempted on the flat battery.
  f.Key(kMixture, 16383).Key(kThrottle, 1600).Primer(3);
  size_t rpm;
  f.Crank(3, &rpm);
  f.Run();
  EXPECT_EQ(f[full], 1);
  // At about 19 A from 35 Ah, one hour takes about 0.54 of the charge, leaving about 0.46, inside
  // the 0.3 to 0.55 band.
  EXPECT_LT(f[an_hour], 0.55) << "about 19 A for an hour from 35 Ah";
  EXPECT_GT(f[an_hour], 0.3);
  EXPECT_EQ(f[flat], 0);
  EXPECT_LT(f[rpm], 20) << "too weak to crank";
}

TEST(Warnings, LampsFollowTheirReadingsAndNeedPower) {
  Flight f;
  // The lamps are read in the same order at each stage (vacuum, oil pressure, voltage), so index i
  // compares the same lamp across dark, lit and out.
  const size_t dark[] = {f.Read("LOW_VACUUM_WARNING"), f.Read("LOW_OIL_PRESSURE_WARNING"), f.Read("LOW_VOLTAGE_WARNING")};
  f.Key(kBattery).Advance(0.5);
  const size_t lit[] = {f.Read("LOW_VACUUM_WARNING"), f.Read("LOW_OIL_PRESSURE_WARNING"), f.Read("LOW_VOLTAGE_WARNING")};
  // The alternator goes on before the start, so after it the voltage lamp, like the others, must
  // go out.
  f.Key(kAlternator).Key(kMixture, 16383).Key(kThrottle, 1600).Primer(3).Crank(3).Advance(5);
  const size_t out[] = {f.Read("LOW_VACUUM_WARNING"), f.Read("LOW_OIL_PRESSURE_WARNING"), f.Read("LOW_VOLTAGE_WARNING")};
  const size_t suction = f.Read("VACUUM_SUCTION");
  // The vacuum pump fails while the engine keeps running, so its lamp relights on its own without
  // the engine stopping.
  f.Fail(failurekey::kVacuumPump).Advance(3);
  const size_t failed_pump = f.Read("LOW_VACUUM_WARNING");
  f.Run();
  for (int i = 0; i < 3; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(f[dark[i]], 0) << "no power, no light";
    EXPECT_EQ(f[lit[i]], 1) << "engine stopped, battery on";
    EXPECT_EQ(f[out[i]], 0) << "engine running, alternator on";
  }
  EXPECT_GE(f[suction], 4.5);
  EXPECT_LE(f[suction], 5.5);
  EXPECT_EQ(f[failed_pump], 1);
}

TEST(ColdAndDark, FuelGaugesRestOnEmptyUntilPowered) {
  Flight f;
  // The tank holds 20 while the unpowered gauge shows 0. The gauge must read the tank only once
  // the battery powers it.
  const size_t unpowered = f.Read("FUEL_LEFT_MAIN_QUANTITY"), tank = f.Read("FUEL_LEFT_TANK");
  f.Key(kBattery).Advance(0.1);
  const size_t powered = f.Read("FUEL_RIGHT_MAIN_QUANTITY");
  f.Run();
  EXPECT_EQ(f[unpowered], 0);
  EXPECT_EQ(f[tank], 20);
  EXPECT_EQ(f[powered], 20);
}

// A parked aircraft is already where its model would take it: nothing moves
// until the pilot does something (a viewer's state file is written only
// after a change, and a cold panel must not count as one).
TEST(ColdAndDark, AParkedAircraftStandsStill) {
  Flight f;
  std::vector<std::pair<std::string_view, size_t>> before, after;
  // Every catalogue variable is read before and after 30 s of doing nothing. Pairs are kept by
  // name so that a failure names the variable that moved.
  for (const VariableInfo& v : VariableCatalogue()) before.emplace_back(v.name, f.Read(std::string(v.name)));
  f.Advance(30);
  for (const VariableInfo& v : VariableCatalogue()) after.emplace_back(v.name, f.Read(std::string(v.name)));
  f.Run();
  // The comparison is exact. Any drift at all in a parked aircraft fails, because it would count
  // as a change.
  for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(f[before[i].second], f[after[i].second]) << before[i].first;
}

TEST(Robustness, WildInputsLeaveEveryReadingANumber) {
  // What a person or a scenario might write into the variables the model
  // reads (or the ones it computes, which it starts from).
  const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
  const struct {
    const char* what;
    double value;
  } wild[] = {{"NaN", nan}, {"infinity", inf}, {"minus infinity", -inf}, {"huge", 1e300}, {"huge negative", -1e300}};
  for (const auto& w : wild) {
    SCOPED_TRACE(w.what);
    // This test drives the systems model directly rather than through the console, so values that
    // the console's set command might refuse can be written.
    VariableStore vars;
    PrepareVariables(vars);
    AircraftSystems systems(vars);
    for (const VariableInfo& v : VariableCatalogue())
      if (v.id != tokenvar::kBatterySwitch) vars.Set(v.id, w.value);  // everything but the battery switch, which is on
    // The battery switch is turned on after the wild values so that the model is powered while it
    // steps through them.
    vars.Set(tokenvar::kBatterySwitch, 1);
    FailureSet failures;
    // The failure set is empty, so only the wild values act. The model takes 600 steps from them.
    for (int i = 0; i < 600; ++i) systems.Step(failures);
    // Only variables whose catalogue entry lists the aircraft systems model as a writer are
    // checked; each must end finite.
    for (const VariableInfo& v : VariableCatalogue())
      if (v.changed_by.find("aircraft systems model") != std::string_view::npos) {
        EXPECT_TRUE(std::isfinite(vars.Get(v.id))) << v.name << " = " << vars.Get(v.id);
      }
  }
}

TEST(Determinism, TwoRunsGiveTheSameValues) {
  const char* names[] = {"ENGINE_RPM", "MANIFOLD_PRESSURE", "EXHAUST_GAS_TEMPERATURE", "OIL_TEMPERATURE",
                         "OIL_PRESSURE", "FUEL_PRESSURE", "FUEL_LEFT_TANK", "BATTERY_CHARGE", "AMMETER"};
  std::vector<double> runs[2];
  for (auto& values : runs) {
    Flight f;
    // The odd durations keep the runs off round step counts. The mixture change midway makes both
    // runs pass through the same transient.
    f.Start().Key(kThrottle, 12000).Advance(61.3).Key(kMixture, 9000).Advance(7.77);
    std::vector<size_t> readings;
    for (const char* n : names) readings.push_back(f.Read(n));
    f.Run();
    for (size_t r : readings) values.push_back(f[r]);
  }
  // The comparison is exact vector equality. Two fresh sessions with the same commands must give
  // bit-identical readings.
  EXPECT_EQ(runs[0], runs[1]);
  EXPECT_GT(runs[0][0], 2000) << "the run went somewhere";
}

TEST(PanelBench, APersonStartsTheEngineWithTheMouseAlone) {
  // Window points of the built-in main panel (window 0): the master and
  // fuel pump rockers, the levers, the primer and the key's right half.
  const struct {
    const char* what;
    int x, y;
    const char* action;
    int times;
  } clicks[] = {
      {"BAT", 104, 460, "click", 1},      {"ALT", 121, 460, "click", 1},
      {"fuel pump", 152, 460, "click", 1}, {"mixture rich", 683, 338, "click", 1},
      {"throttle cracked", 619, 452, "click", 1}, {"primer: pull and push, three strokes", 516, 384, "click", 5},
      {"key to BOTH", 459, 457, "click", 3}, {"key to START", 459, 457, "click", 1},
  };
  Flight f;
  std::vector<std::pair<const char*, size_t>> answers;
  // Each entry is clicked its "times" count. The primer's five clicks stand for pull and push
  // across three strokes, and the key gets three clicks to BOTH and one more to START.
  for (const auto& c : clicks)
    for (int i = 0; i < c.times; ++i) {
      f.Send({{"panel_click", {{"window", 0}, {"x", c.x}, {"y", c.y}, {"action", c.action}}}});
      // Read pushes its get straight after the click, so one index earlier is the click's own
      // answer, whose "hit" field is checked below.
      answers.emplace_back(c.what, f.Read("ENGINE_RPM") - 1);
    }
  // The "repeat" actions keep the START button held. Twelve repeats of 0.25 s make the three
  // seconds.
  for (int held = 0; held < 12; ++held)  // the button held for three seconds
    f.Advance(0.25).Send({{"panel_click", {{"window", 0}, {"x", 459}, {"y", 457}, {"action", "repeat"}}}});
  // Releasing the key's button lets it spring back off START. The five seconds that follow let the
  // engine settle.
  f.Send({{"panel_click", {{"window", 0}, {"x", 459}, {"y", 457}, {"action", "release"}}}});
  f.Advance(5);
  const size_t rpm = f.Read("ENGINE_RPM"), strokes = f.Read("ENGINE_PRIMER_STROKES"), amps = f.Read("AMMETER");
  const auto& out = f.Run();
  // Every click must land on a control; a "none" hit means the window point missed.
  for (auto [what, i] : answers) EXPECT_NE(out[i]["hit"], "none") << what;
  EXPECT_GT(f[rpm], 600);
  // The primer stroke count must be 0 once the engine has fired.
  EXPECT_EQ(f[strokes], 0) << "burned when it fired";
  EXPECT_GT(f[amps], 0) << "the alternator charging";
}

TEST(PanelBench, ErrorsNameTheField) {
  std::stringstream in, out;
  // Key event 12 and failure key 7 are numbers that name nothing.
  for (const json& line : {
           // This session is fed to RunConsole directly rather than through Flight, because
           // Flight's Run treats any rejected command as a test failure.
           json::parse(R"({"get": "ENGINE_RPM"})"),
           json::parse(R"({"panel": null})"),
           json::parse(R"({"advance": -1})"),
           json::parse(R"({"advance": 1e9})"),
           json::parse(R"({"advance": "soon"})"),
           json{{"key_event", {{"id", keyevent::kKeySwitchRight}, {"value", 5000000000}}}},
           json::parse(R"({"key_event": {"id": 12}})"),
           json::parse(R"({"panel_click": {"window": 999, "x": 1, "y": 1}})"),
           json::parse(R"({"panel_click": {"window": 0, "x": 1, "y": 1, "action": "wiggle"}})"),
           json::parse(R"({"get": "NO_SUCH_VARIABLE"})"),
           json{{"failure", {{"key", failurekey::kAvionicsBus}, {"failed", true}}}},
           json::parse(R"({"failure": {"key": 7, "failed": true}})"),
           json{{"failure", {{"key", failurekey::kEngine}, {"failed", "yes"}}}},
           json::parse(R"({"set": {"var": "ENGINE_RPM", "value": "fast"}})"),
           json::parse(R"({"panel": "/no/such/panel.cfg"})"),
       })
    in << line.dump() << "\n";
  // The console's return value is ignored here, since errors are expected.
  RunConsole(in, out);
  // There is one expected fragment per command, in the same order. An empty fragment marks the one
  // command that must succeed: loading the built-in panel with null. The first get fails because
  // no panel has been loaded yet.
  const char* expected[] = {"no panel is loaded", "",         "\"advance\" must be above 0", "\"advance\" must be above 0",
                            "\"advance\" must be a number", "\"value\" must be from -2147483648 to 4294967295", "key event 12 is not one",
                            "no window 999", "\"action\" must be", "unknown variable", "follows the avionics bus",
                            "unknown failure key 7", "\"failed\" must be true or false", "\"value\" must be a number",
                            "/no/such/panel.cfg"};
  std::string line;
  for (const char* e : expected) {
    ASSERT_TRUE(std::getline(out, line));
    const json answer = json::parse(line);
    // An empty expected string stands for success. Only "ok" is checked then, and no error text.
    if (*e == '\0') {
      EXPECT_EQ(answer["ok"], true) << line;
      continue;
    }
    EXPECT_EQ(answer["ok"], false) << line;
    // The error text only has to contain the fragment, not match it exactly. value() with an empty
    // default keeps a missing "error" field from throwing.
    EXPECT_NE(answer.value("error", "").find(e), std::string::npos) << line << " should say: " << e;
  }
}

}  // namespace
}  // namespace vantor::test
