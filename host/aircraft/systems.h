// The aircraft's engine, fuel, oil, vacuum and electrical systems, stepped
// at a fixed rate. It reads the pilot's controls from the token variables
// (levers, key, switches, selector, primer) and writes back what the
// instruments show. Its state is the variables themselves plus a few
// figures of its own, so a value set from outside (a scenario track, the
// person) becomes the state the next step starts from. A step runs the
// systems in the order their readings feed each other: the outside air (the
// standard atmosphere at the pressure altitude, on the day's temperature),
// electrical, fuel to the carburettor, start, engine, fuel burned,
// temperatures, vacuum, lamps.
// The numbers live in figures.h; docs/aircraft.md tells the whole story.
#pragma once

#include <cmath>
#include <cstdint>
#include <span>

#include "core/failure_set.h"
#include "core/variables.h"

namespace vantor {

class AircraftSystems {
 public:
  // One step of simulated time, whatever the frame rate.
  static constexpr double kStepSeconds = 1.0 / 60;

  // The store is expected to be prepared (PrepareVariables) and to outlive
  // this object.
  explicit AircraftSystems(VariableStore& vars);

  // Advances every system by one step. `failures` are the person's: the
  // failurekey:: kEngine, kElectrical, kVacuumPump, kAlternator and
  // kFuelSupply keys act on the systems.
  void Step(const FailureSet& failures);

  // Back to the parked aircraft: the model's own figures and every
  // variable it computes take their catalogue values again. The day stays
  // as it is.
  void Park();

  // Sets failurekey::kAvionicsBus while the avionics bus is dark and
  // clears it otherwise; every other key is left alone. `failures` holds
  // the person's keys, which may darken the bus (failurekey::kElectrical).
  void PowerFailures(FailureSet& failures) const;
  // The failure keys PowerFailures sets and clears: the model owns them,
  // so a person cannot fail them by hand.
  static std::span<const uint32_t> PowerFailureKeys();

 private:
  // The outside air follows the pressure altitude at the day's deviation
  // from the standard atmosphere; an outside air temperature set from
  // outside (a person, a scenario, a live simulator) becomes the day's
  // temperature at the present altitude instead.
  void FollowTheDay();

  VariableStore& vars_;
  double outside_left_ = std::nan("");  // OUTSIDE_AIR_TEMPERATURE as the last step left it
  double induction_mixture_ = 0;  // the mixture lever fraction the cylinders get, lagging the lever
  double line_fuel_gal_ = 0;      // between the selector and the carburettor
  double cranked_seconds_ = 0;    // cranking with everything right for a start
};

}  // namespace vantor
