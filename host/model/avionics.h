// The aircraft's switches, radios, autopilot control head and engine
// controls as the host keeps them: what each key event a gauge sends does
// to the token variables and the few things that move with time. Engine and
// electrical values come from the aircraft systems model (host/aircraft),
// flight values from scenarios, the person or a live simulator.
#pragma once

#include <cstdint>
#include <vector>

#include "core/variables.h"

namespace vantor {

class Avionics {
 public:
  // How long the key stays at START after the last turn to the right: the
  // panel repeats the turn while the button is held, well inside this time.
  static constexpr double kStarterHoldSeconds = 0.5;

  // The store is expected to be prepared (PrepareVariables) and to outlive
  // this object.
  explicit Avionics(VariableStore& vars);

  // Carries out one key event; false for an event this aircraft does not have.
  bool KeyEvent(uint32_t event, uint32_t value);

  // Lets simulated time pass: the key springs back from START when no longer
  // held.
  void Tick(double seconds);

 private:
  VariableStore& vars_;
  double start_released_for_ = 0;  // seconds since the key was last turned to START
};

// The key events whose effect can change this variable, by id: the ones
// that set, step or toggle it and the ones that change it on the side (an
// autopilot mode dropping another). Empty for what only the world moves.
std::vector<uint32_t> KeyEventsChanging(uint32_t var);

}  // namespace vantor
