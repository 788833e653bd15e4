/*
 * Each panel command is parsed from a JSON object into a plain struct by a Read function and then
 * carried out on a Panel by the matching Run function. Read functions check only what the fields
 * themselves allow and throw FieldError or an Invalid CommandError, so they need no panel. Run
 * functions check what depends on the panel as it is now, such as a window's size and visibility
 * or a loaded scenario, and throw Missing or Conflict. Commands that move the aircraft by hand
 * call Panel::NoteHandChange, and a later play checks panel.hand_changed() before it goes ahead.
 */
#include "panel/commands.h"

#include <algorithm>
#include <cmath>

#include "aircraft/systems.h"
#include "core/ids.h"
#include "panel/json_fields.h"
#include "vocabulary.h"

namespace vantor {

using nlohmann::json;

namespace {

// Window coordinates a command may carry, checked against the window's own
// size once the window is known.
constexpr int64_t kMostPixels = 1 << 20;
// Gauges are brought up to date at the viewer's frame rate; the models in
// between run at their own fixed step.
constexpr double kFrameSeconds = 1.0 / 30;
// An hour of flight runs in well under a second (a few under the
// sanitizers), so no one command holds a console that cannot be stopped.
constexpr double kMostSeconds = 3600;

std::string Quoted(std::string_view text) { return "\"" + std::string(text) + "\""; }

// Marked noreturn so callers such as OneOf may end without a return statement after it.
[[noreturn]] void Refuse(const std::string& message) { throw CommandError(CommandError::Invalid, message); }

// A field that may be left out: its value, or nothing.
const json* Optional(const json& fields, std::string_view field) {
  // A non-object gives null here instead of throwing; reporting a non-object is left to Member.
  return fields.is_object() && fields.contains(field) ? &Member(fields, field) : nullptr;
}

// The enumerator is kept as an int so one constexpr table shape serves every enum.
struct Named {
  std::string_view name;
  int value;
};

// One of a few words, as its enumerator; the error lists them all.
template <class Enum, size_t N>
Enum OneOf(const std::string& word, std::string_view field, const Named (&words)[N]) {
  for (const Named& w : words)
    if (w.name == word) return static_cast<Enum>(w.value);
  std::string list;
  // For kMouseActions the separators run "", ", ", ", ", " or ", giving "click", "repeat", "drag"
  // or "release".
  for (size_t i = 0; i < N; ++i) list += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + Quoted(words[i].name);
  Refuse(Quoted(field) + " must be " + list + ", not " + Quoted(word));
}

constexpr Named kMouseActions[] = {{"click", int(MouseAction::Click)},
                                   {"repeat", int(MouseAction::Repeat)},
                                   {"drag", int(MouseAction::Drag)},
                                   {"release", int(MouseAction::Release)}};
constexpr Named kScenarioActions[] = {{"play", int(ScenarioAction::Play)},
                                      {"pause", int(ScenarioAction::Pause)},
                                      {"seek", int(ScenarioAction::Seek)},
                                      {"speed", int(ScenarioAction::Speed)}};

// Click falls to the default; Release never gets here because RunMouse returns before computing
// flags.
uint32_t MouseFlags(MouseAction action) {
  switch (action) {
    case MouseAction::Repeat: return mouseflags::kRepeat;
    case MouseAction::Drag: return mouseflags::kDrag;
    default: return mouseflags::kLeftSingle;
  }
}

}  // namespace

const PanelWindow& KnownWindow(const Panel& panel, uint32_t id) {
  const PanelWindow* w = panel.Window(id);
  if (w == nullptr) throw CommandError(CommandError::Missing, "the panel has no window " + std::to_string(id));
  return *w;
}

MouseCommand ReadMouse(const json& fields) {
  MouseCommand c;
  // Only the window's type and range are checked here; whether the panel has it waits for
  // RunMouse.
  c.window = IntegerOf<uint32_t>(Member(fields, "window"), "window");
  if (const json* action = Optional(fields, "action"))
    c.action = OneOf<MouseAction>(TextOf(*action, "action"), "action", kMouseActions);
  if (const json* count = Optional(fields, "count")) {
    // The action is read first, so a "count" with no "action" is refused, since the default is
    // Click.
    if (c.action != MouseAction::Repeat) Refuse("\"count\" goes with \"repeat\" only");
    c.count = static_cast<int>(IntegerIn(*count, "count", 1, kMostRepeats));
  }
  // A release reads no point: any "x" and "y" given are neither required nor checked.
  if (c.action == MouseAction::Release) return c;
  // Only the fixed ceiling applies here; the window's real width and height are checked in
  // RunMouse.
  c.x = static_cast<int>(IntegerIn(Member(fields, "x"), "x", 0, kMostPixels));
  c.y = static_cast<int>(IntegerIn(Member(fields, "y"), "y", 0, kMostPixels));
  return c;
}

ClickReport RunMouse(Panel& panel, const MouseCommand& c) {
  const PanelWindow& w = KnownWindow(panel, c.window);
  // A release needs the window to exist but not to be open.
  if (c.action == MouseAction::Release) {
    panel.Release();
    return {};
  }
  if (!w.visible) throw CommandError(CommandError::Conflict, "window " + std::to_string(c.window) + " is closed");
  // The point is already at least 0, so only the far edges are tested: for a 400-wide window x 399
  // passes and x 400 is refused.
  if (c.x >= w.config->width || c.y >= w.config->height)
    Refuse("the point lies outside window " + std::to_string(c.window) + " (" + std::to_string(w.config->width) +
           " x " + std::to_string(w.config->height) + ")");
  const uint32_t flags = MouseFlags(c.action);
  ClickReport report = panel.Click(c.window, c.x, c.y, flags);
  // A count of 3 makes two more clicks; only their key events and window changes are added, while
  // pointer, hit, acted and result stay those of the first click.
  for (int i = 1; i < c.count; ++i) {
    ClickReport more = panel.Click(c.window, c.x, c.y, flags);
    report.key_events.insert(report.key_events.end(), more.key_events.begin(), more.key_events.end());
    report.windows.insert(report.windows.end(), more.windows.begin(), more.windows.end());
  }
  // The aircraft moves through key events: a window button sends none.
  if (!report.key_events.empty()) panel.NoteHandChange();
  return report;
}

const VariableInfo& ReadVariable(const json& v, std::string_view field) {
  const VariableInfo* found = nullptr;
  std::string shown;
  if (v.is_string()) {
    shown = v.get<std::string>();
    found = FindVariable(std::string_view(shown));
    if (found == nullptr)
      if (const auto id = ParseId(shown)) found = FindVariable(*id);
    shown = Quoted(shown);
  } else if (v.is_number_integer() || v.is_number_unsigned()) {
    // A negative number or one above 32 bits fails here with a FieldError before any lookup.
    found = FindVariable(IntegerOf<uint32_t>(v, field));
    shown = v.dump();
  } else {
    // A float such as 23.0 lands here as well, since it is neither string nor integer.
    Refuse(Quoted(field) + " must be a name or a whole number");
  }
  if (found == nullptr) Refuse("unknown variable " + shown + ": no catalogue name or number (docs/variables.md lists them)");
  return *found;
}

Range SettableRange(const VariableInfo& v) {
  // The floor of 1 still widens a variable whose min equals max: min 5, max 5 gives 4 to 6; min 0,
  // max 100 gives -100 to 200.
  const double width = std::max(v.max - v.min, 1.0);
  return {v.min - width, v.max + width};
}

VariableSetting ReadVariableSetting(const json& fields, std::string_view variable_field) {
  const VariableInfo& v = ReadVariable(Member(fields, variable_field), variable_field);
  // Any finite number passes here; the variable's own range is checked next so the error can name
  // the variable.
  const double value = NumberIn(Member(fields, "value"), "value");
  const Range range = SettableRange(v);
  if (value < range.low || value > range.high)
    Refuse(std::string(v.name) + " takes values from " + json(range.low).dump() + " to " + json(range.high).dump());
  return {&v, value};
}

Source RunVariableSetting(Panel& panel, const VariableSetting& s) {
  // The value goes straight into the store; if another source owns the variable, the next supply
  // overwrites it, which the returned owner tells.
  panel.vars().Set(s.variable->id, s.value);
  panel.NoteHandChange();
  return panel.Owner(s.variable->id);
}

bool SetByPower(uint32_t key) { return std::ranges::count(AircraftSystems::PowerFailureKeys(), key) != 0; }

FailureSetting ReadFailureSetting(const json& fields) {
  const auto key = IntegerOf<uint32_t>(Member(fields, "key"), "key");
  const FailureKeyInfo* info = FindFailureKey(key);
  // The key is looked up before "failed" is read, so an unknown key is reported even when "failed"
  // is missing or wrong.
  if (info == nullptr) Refuse("unknown failure key " + std::to_string(key));
  const bool failed = BooleanOf(Member(fields, "failed"), "failed");
  // This check follows reading "failed", so a malformed "failed" is reported before a power-set
  // key.
  if (SetByPower(key))
    Refuse("failure key " + std::to_string(key) +
           " follows the avionics bus, which the power switches work: turn the battery or the avionics master off "
           "instead");
  return {info, failed};
}

// Keys set by power are refused in ReadFailureSetting, not here.
void RunFailureSetting(Panel& panel, const FailureSetting& s) { panel.failures().Set(s.key->key, s.failed); }

KeyEventCommand ReadKeyEvent(const json& fields) {
  const auto id = IntegerOf<uint32_t>(Member(fields, "id"), "id");
  const json* value = Optional(fields, "value");
  // The range takes signed and unsigned 32-bit values alike; a negative one wraps modulo 2^32, so
  // -1 becomes 4294967295.
  return {id, value ? static_cast<uint32_t>(IntegerIn(*value, "value", INT32_MIN, UINT32_MAX)) : 0u};
}

void RunKeyEvent(Panel& panel, const KeyEventCommand& c) {
  // The hand change is noted only when the avionics accept the event.
  if (!panel.avionics().KeyEvent(c.id, c.value)) Refuse("key event " + std::to_string(c.id) + " is not one this aircraft has");
  panel.NoteHandChange();
}

double ReadAdvance(const json& value, std::string_view field) {
  const double seconds = NumberIn(value, field);
  // NumberIn has already refused NaN and infinity; zero and negatives are refused here.
  if (seconds <= 0 || seconds > kMostSeconds) Refuse(Quoted(field) + " must be above 0 and at most 3600 seconds (send more for longer)");
  return seconds;
}

void RunAdvance(Panel& panel, double seconds) {
  // Each frame advances then updates the gauges: 0.05 s runs as one 1/30 s frame and then the
  // remaining 1/60 s; an hour is about 108000 frames.
  for (double left = seconds; left > 0; left -= kFrameSeconds) {
    panel.Advance(std::min(left, kFrameSeconds));
    panel.Update();
  }
}

ScenarioCommand ReadScenario(const json& fields) {
  const std::string action = TextOf(Member(fields, "action"), "action");
  ScenarioCommand c{OneOf<ScenarioAction>(action, "action", kScenarioActions)};
  const bool valued = c.action == ScenarioAction::Seek || c.action == ScenarioAction::Speed;
  // A "value" present even as null counts as given and is refused for play and pause.
  if (!valued && Optional(fields, "value")) Refuse(Quoted(action) + " takes no \"value\"");
  // The speed's range is the panel's own (Panel::SetSpeed).
  if (valued) c.value = NumberIn(Member(fields, "value"), "value");
  if (const json* reset = Optional(fields, "reset")) {
    // Only play takes "reset"; its absence leaves the default false.
    if (c.action != ScenarioAction::Play) Refuse(Quoted(action) + " takes no \"reset\"");
    c.reset = BooleanOf(*reset, "reset");
  }
  return c;
}

void RunScenario(Panel& panel, const ScenarioCommand& c) {
  // Pause and speed go through with no scenario loaded.
  if (!panel.scenario() && (c.action == ScenarioAction::Play || c.action == ScenarioAction::Seek))
    throw CommandError(CommandError::Conflict, "no scenario is loaded (start with --scenario FILE)");
  switch (c.action) {
    case ScenarioAction::Play:
      // A play while already playing is not refused, even after a hand change.
      if (panel.hand_changed() && !c.reset && !panel.playing())
        throw CommandError(CommandError::Conflict,
                           "the aircraft was set by hand since the flight last played: playing sets the engine, radios "
                           "and switches back to the flight's; play with \"reset\": true to go ahead");
      panel.Play();
      break;
    case ScenarioAction::Pause: panel.Pause(); break;
    // Seek clamps the seconds into 0 to the scenario's duration, so any finite value is taken.
    case ScenarioAction::Seek: panel.Seek(c.value); break;
    // An out-of-range speed throws a plain std::invalid_argument from SetSpeed, the base of
    // CommandError, not a CommandError.
    case ScenarioAction::Speed: panel.SetSpeed(c.value); break;
  }
}

LightingCommand ReadLighting(const json& fields) {
  LightingCommand c;
  if (const json* night = Optional(fields, "night")) c.night = BooleanOf(*night, "night");
  if (const json* lights = Optional(fields, "panel_lights")) c.panel_lights = BooleanOf(*lights, "panel_lights");
  // A field given as false still counts; only when both are absent is the command refused.
  if (!c.night && !c.panel_lights) Refuse("give \"night\", \"panel_lights\" or both");
  return c;
}

void RunLighting(Panel& panel, const LightingCommand& c) {
  // Night is a plain field of the panel; panel lights go through SetPanelLights, which writes the
  // lights variable.
  if (c.night) panel.night = *c.night;
  if (c.panel_lights) panel.SetPanelLights(*c.panel_lights);
}

WindowCommand ReadWindow(const json& fields) {
  // Both fields are required.
  return {IntegerOf<uint32_t>(Member(fields, "window"), "window"), BooleanOf(Member(fields, "visible"), "visible")};
}

void RunWindow(Panel& panel, const WindowCommand& c) {
  // Called only for its throw when the window is unknown; the window it returns is not used.
  KnownWindow(panel, c.window);
  if (c.visible) panel.OpenPanelWindow(c.window);
  else panel.ClosePanelWindow(c.window);
}

}  // namespace vantor
