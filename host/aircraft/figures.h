// The aircraft behind the panel as numbers: a light single with a
// six-cylinder carburetted engine of about 250 hp and a constant-speed
// propeller, a 14-volt electrical system and an engine-driven vacuum pump.
// Change the aircraft by editing this file alone; docs/aircraft.md lists
// every figure with its meaning.
//
// Sources: the published operating figures of the engine class (the O-540
// operator's manual's limits and power charts, the PA-24-250 and PA-32-260
// owner's handbooks) give the limits, the cruise settings and their fuel
// flows; docs/aircraft.md lists the checkpoints the model is tested
// against. Where no handbook gives a number (time constants, the shape of a
// curve) the figure is an estimate that gives the behaviour a pilot of the
// class knows, and says so.
#pragma once

#include <span>

#include "vocabulary.h"

namespace vantor::aircraft {

// A curve as points (x ascending); straight lines between them, the end
// values beyond the ends.
struct Point {
  double x, y;
};
double Lookup(std::span<const Point> curve, double x);

struct Figures {
  // --- Standard atmosphere ---------------------------------------------------
  double sea_level_inhg = 29.92;  // standard pressure at sea level
  double sea_level_degc = 15;     // standard temperature at sea level
  double lapse_degc_per_ft = 0.00198;  // standard lapse rate: 1.98 C per 1000 ft
  double pressure_lapse_per_ft = 6.8756e-6;  // pressure ratio (1 - this x ft) ^ pressure_exponent
  double pressure_exponent = 5.2559;
  double lowest_altitude_ft = -2000, highest_altitude_ft = 36089;  // the lapse holds up to the tropopause

  // --- Engine speed ----------------------------------------------------------
  double governor_low_rpm = 1800;  // propeller lever fully back: the governor's low stop (estimate, class typical)
  double governor_high_rpm = 2700;  // propeller lever fully forward: red line, PA-32-260 handbook
  double cranking_rpm = 180;      // starter turning the engine: typical of 12-volt starters on O-540s
  double firing_rpm = 120;        // the engine can catch once the starter turns it this fast (estimate)
  double stall_rpm = 350;         // below this the engine cannot keep itself turning (estimate)
  double cranking_seconds = 0.3;  // time constant of the starter bringing the engine to cranking speed (estimate)
  double spool_up_seconds = 0.9;  // time constant of rpm rising: idle to take-off in about 3 s (estimate)
  double spool_down_seconds = 1.4;  // time constant of rpm falling (estimate)
  double friction_rpm_per_second = 150;  // compression and friction: without power it stops in 3-5 s (estimate)
  double single_magneto_rpm_factor = 0.95;  // one magneto: about 85 rpm drop at a 1700 rpm run-up (handbook limit 125)
  double carb_heat_rpm_factor = 0.96;  // hot carburettor air: about 70 rpm at run-up (estimate)

  // --- Manifold pressure, inHg ------------------------------------------------
  double idle_inhg = 11.5;        // throttle closed at idle at sea level (class typical 10-13)
  double full_throttle_loss_inhg = 1.2;  // intake loss at full throttle: 28.7 inHg at sea level (class typical)
  double friction_inhg = 8;       // what friction and pumping take: power grows with the pressure above this
                                  // (estimate, fitted to the MAP/rpm pairs of the class's power charts)
  double cranking_drop_inhg = 1.0;  // the starter's slow strokes draw the manifold down a little (estimate)
  double manifold_seconds = 0.25;  // time constant of the manifold (estimate)

  // --- Starting ----------------------------------------------------------------
  double cutoff_mixture = 0.10;   // mixture lever fraction at or below which no fuel flows (idle cut-off)
  double mixture_seconds = 1.2;   // leaning: fuel already in the carburettor and intake keeps burning this long (estimate)
  double warm_engine_degf = 100;  // oil warmer than this: a warm engine that needs no primer (estimate)
  double cold_primer_min = 2;     // strokes a cold engine needs (handbook: 2-3 strokes at 15 C)
  double cold_primer_max = 4;     // more than this floods a cold engine
  double warm_primer_max = 1;     // more than this floods a warm engine
  double catch_seconds = 0.6;     // cranking with everything right before it fires (estimate)
  double clear_throttle = 0.5;    // throttle fraction that blows a flood through while cranking
  double clear_strokes_per_second = 1.0;  // how fast cranking with an open throttle clears it (estimate)
  double line_fuel_gal = 0.008;   // fuel between the selector and the carburettor: about 5 s at 1200 rpm

  // --- Fuel, US gal and gal/h ---------------------------------------------------
  double idle_flow_gph = 2.5;     // idle at sea level, rich (class typical 2-3)
  double full_flow_gph = 22;      // take-off power at sea level, full rich: 260 hp at 0.5 lb/hp/h, 6 lb/gal
  double tank_capacity_gal = 40;  // each main tank: the fuel dials' F mark and the selector's placard
  double electric_pump_psi = 5;   // electric boost pump alone (handbook range 0.5-8 psi)
  double fuel_pressure_seconds = 0.5;  // time constant of the fuel pressure (estimate)

  // --- Oil ----------------------------------------------------------------------
  double oil_relief_psi = 90;     // relief valve at the top of the green arc, the dial's end (Lycoming maximum 100 psi cold)
  double oil_pressure_seconds = 1.5;  // time constant: pressure within seconds of a start (estimate)
  double oil_thermostat_degf = 185;  // the cooler's bypass valve holds the oil here while the cooler has more
                                     // to give: 185 F in a cruise on a standard or a cold day (operator's manual: 165-220 F)
  double oil_bypass_factor = 2;   // the rise with the cooler bypassed, times the rise through it (estimate)
  double oil_warm_seconds = 480;  // time constant running: operating range after 10-15 minutes (estimate)
  double oil_cool_seconds = 1800;  // time constant stopped: an engine stays warm for half an hour (estimate)

  // --- Exhaust gas, F -------------------------------------------------------------
  double egt_peak_idle_degf = 1050;  // peak-mixture EGT at idle power (estimate)
  double egt_peak_full_degf = 1500;  // peak-mixture EGT at full power (class typical 1400-1550)
  double egt_rise_seconds = 6;    // time constant running (estimate: a probe in the exhaust)
  double egt_cool_seconds = 90;   // time constant stopped (estimate)

  // --- Vacuum, inHg ---------------------------------------------------------------
  double vacuum_seconds = 0.5;    // time constant (estimate)

  // --- Electrical, V, A, Ah --------------------------------------------------------
  double battery_ah = 35;         // 12-volt battery, PA-32-260 handbook
  double regulated_volts = 14.2;  // alternator's regulator setting (14-volt system)
  double alternator_amps = 60;    // rated output, the ammeter's full scale
  double alternator_min_rpm = 500;   // below this the alternator gives nothing (estimate)
  double alternator_full_rpm = 1500;  // rated output from here up (estimate)
  double max_charge_amps = 30;    // an empty battery takes this much; a full one a trickle (estimate)
  double trickle_amps = 0.5;      // what a full battery still takes
  double starter_amps = 120;      // starter current while cranking (class typical 100-150 A)
  double starter_min_volts = 8.0;  // below this the starter cannot turn the engine (estimate)
  double bus_alive_volts = 8.0;   // below this nothing on the bus works (estimate)
  double main_bus_amps = 1.5;     // always drawn with the battery on: contactor, instrument senders (estimate)
  double avionics_amps = 8;       // radios, autopilot, DME, annunciators (estimate)

  // --- Warning lamps: on below the first figure, out from the second ---------------
  double low_vacuum_on_inhg = 3.0, low_vacuum_off_inhg = 3.5;      // handbook green arc 4.5-5.5
  double low_oil_on_psi = 20, low_oil_off_psi = 25;                // Lycoming idle minimum 25
  double low_voltage_on_volts = 13.0, low_voltage_off_volts = 13.5;  // the alternator no longer holds the bus
};

inline const Figures kFigures{};

// Share of full-throttle air (kThrottleAir) → rpm on the propeller's
// fine-pitch stop, were there no governor: 650 rpm at idle (handbook idle
// 600-700), a run-up at about 1800 rpm with half the air, and past the
// governor's range from about two thirds, so that cruise settings are
// governed as in flight (estimate).
inline constexpr Point kFinePitchRpm[] = {{0, 650}, {0.5, 1800}, {0.65, 2450}, {1, 3000}};

// Power (0 to 1 of take-off power) → oil temperature above the outside air
// (F) with all the oil through the cooler, in air of sea-level density:
// full power held on a 100 F day settles about 237 F, below the 245 F red line
// (estimate, from the class's oil temperatures on hot days).
inline constexpr Point kOilCooledRise[] = {{0, 40}, {0.5, 95}, {0.75, 115}, {1, 135}};

// Throttle fraction → share of the way from idle to full-throttle manifold
// pressure: the butterfly opens most of the airflow in its first half
// (estimate, the usual shape of a carburettor throttle).
inline constexpr Point kThrottleAir[] = {{0, 0}, {0.1, 0.25}, {0.25, 0.5}, {0.5, 0.8}, {1, 1}};

// Mixture lever fraction → rpm factor, EGT below peak (F) and fuel flow
// factor. Best power lies near 0.65, peak EGT at 0.5; full rich runs about
// 200 F below peak and cut-off kills the engine (the class's leaning
// figures: best power about 100 F rich of peak; best-power flows of the
// power charts, 14 gal/h at 75 % power).
struct MixturePoint {
  double lever, rpm_factor, egt_below_peak_degf, flow_factor;
};
inline constexpr MixturePoint kMixture[] = {
    {0.10, 0.00, 350, 0.40},  // idle cut-off: nothing burns
    {0.15, 0.70, 250, 0.45},  // far too lean: rough, losing power
    {0.35, 0.94, 60, 0.62},
    {0.50, 0.99, 0, 0.72},    // peak EGT
    {0.65, 1.00, 100, 0.80},  // best power
    {1.00, 0.985, 200, 1.00},  // full rich
};

// Oil pressure (psi, hot oil) against rpm: 25-40 psi at idle, 60-90 in the
// green arc at cruise (Lycoming limits).
inline constexpr Point kOilPressure[] = {{0, 0}, {100, 2}, {200, 6}, {650, 35}, {1500, 62}, {2700, 80}};
// Oil temperature (F) → pressure factor: cold oil is thicker.
inline constexpr Point kOilViscosity[] = {{40, 1.35}, {120, 1.15}, {180, 1.0}, {245, 0.9}};
// Engine-driven fuel pump (psi) against rpm (handbook range 0.5-8 psi).
inline constexpr Point kEnginePump[] = {{0, 0}, {200, 0.5}, {650, 3}, {2700, 6}};
// Engine-driven vacuum pump (inHg) against rpm, with its regulator at 5.0
// (handbook green arc 4.5-5.5).
inline constexpr Point kVacuum[] = {{0, 0}, {200, 0.5}, {650, 3.8}, {1200, 4.9}, {1500, 5.0}};
// Battery charge (0 flat, 1 full) → open-circuit volts and internal ohms.
inline constexpr Point kBatteryVolts[] = {{0, 11.6}, {0.5, 12.2}, {1, 12.7}};
inline constexpr Point kBatteryOhms[] = {{0, 0.065}, {0.3, 0.032}, {0.5, 0.021}, {1, 0.015}};

// Switched loads, amps at 14 V (estimates from lamp wattages of the class).
struct Load {
  unsigned var;
  double amps;
};
inline constexpr Load kLoads[] = {
    {tokenvar::kPanelLights, 1.0},  // panel lights
    {tokenvar::kStrobeLights, 4.0},  // strobes
    {tokenvar::kPitotHeat, 10.0},  // pitot heat
    {tokenvar::kLandingLights, 7.5},  // landing light, 100 W
    {tokenvar::kBeaconLights, 3.0},  // anti-collision beacon
    {tokenvar::kNavLights, 4.5},  // navigation lights
    {tokenvar::kFuelPump, 2.5},  // electric fuel pump
};

}  // namespace vantor::aircraft
