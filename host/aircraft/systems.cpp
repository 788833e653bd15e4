#include "aircraft/systems.h"

#include <algorithm>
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

double RankineToF(double r) { return r - kRankine; }
double FToRankine(double f) { return f + kRankine; }

// A value that is not a number reads as the low end.
double Finite(double v, double otherwise = 0) { return std::isfinite(v) ? v : otherwise; }

// Outside air in F, kept to the dial's range so a wild value cannot run
// away with the temperatures.
double OutsideF(const VariableStore& vars) {
  return std::clamp(Finite(vars.Get(tokenvar::kOutsideAirTemperature), 15.0 / 256) * 256 * 1.8 + 32, -60.0, 160.0);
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

// The buses as the switches, the battery's charge and the engine's speed
// make them, the starter's pull included.
struct Electrical {
  double volts = 0, battery_amps = 0, alternator_amps = 0;
  bool starter = false, avionics = false;
};

Electrical ElectricalState(const VariableStore& vars, const FailureSet& failures) {
  const Figures& f = kFigures;
  auto on = [&](uint32_t id) { return vars.Get(id) != 0; };
  Electrical e;
  if (!on(tokenvar::kBatterySwitch) || failures.Active(failurekey::kElectrical)) return e;
  const double charge = std::clamp(Finite(vars.Get(tokenvar::kBatteryCharge), 1), 0.0, 1.0);
  const double rpm = std::max(Finite(vars.Get(tokenvar::kEngineRpm)), 0.0);
  e.starter = vars.Get(tokenvar::kKeySwitch) == 4;
  e.avionics = on(tokenvar::kAvionicsMaster);
  double loads = f.main_bus_amps + (e.avionics ? f.avionics_amps : 0) + (e.starter ? f.starter_amps : 0);
  for (const Load& l : kLoads) loads += on(l.var) ? l.amps : 0;
  const bool alternator = on(tokenvar::kAlternatorSwitch) && !failures.Active(failurekey::kAlternator) && rpm > f.alternator_min_rpm;
  const double capacity =
      alternator ? f.alternator_amps * std::min((rpm - f.alternator_min_rpm) / (f.alternator_full_rpm - f.alternator_min_rpm), 1.0)
                 : 0;
  const double charging = (1 - charge) * f.max_charge_amps + f.trickle_amps;
  if (capacity >= loads + charging) {
    e.volts = f.regulated_volts;
    e.alternator_amps = loads + charging;
    e.battery_amps = -charging;
  } else {
    // The battery makes up what the alternator cannot give.
    e.alternator_amps = capacity;
    e.battery_amps = loads - capacity;
    e.volts = std::max(Lookup(kBatteryVolts, charge) - Lookup(kBatteryOhms, charge) * e.battery_amps, 0.0);
  }
  return e;
}

}  // namespace

AircraftSystems::AircraftSystems(VariableStore& vars) : vars_(vars) { Park(); }

void AircraftSystems::Park() {
  for (uint32_t id : kComputed)
    if (const VariableInfo* v = FindVariable(id)) vars_.Set(id, v->initial);
  // A cold engine stands at the temperature of the air around it.
  vars_.Set(tokenvar::kOilTemperature, FToRankine(OutsideF(vars_)));
  vars_.Set(tokenvar::kExhaustGasTemperature, FToRankine(OutsideF(vars_)));
  // A stopped engine's manifold holds the outside air, as the model computes it.
  vars_.Set(tokenvar::kManifoldPressure, kFigures.ambient_inhg * kLbFt2PerInHg);
  induction_mixture_ = 0;
  line_fuel_ = kFigures.line_fuel_gal;
  cranked_ = 0;
}

void AircraftSystems::Step(const FailureSet& failures) {
  const Figures& f = kFigures;
  const double dt = kStepSeconds;
  auto get = [&](uint32_t id) { return Finite(vars_.Get(id)); };
  auto on = [&](uint32_t id) { return vars_.Get(id) != 0; };

  const double throttle = LeverFraction(vars_.Get(tokenvar::kThrottleLever));
  const double propeller = LeverFraction(vars_.Get(tokenvar::kPropellerLever));
  const double mixture = LeverFraction(vars_.Get(tokenvar::kMixtureLever));
  const int key = static_cast<int>(std::clamp(get(tokenvar::kKeySwitch), 0.0, 4.0));
  const int magnetos = key == 1 || key == 2 ? 1 : key >= 3 ? 2 : 0;  // START keeps both on
  const double outside_f = OutsideF(vars_);
  double rpm = std::max(get(tokenvar::kEngineRpm), 0.0);
  bool running = on(tokenvar::kEngineCombustion);

  // --- Electrical, with the starter's pull, so a weak battery cannot crank.
  const Electrical power_state = ElectricalState(vars_, failures);
  const double volts = power_state.volts;
  const bool powered = volts >= f.bus_alive_volts;
  const double charge = std::clamp(Finite(vars_.Get(tokenvar::kBatteryCharge), 1) - power_state.battery_amps * dt / (f.battery_ah * 3600), 0.0, 1.0);
  const bool cranking = power_state.starter && volts >= f.starter_min_volts && !running;

  // --- Fuel at the carburettor: the selected tanks refill the lines.
  const double selector = get(tokenvar::kFuelSelector);
  const bool feeds_left = selector != 3, feeds_right = selector != 0;
  double left = std::clamp(get(tokenvar::kFuelLeftTank), 0.0, f.tank_capacity_gal);
  double right = std::clamp(get(tokenvar::kFuelRightTank), 0.0, f.tank_capacity_gal);
  const bool tanks_feed = !failures.Active(failurekey::kFuelSupply) && ((feeds_left && left > 0) || (feeds_right && right > 0));
  if (tanks_feed) line_fuel_ = f.line_fuel_gal;
  // Richer fuel arrives at once; leaner waits for what the intake holds.
  const double delivered = line_fuel_ > 0 ? mixture : 0;
  induction_mixture_ = delivered >= induction_mixture_ ? delivered : Approach(induction_mixture_, delivered, f.mixture_seconds);
  const bool can_fire = line_fuel_ > 0 && induction_mixture_ > f.cutoff_mixture && magnetos > 0 &&
                        !failures.Active(failurekey::kEngine);

  // --- Starting: a cold engine wants its primer strokes, too many flood it
  // until an open throttle blows them through.
  double strokes = std::max(get(tokenvar::kEnginePrimerStrokes), 0.0);
  const double oil_f = RankineToF(Finite(vars_.Get(tokenvar::kOilTemperature), FToRankine(outside_f)));
  if (cranking) {
    if (throttle >= f.clear_throttle) strokes = std::max(strokes - f.clear_strokes_per_second * dt, 0.0);
    const bool warm = oil_f >= f.warm_engine_f;
    const bool primed = warm ? strokes <= f.warm_primer_max : strokes >= f.cold_primer_min && strokes <= f.cold_primer_max;
    cranked_ = can_fire && primed && rpm >= f.firing_rpm ? cranked_ + dt : 0;
    if (cranked_ >= f.catch_seconds) running = true;
  } else {
    cranked_ = 0;
  }
  if (running) strokes = 0;  // what was primed burns at once
  if (!can_fire) running = false;

  // --- Engine speed and manifold pressure.
  const double air = Lookup(kThrottleAir, throttle);
  const double full_inhg = f.ambient_inhg - f.full_throttle_loss_inhg;
  double target_rpm = 0, target_inhg = f.ambient_inhg;
  if (running) {
    double fine = f.idle_rpm + (f.fine_pitch_full_rpm - f.idle_rpm) * air;
    fine *= MixtureCurve(induction_mixture_, &MixturePoint::rpm_factor);
    if (magnetos == 1) fine *= f.single_magneto_rpm;
    if (on(tokenvar::kCarbHeat)) fine *= f.carb_heat_rpm;
    const double governed = f.governor_low_rpm + (f.governor_high_rpm - f.governor_low_rpm) * propeller;
    target_rpm = std::min(fine, governed);
    target_inhg = f.idle_inhg + (full_inhg - f.idle_inhg) * air;
    if (target_rpm < f.stall_rpm) {  // too lean or too weak to keep turning
      running = false;
      target_rpm = 0;
      target_inhg = f.ambient_inhg;
    }
  } else if (cranking) {
    target_rpm = f.cranking_rpm;
    target_inhg = f.ambient_inhg - f.cranking_drop_inhg;
  }
  rpm = Approach(rpm, target_rpm,
                 target_rpm <= rpm ? f.spool_down_seconds : running ? f.spool_up_seconds : f.cranking_seconds);
  if (!running && !cranking) rpm = std::max(rpm - f.friction_rpm_per_second * dt, 0.0);
  const double inhg = Approach(get(tokenvar::kManifoldPressure) / kLbFt2PerInHg, target_inhg, f.manifold_seconds);

  // --- Power, fuel flow and burn.
  const double power = running ? std::clamp(rpm / f.governor_high_rpm * inhg / full_inhg, 0.0, 1.0) : 0;
  const double flow =
      running ? (f.idle_flow_gph + (f.full_flow_gph - f.idle_flow_gph) * power) *
                    MixtureCurve(induction_mixture_, &MixturePoint::flow_factor)
              : 0;
  double burn = flow * dt / 3600;
  if (tanks_feed) {
    // BOTH draws evenly while both tanks hold fuel.
    const bool from_left = feeds_left && left > 0, from_right = feeds_right && right > 0;
    const double share = from_left && from_right ? burn / 2 : burn;
    if (from_left) left = std::max(left - share, 0.0);
    if (from_right) right = std::max(right - share, 0.0);
  } else {
    line_fuel_ = std::max(line_fuel_ - burn, 0.0);
  }

  // --- Temperatures and pressures.
  const double egt_target = running ? f.egt_peak_idle_f + (f.egt_peak_full_f - f.egt_peak_idle_f) * power -
                                          MixtureCurve(induction_mixture_, &MixturePoint::egt_below_peak_f)
                                    : outside_f;
  const double egt_f = Approach(RankineToF(Finite(vars_.Get(tokenvar::kExhaustGasTemperature), FToRankine(outside_f))), egt_target,
                                running ? f.egt_rise_seconds : f.egt_cool_seconds);
  const double oil_target = running ? outside_f + f.oil_rise_idle_f + f.oil_rise_power_f * power : outside_f;
  const double oil_temp_f = Approach(oil_f, oil_target, running ? f.oil_warm_seconds : f.oil_cool_seconds);
  const double oil_psi = Approach(get(tokenvar::kOilPressure) / kLbFt2PerPsi,
                                  std::min(Lookup(kOilPressure, rpm) * Lookup(kOilViscosity, oil_temp_f), f.oil_relief_psi),
                                  f.oil_pressure_seconds);
  const bool fuel_in_lines = line_fuel_ > 0;
  const double pump_psi = powered && on(tokenvar::kFuelPump) ? f.electric_pump_psi : 0;
  const double fuel_psi = Approach(get(tokenvar::kFuelPressure) / kFuelPressureUnit,
                                   fuel_in_lines ? std::max(Lookup(kEnginePump, rpm), pump_psi) : 0, f.fuel_pressure_seconds);
  const double suction =
      Approach(get(tokenvar::kVacuumSuction), failures.Active(failurekey::kVacuumPump) ? 0 : Lookup(kVacuum, rpm), f.vacuum_seconds);

  // --- Write back what the instruments show.
  vars_.Set(tokenvar::kEngineCombustion, running ? 1 : 0);
  vars_.Set(tokenvar::kEngineRpm, rpm);
  vars_.Set(tokenvar::kManifoldPressure, inhg * kLbFt2PerInHg);
  vars_.Set(tokenvar::kExhaustGasTemperature, FToRankine(egt_f));
  vars_.Set(tokenvar::kOilTemperature, FToRankine(oil_temp_f));
  vars_.Set(tokenvar::kOilPressure, oil_psi * kLbFt2PerPsi);
  vars_.Set(tokenvar::kFuelPressure, fuel_psi * kFuelPressureUnit);
  vars_.Set(tokenvar::kEnginePrimerStrokes, strokes);
  vars_.Set(tokenvar::kFuelLeftTank, left);
  vars_.Set(tokenvar::kFuelRightTank, right);
  vars_.Set(tokenvar::kFuelFlow, flow);
  vars_.Set(tokenvar::kVacuumSuction, suction);
  vars_.Set(tokenvar::kBatteryCharge, charge);
  vars_.Set(tokenvar::kBusVoltage, volts);
  // The fuel gauges are electric: unpowered, their needles rest on empty.
  vars_.Set(tokenvar::kFuelLeftMainQuantity, powered ? left : 0);
  vars_.Set(tokenvar::kFuelRightMainQuantity, powered ? right : 0);
  // The ammeter is a load meter: what the alternator gives, never less than 0.
  vars_.Set(tokenvar::kAmmeter, power_state.alternator_amps);
  // Lamps need the bus; without it they are dark whatever they would say.
  vars_.Set(tokenvar::kLowVacuumWarning, powered && Lamp(on(tokenvar::kLowVacuumWarning), suction, f.low_vacuum_on, f.low_vacuum_off));
  vars_.Set(tokenvar::kLowOilPressureWarning, powered && Lamp(on(tokenvar::kLowOilPressureWarning), oil_psi, f.low_oil_on, f.low_oil_off));
  vars_.Set(tokenvar::kLowVoltageWarning, powered && Lamp(on(tokenvar::kLowVoltageWarning), volts, f.low_voltage_on, f.low_voltage_off));
}

void AircraftSystems::PowerFailures(FailureSet& failures) const {
  const Electrical e = ElectricalState(vars_, failures);
  failures.Set(failurekey::kAvionicsBus, !(e.avionics && e.volts >= kFigures.bus_alive_volts));
}

std::span<const uint32_t> AircraftSystems::PowerFailureKeys() {
  static constexpr uint32_t kKeys[] = {failurekey::kAvionicsBus};
  return kKeys;
}

}  // namespace vantor
