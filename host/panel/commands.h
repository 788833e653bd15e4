// The panel's commands, for every front end. The viewer's HTTP routes and
// the console's panel bench read a command's fields here, from a JSON
// object with the same field names, and carry it out here, so that each
// range, each refusal and the wording of each error live in one place. A
// front end only translates its transport: where the fields come from,
// how an answer and a refusal are written.
//
// Reading a command needs no panel (the viewer reads a request on its own
// thread); running it checks what depends on the panel as it is now.
#pragma once

#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "model/catalogue.h"
#include "panel/panel.h"

namespace vantor {

// A command the panel turns down, with a message naming the field at
// fault. Its kind lets a transport choose its answer (HTTP 400, 404, 409).
// Fields of the wrong type or out of range throw FieldError (json_fields.h),
// which is Invalid too.
struct CommandError : std::invalid_argument {
  enum Kind {
    Invalid,   // the command cannot be carried out as written
    Missing,   // the panel has no such window
    Conflict,  // not now: the window is closed, no scenario is loaded
  };
  CommandError(Kind kind, const std::string& message) : std::invalid_argument(message), kind(kind) {}
  Kind kind;
};

// The window of that id.
const PanelWindow& KnownWindow(const Panel& panel, uint32_t id);

// --- the mouse --------------------------------------------------------------

enum class MouseAction { Click, Repeat, Drag, Release };

// Repeats one command may carry: a knob held long turns faster.
inline constexpr int kMostRepeats = 20;

// {"window": ID, "x": X, "y": Y, "action": "click" (the default) |
// "repeat" | "drag" | "release", "count": repeats (with "repeat" only, 1 to
// kMostRepeats)}. A release needs no point.
struct MouseCommand {
  uint32_t window = 0;
  MouseAction action = MouseAction::Click;
  int x = 0, y = 0;  // window pixels, on the window
  int count = 1;
};
MouseCommand ReadMouse(const nlohmann::json& fields);
// The window must be open and the point on it. A release lets go of the
// lever last pressed and reports nothing hit; repeats are one report.
ClickReport RunMouse(Panel& panel, const MouseCommand& command);

// --- variables --------------------------------------------------------------

// A catalogued variable by name, by number, or by number written as text
// ("23", "0x17").
const VariableInfo& ReadVariable(const nlohmann::json& value, std::string_view field);

// The values a person may give a variable: the catalogue's range widened
// by its own width on each side, so a dial can be tried past its ends
// without numbers that mean nothing to any gauge.
struct Range {
  double low, high;
};
Range SettableRange(const VariableInfo& variable);

// {variable_field: NAME or ID, "value": N}, the value within the
// variable's SettableRange.
struct VariableSetting {
  const VariableInfo* variable;
  double value;
};
VariableSetting ReadVariableSetting(const nlohmann::json& fields, std::string_view variable_field);
// Sets it; returns who owns the variable, whose value stands after the
// next step of the models (the person's only when nobody else moves it).
Source RunVariableSetting(Panel& panel, const VariableSetting& setting);

// --- failures ---------------------------------------------------------------

// Failure keys that the power model sets and clears by itself: a person
// cannot fail them by hand.
bool SetByPower(uint32_t key);

// {"key": K, "failed": BOOL}: a catalogued failure key not set by power.
struct FailureSetting {
  const FailureKeyInfo* key;
  bool failed;
};
FailureSetting ReadFailureSetting(const nlohmann::json& fields);
void RunFailureSetting(Panel& panel, const FailureSetting& setting);

// --- key events and time ----------------------------------------------------

// {"id": N, "value": V (0 unless given)}: a key event into the models, as
// a click would send it.
struct KeyEventCommand {
  uint32_t id;
  uint32_t value;
};
KeyEventCommand ReadKeyEvent(const nlohmann::json& fields);
// Refused for an event the aircraft does not have.
void RunKeyEvent(Panel& panel, const KeyEventCommand& command);

// Seconds to let pass, above 0 and at most an hour: more than a bench
// needs at once, and a command that ends within a second or so.
double ReadAdvance(const nlohmann::json& value, std::string_view field);
// The models in their fixed steps and the gauges at the viewer's frame
// rate, as fast as the machine goes.
void RunAdvance(Panel& panel, double seconds);

// --- scenario, lighting, windows --------------------------------------------

enum class ScenarioAction { Play, Pause, Seek, Speed };

// {"action": "play" | "pause" | "seek" | "speed", "value": N (seek and
// speed only: seconds, or times real time from kMinSpeed to kMaxSpeed),
// "reset": true (play only: go ahead over what a person set by hand)}.
struct ScenarioCommand {
  ScenarioAction action;
  double value = 0;
  bool reset = false;
};
ScenarioCommand ReadScenario(const nlohmann::json& fields);
// Play and seek need a scenario loaded. Play after a person changed the
// aircraft by hand (Panel::hand_changed) is refused unless it says reset:
// the flight would silently take back a hand start.
void RunScenario(Panel& panel, const ScenarioCommand& command);

// {"night": BOOL, "panel_lights": BOOL}, one or both.
struct LightingCommand {
  std::optional<bool> night, panel_lights;
};
LightingCommand ReadLighting(const nlohmann::json& fields);
void RunLighting(Panel& panel, const LightingCommand& command);

// {"window": ID, "visible": BOOL}: opens or closes a window.
struct WindowCommand {
  uint32_t window;
  bool visible;
};
WindowCommand ReadWindow(const nlohmann::json& fields);
void RunWindow(Panel& panel, const WindowCommand& command);

}  // namespace vantor
