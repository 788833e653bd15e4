// A running panel: the modules a configuration names, one gauge instance
// per gauge line, the token variables with the avionics model, the
// aircraft systems model and an optional scenario and live link, and the
// panel windows with their visibility. It is also the service table's
// sink: what a module asks of the host during an update or a click lands
// here. It draws nothing: a drawing (render/panel_drawing.h) looks at it
// from above, and a panel without one spends nothing on pixels.
//
// Data flows one way: scenario/person/link → variables → systems model →
// variables → gauge updates; clicks come back through the mouse
// rectangles to key events (into the avionics model) or module handlers
// (into module state and window services).
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "aircraft/systems.h"
#include "config/panel_config.h"
#include "core/gauge_instance.h"
#include "core/loaded_module.h"
#include "core/mouse.h"
#include "core/service_table.h"
#include "core/variables.h"
#include "model/avionics.h"
#include "model/live_link.h"
#include "panel/rect.h"
#include "scenario/scenario.h"

namespace vantor {

// Who moves a token variable. Several may move one: on every step of the
// models each source in force writes what it supplies, in this order, so
// the value that stands is the last one's and that source owns the
// variable (Panel::Owner). The person's clicks and settings land at once,
// between steps, and give way to every other source.
enum class Source {
  Person,        // clicks, key events, values set by hand
  SystemsModel,  // what the aircraft systems model computes
  Scenario,      // the tracks of a scenario that plays
  Link,          // a live simulator's values, while they arrive
};

std::string_view SourceName(Source source);  // "person", "systems model", "scenario", "link"

// The scenario speeds a person may choose, in times real time: slower
// than a tenth, a minute of flight takes ten; faster than a hundred, the
// frames skip whole turns.
inline constexpr double kMinSpeed = 0.1, kMaxSpeed = 100;

// How long a tuned radio shows what the knob changed in the highlight colour.
inline constexpr double kHighlightSeconds = 3.0;

struct WindowChange {
  std::string op;  // "toggle", "open", "close"
  uint32_t id;
  int32_t result;
};

struct PlacedGauge {
  const GaugePlacement* placement;
  std::unique_ptr<GaugeInstance> instance;
  std::unique_ptr<MouseMap> mouse;
  Rect rect;                     // window pixels
  double scale_x = 1, scale_y = 1;  // window pixels per gauge pixel
  std::set<int> selections;      // active highlight selections
  double selection_left = 0;     // seconds until they go out
  // What a click on each child that opens or closes windows asks for, by
  // child index; learnt once, when the panel is made.
  std::map<int, std::vector<WindowChange>> window_buttons;
};

struct PanelWindow {
  const WindowConfig* config;
  bool visible = false;
  // How often the window has closed: a drawing lets go of a closed
  // window's pictures, and draws it afresh when it opens.
  uint64_t closings = 0;
  std::vector<PlacedGauge> gauges;
};

// What lies under the pointer.
struct PointerInfo {
  std::string gauge;      // empty over no gauge
  int32_t cursor = cursors::kNone;  // the child's
  uint32_t help_id = 0;
  std::string help_text;
};

struct ClickReport {
  PointerInfo pointer;
  MouseHit::Kind hit = MouseHit::None;
  bool acted = false;
  int32_t result = 0;
  std::vector<std::pair<uint32_t, uint32_t>> key_events;  // (event, value)
  std::vector<WindowChange> windows;
};

// The modules a configuration names, loaded from module_dir and checked
// against its gauge lines, by module name. Throws LoadError or ConfigError.
std::map<std::string, std::unique_ptr<LoadedModule>> LoadPanelModules(const PanelConfig& config,
                                                                     const std::string& module_dir);

class Panel : public ServiceSink {
 public:
  // Loads the modules the configuration names from module_dir and places
  // every gauge. Throws LoadError or ConfigError.
  Panel(PanelConfig config, const std::string& module_dir);
  ~Panel() override;

  const PanelConfig& config() const { return config_; }
  const std::vector<PanelWindow>& windows() const { return windows_; }
  const PanelWindow* Window(uint32_t id) const;
  const std::map<std::string, std::unique_ptr<LoadedModule>>& modules() const { return modules_; }

  VariableStore& vars() { return vars_; }
  FailureSet& failures() { return failures_; }  // the person's; power failures are added on update
  Avionics& avionics() { return avionics_; }
  AircraftSystems& aircraft() { return aircraft_; }
  // A live simulator: while attached, the values it supplies win over the
  // models' and the scenario's, and what the person changes goes to it.
  void SetLink(std::unique_ptr<LiveLink> link) { link_ = std::move(link); }
  const LiveLink* link() const { return link_.get(); }
  // The person's failures with those the systems model sets (the power
  // failure keys, AircraftSystems::PowerFailureKeys).
  FailureSet EffectiveFailures() const;
  // The source whose value a variable holds after the next step of the
  // models: the last in Source order that is in force and supplies it.
  Source Owner(uint32_t var) const;

  // Scenario playback. Without a scenario, time still passes for the
  // models. Setting a scenario parks the aircraft.
  void SetScenario(std::optional<Scenario> scenario);
  const std::optional<Scenario>& scenario() const { return scenario_; }
  // Once a scenario plays it holds the aircraft: paused, the models stand
  // still with it, until a seek to its start hands the aircraft back to
  // the person. Before it first plays, the panel flies freely.
  void Play() {
    playing_ = true;
    scenario_holds_ = true;
    scenario_ahead_ = pending_;
    hand_changed_ = false;
  }
  void Pause() { playing_ = false; }
  bool playing() const { return playing_; }
  // Whether a person changed the aircraft (a switch, a lever, a value)
  // while the flight was not playing, since it last played or jumped:
  // playing would set back what the flight tracks, a hand start included.
  bool hand_changed() const { return hand_changed_; }
  void NoteHandChange() { hand_changed_ = hand_changed_ || !playing_; }
  // Throws std::invalid_argument outside kMinSpeed to kMaxSpeed.
  void SetSpeed(double speed);
  double speed() const { return speed_; }
  // Jumps to a moment of the scenario: parks the aircraft and flies the
  // scenario from its start to that moment as fast as it can, so the
  // systems model stands where the flight would have brought it.
  void Seek(double seconds);
  double time() const { return time_; }

  // Lets wall-clock time pass: the scenario plays on (and loops at its
  // end, parking the aircraft), the models run in fixed steps of
  // AircraftSystems::kStepSeconds (scaled by the scenario speed while it
  // plays), highlights fade.
  void Advance(double seconds);
  // Updates every gauge of every visible window (of every window with
  // `all`, for drawing a window that is closed).
  void Update(bool all = false);

  // The cockpit's lighting, which a drawing shows. The panel lights are
  // the PANEL LIGHTS wheel's variable: the wheel, its key event, a
  // scenario's track and a viewer's button all work the one switch, so
  // nothing can show them otherwise.
  bool night = false;
  bool panel_lights() const;
  void SetPanelLights(bool on);

  PointerInfo Pointer(uint32_t window_id, int x, int y) const;
  // The index of the placed gauge that a window point finds, -1 for none,
  // and what it finds there: the topmost gauge with something to click,
  // failing that the topmost with a help text. Pointer, Click and a
  // viewer's hit map all resolve a point through it.
  std::pair<int, MouseHit> Find(const PanelWindow& window, int x, int y) const;
  // A mouse action at a window point; mouseflags::kDrag moves the engine levers.
  // A click on a lever holds it: the drags that follow move that lever
  // wherever the pointer goes, until the next click.
  ClickReport Click(uint32_t window_id, int x, int y, uint32_t mouse_flags = mouseflags::kLeftSingle);
  // The button comes up: drags no longer reach the lever last pressed.
  void Release() { lever_.reset(); }

  // Counts every change of window visibility, so viewers know when to
  // lay their windows out again.
  uint64_t layout_version() const { return layout_version_; }

  // ServiceSink: what modules ask of the host.
  int32_t TriggerKeyEvent(uint32_t key_event, uint32_t value) override;
  void LookupVar(ModuleVar* var) override;
  int32_t TogglePanelWindow(uint32_t window_id) override;
  int32_t OpenPanelWindow(uint32_t window_id) override;
  int32_t ClosePanelWindow(uint32_t window_id) override;

 private:
  PanelWindow* MutableWindow(uint32_t id);
  int32_t SetVisible(const char* op, uint32_t id, std::optional<bool> visible);
  // Finds the window buttons: tries every button's handler once, with the
  // module's state put back after it, and notes the windows it asks for.
  void LearnWindowButtons();
  // One fixed step of the models, the scenario moving with them.
  void Step();
  // A source that writes variables on a step of the models: whether it is
  // in force now, whether it writes a variable, and the writing.
  struct Supplier {
    Source source;
    bool (*in_force)(const Panel&);
    bool (*supplies)(const Panel&, uint32_t var);
    void (*write)(Panel&);
  };
  static const Supplier kSuppliers[];
  // The sources from `first` to `last`, in Source order, each writing what
  // it supplies if it is in force.
  void Supply(Source first, Source last);
  // The scenario's start with the aircraft parked.
  void ParkAtStart();
  // Moves the scenario clock on, firing the key events it passes.
  void MoveScenario(double seconds);
  void Fire(std::span<const ScriptedEvent> events);

  PanelConfig config_;
  std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
  VariableStore vars_;
  FailureSet failures_;
  Avionics avionics_;
  AircraftSystems aircraft_;
  std::unique_ptr<LiveLink> link_;
  std::vector<PanelWindow> windows_;

  std::optional<Scenario> scenario_;
  bool playing_ = false;
  bool hand_changed_ = false;
  double speed_ = 1;
  double time_ = 0;
  double pending_ = 0;          // simulated seconds not yet stepped
  double scenario_ahead_ = 0;   // how far the scenario clock has run past the last step
  bool scenario_holds_ = false;  // the scenario has the aircraft (see Play)
  bool seeking_ = false;  // Seek flies the scenario, playing or not
  uint64_t layout_version_ = 0;
  uint32_t serials_ = 0;  // the last serial number a gauge of this panel got

  // What a click is doing, while it runs.
  ClickReport* recording_ = nullptr;

  // The lever last pressed: drags go to it until the next click.
  struct HeldLever {
    uint32_t window;
    PlacedGauge* gauge;
    const MouseRect* child;
    int box_x, box_y;  // the child's box, in gauge pixels
  };
  std::optional<HeldLever> lever_;
};

}  // namespace vantor
