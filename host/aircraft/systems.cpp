#include "aircraft/systems.h"

#include <algorithm>
#include <array>
#include <cmath>

#include "aircraft/figures.h"
#include "model/catalogue.h"
#include "vocabulary.h"

namespace vantor {
namespace aircraft {

double Lookup(std::span<const Point> curve, double x) {
  if (!(x > curve.front().x)) return curve.front().y;  // NaN lands here too
  for (size_t i = 1; i < curve.size(); ++i)
    if (x < curve[i].x) {
      const Point& a = curve[i - 1];
      const Point& b = curve[i];
      return a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x);
    }
  return curve.back().y;
}

}  // namespace aircraft

namespace {

using namespace aircraft;

// What the systems compute: a scenario track on one of these overrides it.
constexpr uint32_t kComputed[] = {
    tokenvar::kEngineCombustion,    tokenvar::kEngineRpm,           tokenvar::kManifoldPressure,
    tokenvar::kExhaustGasTemperature, tokenvar::kOilTemperature,    tokenvar::kOilPressure,
    tokenvar::kFuelPressure,        tokenvar::kFuelLeftMainQuantity, tokenvar::kFuelRightMainQuantity,
    tokenvar::kAmmeter,             tokenvar::kLowVacuumWarning,    tokenvar::kLowOilPressureWarning,
    tokenvar::kLowVoltageWarning,   tokenvar::kFuelLeftTank,        tokenvar::kFuelRightTank,
    tokenvar::kBatteryCharge,       tokenvar::kBusVoltage,          tokenvar::kVacuumSuction,
    tokenvar::kFuelFlow,            tokenvar::kEnginePrimerStrokes};

// Pressures are kept in lb/ft2 (fuel pressure ten times over), temperatures in Rankine.
constexpr double kLbFt2PerInHg = 70.7262, kLbFt2PerPsi = 144, kFuelPressureUnit = 1440;
constexpr double kRankine = 459.67;

double RankineToDegF(double r) { return r - kRankine; }
double DegFToRankine(double f) { return f + kRankine; }
double DegCToDegF(double c) { return c * 1.8 + 32; }
// OUTSIDE_AIR_TEMPERATURE holds degrees C / 256.
constexpr double kStoredPerDegC = 1.0 / 256;

// A value that is not a number reads as the low end.
double Finite(double v, double otherwise = 0) { return std::isfinite(v) ? v : otherwise; }

// ---------------------------------------------------------------------------
// The air around the aircraft: the standard atmosphere's pressure at the
// pressure altitude, and the day's temperature, which is the standard one
// plus the day's deviation from it.

double PressureAltitudeFt(const VariableStore& vars) {
  return std::clamp(Finite(vars.Get(tokenvar::kPressureAltitude)), kFigures.lowest_altitude_ft, kFigures.highest_altitude_ft);
}

double StandardDegC(double altitude_ft) { return kFigures.sea_level_degc - kFigures.lapse_degc_per_ft * altitude_ft; }

// Outside air in F, kept to the dial's range so a wild value cannot run
// away with the temperatures.
double OutsideDegF(const VariableStore& vars) {
  const double stored = vars.Get(tokenvar::kOutsideAirTemperature);
  return std::clamp(DegCToDegF(Finite(stored, kFigures.sea_level_degc * kStoredPerDegC) / kStoredPerDegC), -60.0, 160.0);
}

struct Air {
  double pressure_inhg;
  double pressure_ratio, temperature_ratio;  // to standard sea level, temperatures absolute
  double degf;

  double density_ratio() const { return pressure_ratio / temperature_ratio; }
};

Air OutsideAir(const VariableStore& vars) {
  const Figures& f = kFigures;
  const double ratio = std::pow(1 - f.pressure_lapse_per_ft * PressureAltitudeFt(vars), f.pressure_exponent);
  const double degf = OutsideDegF(vars);
  const double temperature_ratio = DegFToRankine(degf) / DegFToRankine(DegCToDegF(f.sea_level_degc));
  return {.pressure_inhg = f.sea_level_inhg * ratio, .pressure_ratio = ratio, .temperature_ratio = temperature_ratio, .degf = degf};
}

double LeverFraction(double value) { return std::clamp(Finite(value) / 16383.0, 0.0, 1.0); }

// One step of a first-order lag toward a target.
double Approach(double value, double target, double seconds) {
  return Finite(value, target) + (target - Finite(value, target)) * (1 - std::exp(-AircraftSystems::kStepSeconds / seconds));
}

double MixtureCurve(double lever, double MixturePoint::*field) {
  if (!(lever > kMixture[0].lever)) return kMixture[0].*field;
  for (size_t i = 1; i < std::size(kMixture); ++i)
    if (lever < kMixture[i].lever) {
      const MixturePoint& a = kMixture[i - 1];
      const MixturePoint& b = kMixture[i];
      return a.*field + (b.*field - a.*field) * (lever - a.lever) / (b.lever - a.lever);
    }
  return kMixture[std::size(kMixture) - 1].*field;
}

// A lamp with some hysteresis, so that a reading on the threshold does
// not make it flicker.
bool Lamp(bool lit_before, double reading, double on_below, double off_from) {
  return lit_before ? reading < off_from : reading < on_below;
}

// ---------------------------------------------------------------------------
// What a step starts from: the pilot's controls, and the readings the last
// step left (or a scenario or a person set since), in the units the
// systems work in. A value that is not a number reads as the low end.

struct Controls {
  double throttle, propeller, mixture;  // lever fractions: 0 closed, low rpm, cut-off; 1 full, high rpm, rich
  keyswitch::Position key;              // the nearest position at or below the variable's value
  double fuel_selector;                 // a fuelselector position, as stored
  bool carb_heat, fuel_pump;
};

Controls ReadControls(const VariableStore& vars) {
  return {
      .throttle = LeverFraction(vars.Get(tokenvar::kThrottleLever)),
      .propeller = LeverFraction(vars.Get(tokenvar::kPropellerLever)),
      .mixture = LeverFraction(vars.Get(tokenvar::kMixtureLever)),
      .key = static_cast<keyswitch::Position>(static_cast<int>(
          std::clamp(Finite(vars.Get(tokenvar::kKeySwitch)), double{keyswitch::kOff}, double{keyswitch::kStart}))),
      .fuel_selector = Finite(vars.Get(tokenvar::kFuelSelector)),
      .carb_heat = vars.Get(tokenvar::kCarbHeat) != 0,
      .fuel_pump = vars.Get(tokenvar::kFuelPump) != 0,
  };
}

struct Lamps {
  bool low_vacuum, low_oil, low_voltage;
};

struct Readings {
  bool combustion;
  double engine_rpm, manifold_inhg;
  double egt_degf, oil_temp_degf, oil_psi;
  double fuel_psi, left_tank_gal, right_tank_gal;
  double suction_inhg;
  double primer_strokes;
  Lamps lamps;
};

Readings ReadReadings(const VariableStore& vars, double outside_degf) {
  // A temperature that is not a number is the outside air's.
  auto degf = [&](uint32_t id) { return RankineToDegF(Finite(vars.Get(id), DegFToRankine(outside_degf))); };
  auto tank = [&](uint32_t id) { return std::clamp(Finite(vars.Get(id)), 0.0, kFigures.tank_capacity_gal); };
  return {
      .combustion = vars.Get(tokenvar::kEngineCombustion) != 0,
      .engine_rpm = std::max(Finite(vars.Get(tokenvar::kEngineRpm)), 0.0),
      .manifold_inhg = Finite(vars.Get(tokenvar::kManifoldPressure)) / kLbFt2PerInHg,
      .egt_degf = degf(tokenvar::kExhaustGasTemperature),
      .oil_temp_degf = degf(tokenvar::kOilTemperature),
      .oil_psi = Finite(vars.Get(tokenvar::kOilPressure)) / kLbFt2PerPsi,
      .fuel_psi = Finite(vars.Get(tokenvar::kFuelPressure)) / kFuelPressureUnit,
      .left_tank_gal = tank(tokenvar::kFuelLeftTank),
      .right_tank_gal = tank(tokenvar::kFuelRightTank),
      .suction_inhg = Finite(vars.Get(tokenvar::kVacuumSuction)),
      .primer_strokes = std::max(Finite(vars.Get(tokenvar::kEnginePrimerStrokes)), 0.0),
      .lamps = {.low_vacuum = vars.Get(tokenvar::kLowVacuumWarning) != 0,
                .low_oil = vars.Get(tokenvar::kLowOilPressureWarning) != 0,
                .low_voltage = vars.Get(tokenvar::kLowVoltageWarning) != 0},
  };
}

// ---------------------------------------------------------------------------
// Electrical: the buses as the switches, the battery's charge and the
// engine's speed make them, the starter's pull included, so a weak battery
// cannot crank.

struct ElectricalIn {
  bool battery_switch, alternator_switch, avionics_switch;
  bool key_at_start;  // exactly at START: the starter engaged
  std::array<bool, std::size(kLoads)> loads_on;  // kLoads' switches, in its order
  double battery_charge;  // 0 flat, 1 full, as stored (a number)
  double engine_rpm;
  bool electrical_failed, alternator_failed;
};

ElectricalIn ReadElectrical(const VariableStore& vars, const FailureSet& failures) {
  ElectricalIn in{
      .battery_switch = vars.Get(tokenvar::kBatterySwitch) != 0,
      .alternator_switch = vars.Get(tokenvar::kAlternatorSwitch) != 0,
      .avionics_switch = vars.Get(tokenvar::kAvionicsMaster) != 0,
      .key_at_start = vars.Get(tokenvar::kKeySwitch) == double{keyswitch::kStart},
      .loads_on = {},
      .battery_charge = Finite(vars.Get(tokenvar::kBatteryCharge), 1),
      .engine_rpm = std::max(Finite(vars.Get(tokenvar::kEngineRpm)), 0.0),
      .electrical_failed = failures.Active(failurekey::kElectrical),
      .alternator_failed = failures.Active(failurekey::kAlternator),
  };
  for (size_t i = 0; i < std::size(kLoads); ++i) in.loads_on[i] = vars.Get(kLoads[i].var) != 0;
  return in;
}

struct Buses {
  double bus_volts = 0;
  double battery_amps = 0;  // out of the battery; negative while it charges
  double alternator_amps = 0;
  bool starter = false, avionics = false;  // drawing current

  bool alive() const { return bus_volts >= kFigures.bus_alive_volts; }
  bool starter_turns() const { return starter && bus_volts >= kFigures.starter_min_volts; }
};

Buses Electrical(const ElectricalIn& in) {
  const Figures& f = kFigures;
  Buses e;
  if (!in.battery_switch || in.electrical_failed) return e;
  const double charge = std::clamp(in.battery_charge, 0.0, 1.0);
  e.starter = in.key_at_start;
  e.avionics = in.avionics_switch;
  double loads_amps = f.main_bus_amps + (e.avionics ? f.avionics_amps : 0) + (e.starter ? f.starter_amps : 0);
  for (size_t i = 0; i < std::size(kLoads); ++i) loads_amps += in.loads_on[i] ? kLoads[i].amps : 0;
  const bool alternator = in.alternator_switch && !in.alternator_failed && in.engine_rpm > f.alternator_min_rpm;
  const double capacity_amps =
      alternator ? f.alternator_amps * std::min((in.engine_rpm - f.alternator_min_rpm) / (f.alternator_full_rpm - f.alternator_min_rpm), 1.0)
                 : 0;
  const double charging_amps = (1 - charge) * f.max_charge_amps + f.trickle_amps;
  if (capacity_amps >= loads_amps + charging_amps) {
    e.bus_volts = f.regulated_volts;
    e.alternator_amps = loads_amps + charging_amps;
    e.battery_amps = -charging_amps;
  } else {
    // The battery makes up what the alternator cannot give.
    e.alternator_amps = capacity_amps;
    e.battery_amps = loads_amps - capacity_amps;
    e.bus_volts = std::max(Lookup(kBatteryVolts, charge) - Lookup(kBatteryOhms, charge) * e.battery_amps, 0.0);
  }
  return e;
}

// The battery's charge (0 flat, 1 full) after a step of `battery_amps`.
double BatteryCharge(double charge, double battery_amps) {
  return std::clamp(charge - battery_amps * AircraftSystems::kStepSeconds / (kFigures.battery_ah * 3600), 0.0, 1.0);
}

// ---------------------------------------------------------------------------
// Fuel to the carburettor: the tanks the selector opens refill the lines;
// with none feeding, the engine runs on what the lines hold.

struct FuelFeedIn {
  double fuel_selector;  // a fuelselector position, as stored
  double left_tank_gal, right_tank_gal;
  bool supply_failed;
  double mixture;  // lever fraction
};

struct FuelFeed {
  bool from_left, from_right;  // the tanks the selector opens
  bool tanks_feed;             // an open tank holds fuel and the supply works
  double line_fuel_gal;
  double induction_mixture;  // what the cylinders get, lagging the lever when leaned
};

// LEFT and RIGHT open one tank each; any other position opens both.
FuelFeed FeedCarburettor(const FuelFeedIn& in, double line_fuel_gal, double induction_mixture) {
  FuelFeed feed{.from_left = in.fuel_selector != double{fuelselector::kRight},
                .from_right = in.fuel_selector != double{fuelselector::kLeft},
                .tanks_feed = false,
                .line_fuel_gal = line_fuel_gal,
                .induction_mixture = induction_mixture};
  feed.tanks_feed = !in.supply_failed && ((feed.from_left && in.left_tank_gal > 0) || (feed.from_right && in.right_tank_gal > 0));
  if (feed.tanks_feed) feed.line_fuel_gal = kFigures.line_fuel_gal;
  // Richer fuel arrives at once; leaner waits for what the intake holds.
  const double delivered = feed.line_fuel_gal > 0 ? in.mixture : 0;
  feed.induction_mixture = delivered >= induction_mixture ? delivered : Approach(induction_mixture, delivered, kFigures.mixture_seconds);
  return feed;
}

// How many magnetos the key switches on: R and L one each, BOTH and START both.
int Magnetos(keyswitch::Position key) {
  return key == keyswitch::kRight || key == keyswitch::kLeft ? 1 : key >= keyswitch::kBoth ? 2 : 0;
}

// ---------------------------------------------------------------------------
// Start: a cold engine wants its primer strokes, too many flood it until an
// open throttle blows them through.

struct StartIn {
  bool running;   // combustion as the last step left it
  bool cranking;  // the starter turning a stopped engine
  bool can_fire;  // fuel and mixture in the cylinders, a magneto, no engine failure
  double throttle;  // lever fraction
  double primer_strokes, oil_temp_degf, engine_rpm;
};

struct Start {
  bool running;
  double primer_strokes;
  double cranked_seconds;  // cranking with everything right for a start
};

Start StartEngine(const StartIn& in, double cranked_seconds) {
  const Figures& f = kFigures;
  const double dt = AircraftSystems::kStepSeconds;
  Start s{.running = in.running, .primer_strokes = in.primer_strokes, .cranked_seconds = 0};
  if (in.cranking) {
    if (in.throttle >= f.clear_throttle) s.primer_strokes = std::max(s.primer_strokes - f.clear_strokes_per_second * dt, 0.0);
    const bool warm = in.oil_temp_degf >= f.warm_engine_degf;
    const bool primed = warm ? s.primer_strokes <= f.warm_primer_max
                             : s.primer_strokes >= f.cold_primer_min && s.primer_strokes <= f.cold_primer_max;
    s.cranked_seconds = in.can_fire && primed && in.engine_rpm >= f.firing_rpm ? cranked_seconds + dt : 0;
    if (s.cranked_seconds >= f.catch_seconds) s.running = true;
  }
  if (s.running) s.primer_strokes = 0;  // what was primed burns at once
  if (!in.can_fire) s.running = false;
  return s;
}

// ---------------------------------------------------------------------------
// Engine: speed and manifold pressure from the levers, then the power and
// the fuel flow they make.

struct EngineIn {
  bool running, cranking;
  double throttle, propeller;  // lever fractions
  double induction_mixture;
  int magnetos;
  bool carb_heat;
  Air air;
  double engine_rpm, manifold_inhg;  // where the last step left them
};

struct Engine {
  bool running;  // false once it is too lean or too weak to keep turning
  double engine_rpm, manifold_inhg;
  double power;  // 0 to 1 of take-off power
  double fuel_flow_gph;
};

// The share of sea-level, standard-day full-throttle power, and the fuel
// flow, that `manifold_inhg` at `rpm` gives. Power grows with the pressure
// above what friction and pumping take; the air the engine swallows with the
// pressure itself. Colder air is denser: both grow with the root of the
// temperature ratio (the power charts' 1 % for each 6 C below standard).
struct Output {
  double power, fuel_flow_gph;
};

Output PowerAndFlow(double manifold_inhg, double rpm, double air_share, double mixture, const Air& air) {
  const Figures& f = kFigures;
  const double full_inhg = f.sea_level_inhg - f.full_throttle_loss_inhg;
  const double charge = 1 / std::sqrt(air.temperature_ratio);
  const double speed = rpm / f.governor_high_rpm;
  const double power = std::clamp(speed * (manifold_inhg - f.friction_inhg) / (full_inhg - f.friction_inhg) * charge, 0.0, 1.0);
  // The idle jet tops up what the main jet meters at a closed throttle, so
  // a sea-level idle burns idle_flow_gph; it fades as the throttle opens.
  const double idle_air_share = f.idle_inhg / full_inhg * Lookup(kFinePitchRpm, 0) / f.governor_high_rpm;
  const double idle_jet_gph = f.idle_flow_gph - f.full_flow_gph * idle_air_share;
  const double main_jet_gph = f.full_flow_gph * manifold_inhg / full_inhg * speed * charge;
  const double flow = (main_jet_gph + idle_jet_gph * (1 - air_share)) * MixtureCurve(mixture, &MixturePoint::flow_factor);
  return {.power = power, .fuel_flow_gph = std::max(flow, 0.0)};
}

Engine RunEngine(const EngineIn& in) {
  const Figures& f = kFigures;
  const double dt = AircraftSystems::kStepSeconds;
  const double air_share = Lookup(kThrottleAir, in.throttle);
  // The whole intake scales with the outside pressure: full throttle loses
  // about an inch of mercury for each thousand feet.
  const double full_inhg = (f.sea_level_inhg - f.full_throttle_loss_inhg) * in.air.pressure_ratio;
  const double idle_inhg = f.idle_inhg * in.air.pressure_ratio;
  bool running = in.running;
  double target_rpm = 0, target_inhg = in.air.pressure_inhg;
  if (running) {
    double fine_pitch_rpm = Lookup(kFinePitchRpm, air_share);
    fine_pitch_rpm *= MixtureCurve(in.induction_mixture, &MixturePoint::rpm_factor);
    if (in.magnetos == 1) fine_pitch_rpm *= f.single_magneto_rpm_factor;
    if (in.carb_heat) fine_pitch_rpm *= f.carb_heat_rpm_factor;
    const double governed_rpm = f.governor_low_rpm + (f.governor_high_rpm - f.governor_low_rpm) * in.propeller;
    target_rpm = std::min(fine_pitch_rpm, governed_rpm);
    target_inhg = idle_inhg + (full_inhg - idle_inhg) * air_share;
    if (target_rpm < f.stall_rpm) {
      running = false;
      target_rpm = 0;
      target_inhg = in.air.pressure_inhg;
    }
  } else if (in.cranking) {
    target_rpm = f.cranking_rpm;
    target_inhg = in.air.pressure_inhg - f.cranking_drop_inhg;
  }
  double rpm = Approach(in.engine_rpm, target_rpm,
                        target_rpm <= in.engine_rpm ? f.spool_down_seconds : running ? f.spool_up_seconds : f.cranking_seconds);
  if (!running && !in.cranking) rpm = std::max(rpm - f.friction_rpm_per_second * dt, 0.0);
  const double inhg = Approach(in.manifold_inhg, target_inhg, f.manifold_seconds);
  const Output output = running ? PowerAndFlow(inhg, rpm, air_share, in.induction_mixture, in.air) : Output{0, 0};
  return {.running = running, .engine_rpm = rpm, .manifold_inhg = inhg, .power = output.power, .fuel_flow_gph = output.fuel_flow_gph};
}

// ---------------------------------------------------------------------------
// Fuel burned: from the open tanks that hold fuel, BOTH evenly while both
// do; with no tank feeding, from the lines.

struct Burned {
  double left_tank_gal, right_tank_gal, line_fuel_gal;
};

Burned BurnFuel(const FuelFeed& feed, double left_tank_gal, double right_tank_gal, double fuel_flow_gph) {
  Burned b{left_tank_gal, right_tank_gal, feed.line_fuel_gal};
  const double burn_gal = fuel_flow_gph * AircraftSystems::kStepSeconds / 3600;
  if (feed.tanks_feed) {
    const bool from_left = feed.from_left && left_tank_gal > 0, from_right = feed.from_right && right_tank_gal > 0;
    const double share_gal = from_left && from_right ? burn_gal / 2 : burn_gal;
    if (from_left) b.left_tank_gal = std::max(left_tank_gal - share_gal, 0.0);
    if (from_right) b.right_tank_gal = std::max(right_tank_gal - share_gal, 0.0);
  } else {
    b.line_fuel_gal = std::max(feed.line_fuel_gal - burn_gal, 0.0);
  }
  return b;
}

// The engine-driven pump or the electric one, whichever gives more; none
// without fuel in the lines.
double FuelPressurePsi(double last_psi, bool fuel_in_lines, double engine_rpm, bool electric_pump_running) {
  const double pump_psi = electric_pump_running ? kFigures.electric_pump_psi : 0;
  return Approach(last_psi, fuel_in_lines ? std::max(Lookup(kEnginePump, engine_rpm), pump_psi) : 0,
                  kFigures.fuel_pressure_seconds);
}

// ---------------------------------------------------------------------------
// Temperatures: oil and exhaust head for what the power makes, or cool to
// the outside air; the oil's pressure follows the rpm, thicker when cold.

struct TemperaturesIn {
  bool running;
  double power, induction_mixture;
  Air air;
  double engine_rpm;                          // this step's
  double egt_degf, oil_temp_degf, oil_psi;    // where the last step left them
};

struct Temperatures {
  double egt_degf, oil_temp_degf, oil_psi;
};

// Where the oil settles: the thermostat's temperature while the cooler
// could cool it further and the engine gives heat enough; hotter once the
// whole flow through the cooler cannot hold it, cooler when even bypassing
// it leaves the engine too little heat (idling on a cold day). Thinner air
// cools less.
double OilTargetDegF(double power, const Air& air) {
  const Figures& f = kFigures;
  const double cooled_rise = Lookup(kOilCooledRise, power) / std::sqrt(air.density_ratio());
  return std::clamp(f.oil_thermostat_degf, air.degf + cooled_rise, air.degf + cooled_rise * f.oil_bypass_factor);
}

Temperatures OilAndExhaust(const TemperaturesIn& in) {
  const Figures& f = kFigures;
  const double egt_target_degf =
      in.running ? f.egt_peak_idle_degf + (f.egt_peak_full_degf - f.egt_peak_idle_degf) * in.power -
                       MixtureCurve(in.induction_mixture, &MixturePoint::egt_below_peak_degf)
                 : in.air.degf;
  const double egt_degf = Approach(in.egt_degf, egt_target_degf, in.running ? f.egt_rise_seconds : f.egt_cool_seconds);
  const double oil_target_degf = in.running ? OilTargetDegF(in.power, in.air) : in.air.degf;
  const double oil_temp_degf = Approach(in.oil_temp_degf, oil_target_degf, in.running ? f.oil_warm_seconds : f.oil_cool_seconds);
  const double oil_psi = Approach(
      in.oil_psi, std::min(Lookup(kOilPressure, in.engine_rpm) * Lookup(kOilViscosity, oil_temp_degf), f.oil_relief_psi),
      f.oil_pressure_seconds);
  return {.egt_degf = egt_degf, .oil_temp_degf = oil_temp_degf, .oil_psi = oil_psi};
}

// ---------------------------------------------------------------------------
// Vacuum: the engine-driven pump's suction, none when it has failed.

double SuctionInHg(double last_inhg, double engine_rpm, bool pump_failed) {
  return Approach(last_inhg, pump_failed ? 0 : Lookup(kVacuum, engine_rpm), kFigures.vacuum_seconds);
}

// ---------------------------------------------------------------------------
// Lamps need the bus; without it they are dark whatever they would say.

Lamps WarningLamps(const Lamps& lit, bool bus_alive, double suction_inhg, double oil_psi, double bus_volts) {
  const Figures& f = kFigures;
  return {.low_vacuum = bus_alive && Lamp(lit.low_vacuum, suction_inhg, f.low_vacuum_on_inhg, f.low_vacuum_off_inhg),
          .low_oil = bus_alive && Lamp(lit.low_oil, oil_psi, f.low_oil_on_psi, f.low_oil_off_psi),
          .low_voltage = bus_alive && Lamp(lit.low_voltage, bus_volts, f.low_voltage_on_volts, f.low_voltage_off_volts)};
}

}  // namespace

AircraftSystems::AircraftSystems(VariableStore& vars) : vars_(vars) { Park(); }

void AircraftSystems::FollowTheDay() {
  const double standard_degc = StandardDegC(PressureAltitudeFt(vars_));
  const double stored = vars_.Get(tokenvar::kOutsideAirTemperature);
  const double deviation_stored = vars_.Get(tokenvar::kIsaDeviation);
  double deviation_degc = Finite(deviation_stored);
  if (stored != outside_left_ && std::isfinite(stored)) {
    // Set from outside since the last step: the day's temperature here.
    deviation_degc = Finite(stored / kStoredPerDegC - standard_degc);
  } else {
    const double outside = (standard_degc + deviation_degc) * kStoredPerDegC;
    if (outside != stored) vars_.Set(tokenvar::kOutsideAirTemperature, outside);
  }
  if (!(deviation_degc == deviation_stored)) vars_.Set(tokenvar::kIsaDeviation, deviation_degc);
  outside_left_ = vars_.Get(tokenvar::kOutsideAirTemperature);
}

void AircraftSystems::Park() {
  FollowTheDay();
  for (uint32_t id : kComputed)
    if (const VariableInfo* v = FindVariable(id)) vars_.Set(id, v->initial);
  // A cold engine stands at the temperature of the air around it.
  vars_.Set(tokenvar::kOilTemperature, DegFToRankine(OutsideDegF(vars_)));
  vars_.Set(tokenvar::kExhaustGasTemperature, DegFToRankine(OutsideDegF(vars_)));
  // A stopped engine's manifold holds the outside air, as the model computes it.
  vars_.Set(tokenvar::kManifoldPressure, OutsideAir(vars_).pressure_inhg * kLbFt2PerInHg);
  induction_mixture_ = 0;
  line_fuel_gal_ = kFigures.line_fuel_gal;
  cranked_seconds_ = 0;
}

void AircraftSystems::Step(const FailureSet& failures) {
  FollowTheDay();
  const Air air = OutsideAir(vars_);
  const Controls hands = ReadControls(vars_);
  const Readings last = ReadReadings(vars_, air.degf);

  const Buses buses = Electrical(ReadElectrical(vars_, failures));
  const double battery_charge = BatteryCharge(Finite(vars_.Get(tokenvar::kBatteryCharge), 1), buses.battery_amps);
  const bool cranking = buses.starter_turns() && !last.combustion;

  const FuelFeed feed = FeedCarburettor({.fuel_selector = hands.fuel_selector,
                                         .left_tank_gal = last.left_tank_gal,
                                         .right_tank_gal = last.right_tank_gal,
                                         .supply_failed = failures.Active(failurekey::kFuelSupply),
                                         .mixture = hands.mixture},
                                        line_fuel_gal_, induction_mixture_);
  induction_mixture_ = feed.induction_mixture;
  const int magnetos = Magnetos(hands.key);

  const Start start = StartEngine({.running = last.combustion,
                                   .cranking = cranking,
                                   .can_fire = feed.line_fuel_gal > 0 && feed.induction_mixture > kFigures.cutoff_mixture &&
                                               magnetos > 0 && !failures.Active(failurekey::kEngine),
                                   .throttle = hands.throttle,
                                   .primer_strokes = last.primer_strokes,
                                   .oil_temp_degf = last.oil_temp_degf,
                                   .engine_rpm = last.engine_rpm},
                                  cranked_seconds_);
  cranked_seconds_ = start.cranked_seconds;

  const Engine engine = RunEngine({.running = start.running,
                                   .cranking = cranking,
                                   .throttle = hands.throttle,
                                   .propeller = hands.propeller,
                                   .induction_mixture = feed.induction_mixture,
                                   .magnetos = magnetos,
                                   .carb_heat = hands.carb_heat,
                                   .air = air,
                                   .engine_rpm = last.engine_rpm,
                                   .manifold_inhg = last.manifold_inhg});

  const Burned burned = BurnFuel(feed, last.left_tank_gal, last.right_tank_gal, engine.fuel_flow_gph);
  line_fuel_gal_ = burned.line_fuel_gal;
  const double fuel_psi = FuelPressurePsi(last.fuel_psi, line_fuel_gal_ > 0, engine.engine_rpm, buses.alive() && hands.fuel_pump);

  const Temperatures temperatures = OilAndExhaust({.running = engine.running,
                                                   .power = engine.power,
                                                   .induction_mixture = feed.induction_mixture,
                                                   .air = air,
                                                   .engine_rpm = engine.engine_rpm,
                                                   .egt_degf = last.egt_degf,
                                                   .oil_temp_degf = last.oil_temp_degf,
                                                   .oil_psi = last.oil_psi});

  const double suction_inhg = SuctionInHg(last.suction_inhg, engine.engine_rpm, failures.Active(failurekey::kVacuumPump));
  const Lamps lamps = WarningLamps(last.lamps, buses.alive(), suction_inhg, temperatures.oil_psi, buses.bus_volts);

  // Write back what the instruments show.
  vars_.Set(tokenvar::kEngineCombustion, engine.running ? 1 : 0);
  vars_.Set(tokenvar::kEngineRpm, engine.engine_rpm);
  vars_.Set(tokenvar::kManifoldPressure, engine.manifold_inhg * kLbFt2PerInHg);
  vars_.Set(tokenvar::kExhaustGasTemperature, DegFToRankine(temperatures.egt_degf));
  vars_.Set(tokenvar::kOilTemperature, DegFToRankine(temperatures.oil_temp_degf));
  vars_.Set(tokenvar::kOilPressure, temperatures.oil_psi * kLbFt2PerPsi);
  vars_.Set(tokenvar::kFuelPressure, fuel_psi * kFuelPressureUnit);
  vars_.Set(tokenvar::kEnginePrimerStrokes, start.primer_strokes);
  vars_.Set(tokenvar::kFuelLeftTank, burned.left_tank_gal);
  vars_.Set(tokenvar::kFuelRightTank, burned.right_tank_gal);
  vars_.Set(tokenvar::kFuelFlow, engine.fuel_flow_gph);
  vars_.Set(tokenvar::kVacuumSuction, suction_inhg);
  vars_.Set(tokenvar::kBatteryCharge, battery_charge);
  vars_.Set(tokenvar::kBusVoltage, buses.bus_volts);
  // The fuel gauges are electric: unpowered, their needles rest on empty.
  vars_.Set(tokenvar::kFuelLeftMainQuantity, buses.alive() ? burned.left_tank_gal : 0);
  vars_.Set(tokenvar::kFuelRightMainQuantity, buses.alive() ? burned.right_tank_gal : 0);
  // The ammeter is a load meter: what the alternator gives, never less than 0.
  vars_.Set(tokenvar::kAmmeter, buses.alternator_amps);
  vars_.Set(tokenvar::kLowVacuumWarning, lamps.low_vacuum);
  vars_.Set(tokenvar::kLowOilPressureWarning, lamps.low_oil);
  vars_.Set(tokenvar::kLowVoltageWarning, lamps.low_voltage);
}

void AircraftSystems::PowerFailures(FailureSet& failures) const {
  const Buses buses = Electrical(ReadElectrical(vars_, failures));
  failures.Set(failurekey::kAvionicsBus, !(buses.avionics && buses.alive()));
}

std::span<const uint32_t> AircraftSystems::PowerFailureKeys() {
  static constexpr uint32_t kKeys[] = {failurekey::kAvionicsBus};
  return kKeys;
}

}  // namespace vantor
