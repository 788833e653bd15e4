#include "panel.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <tuple>

#include "model/catalogue.h"
#include "vocabulary.h"

namespace vantor {

std::map<std::string, std::unique_ptr<LoadedModule>> LoadPanelModules(const PanelConfig& config,
                                                                     const std::string& module_dir) {
  std::map<std::string, std::unique_ptr<LoadedModule>> modules;
  std::map<std::string, const LoadedModule*> loaded;
  for (const std::string& name : ModulesUsed(config)) {
    std::unique_ptr<LoadedModule> module;
    try {
      module = LoadedModule::Load(module_dir + "/" + name + ".gau");
    } catch (const LoadError& e) {
      // Said at the line that asks for the module: that is what to fix
      // when the name is wrong.
      throw ConfigError(config.path, FirstLineNaming(config, name), "module " + name + ": " + e.what());
    }
    loaded[name] = module.get();
    modules[name] = std::move(module);
  }
  ValidatePanelConfig(config, loaded);
  return modules;
}

Panel::Panel(PanelConfig config, const std::string& module_dir)
    : config_(std::move(config)),
      avionics_(vars_),
      aircraft_(vars_) {
  PrepareVariables(vars_);
  aircraft_.Park();  // again: preparing the store put the catalogue's values back
  modules_ = LoadPanelModules(config_, module_dir);

  ActiveSink active(this);
  windows_.reserve(config_.windows.size());
  for (const WindowConfig& wc : config_.windows) {
    PanelWindow& w = windows_.emplace_back();
    w.config = &wc;
    w.visible = wc.visible;
    w.gauges.reserve(wc.gauges.size());
    for (const GaugePlacement& p : wc.gauges) {
      LoadedModule& module = *modules_.at(p.module);
      PlacedGauge& g = w.gauges.emplace_back();
      g.placement = &p;
      g.instance = std::make_unique<GaugeInstance>(module, module.gauge(p.gauge), this, ++serials_);
      const GaugeInstance& gi = *g.instance;
      const PixelSize size = PlacedSize(p, gi.header()->default_width_mm, gi.width(), gi.height());
      g.rect = {p.x, p.y, size.width, size.height};
      g.scale_x = gi.width() > 0 ? double(size.width) / gi.width() : 1;
      g.scale_y = gi.height() > 0 ? double(size.height) / gi.height() : 1;
      g.mouse = std::make_unique<MouseMap>(gi.header()->mouse, gi.width(), gi.height());
    }
  }
  LearnWindowButtons();
  Update();
}

Panel::~Panel() {
  ActiveSink active(this);
  windows_.clear();  // the gauges go before their modules
}

namespace {

// A number as a person writes it: 0.1, 100.
std::string Number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%g", v);
  return text;
}

// The window of that id in a const or a mutable list; null if none.
template <class Windows>
auto WindowIn(Windows& windows, uint32_t id) -> decltype(&windows.front()) {
  for (auto& w : windows)
    if (w.config->id == id) return &w;
  return nullptr;
}

}  // namespace

std::string_view SourceName(Source source) {
  switch (source) {
    case Source::Person: return "person";
    case Source::SystemsModel: return "systems model";
    case Source::Scenario: return "scenario";
    case Source::Link: return "link";
  }
  return "person";
}

const Panel::Supplier Panel::kSuppliers[] = {
    {Source::SystemsModel,
     [](const Panel&) { return true; },
     [](const Panel&, uint32_t var) {
       const VariableInfo* info = FindVariable(var);
       return info != nullptr && ComputedBySystemsModel(*info);
     },
     [](Panel& p) { p.aircraft_.Step(p.failures_); }},
    {Source::Scenario,
     [](const Panel& p) { return p.scenario_ && (p.playing_ || p.seeking_); },
     [](const Panel& p, uint32_t var) {
       return std::ranges::any_of(p.scenario_->tracks(), [&](const Track& t) { return t.id == var; });
     },
     [](Panel& p) { p.scenario_->Apply(p.time_, p.vars_); }},
    {Source::Link,
     [](const Panel& p) { return p.link_ != nullptr; },
     [](const Panel& p, uint32_t var) { return p.link_->Supplies(var); },
     [](Panel& p) { p.link_->Take(p.vars_); }},
};

void Panel::Supply(Source first, Source last) {
  for (const Supplier& s : kSuppliers) {
    if (s.source < first || s.source > last || !s.in_force(*this)) continue;
    // What a later source owns, this one does not write at all.
    std::set<uint32_t> owned_later;
    for (const VariableInfo& v : VariableCatalogue())
      if (Owner(v.id) > s.source) owned_later.insert(v.id);
    vars_.Hold(std::move(owned_later));
    s.write(*this);
  }
  vars_.Hold({});
}

Source Panel::Owner(uint32_t var) const {
  for (auto s = std::rbegin(kSuppliers); s != std::rend(kSuppliers); ++s)
    if (s->in_force(*this) && s->supplies(*this, var)) return s->source;
  return Source::Person;
}

const PanelWindow* Panel::Window(uint32_t id) const { return WindowIn(windows_, id); }

PanelWindow* Panel::MutableWindow(uint32_t id) { return WindowIn(windows_, id); }

void Panel::SetScenario(std::optional<Scenario> scenario) {
  scenario_ = std::move(scenario);
  time_ = 0;
  scenario_ahead_ = 0;
  scenario_holds_ = false;
  if (scenario_) ParkAtStart();
}

void Panel::ParkAtStart() {
  // The outside air first: a parked engine sits at its temperature.
  scenario_->Apply(0, vars_);
  aircraft_.Park();
  scenario_->Apply(0, vars_);
}

void Panel::SetSpeed(double speed) {
  if (!(speed >= kMinSpeed && speed <= kMaxSpeed))
    throw std::invalid_argument("the speed must be from " + Number(kMinSpeed) + " to " + Number(kMaxSpeed) + " times");
  speed_ = speed;
}

void Panel::Seek(double seconds) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("time must be a number");
  if (!scenario_) return;
  const double target = std::clamp(seconds, 0.0, scenario_->duration());
  time_ = 0;
  pending_ = scenario_ahead_ = 0;
  scenario_holds_ = target > 0;
  hand_changed_ = false;
  ParkAtStart();
  // The models and the scenario only: the live link stays as it was.
  seeking_ = true;
  while (time_ + AircraftSystems::kStepSeconds <= target) {
    MoveScenario(AircraftSystems::kStepSeconds);
    avionics_.Tick(AircraftSystems::kStepSeconds);
    Supply(Source::SystemsModel, Source::Scenario);
  }
  seeking_ = false;
  MoveScenario(target - time_);
  time_ = target;
  scenario_->Apply(time_, vars_);
}

void Panel::Fire(std::span<const ScriptedEvent> events) {
  for (const ScriptedEvent& e : events) avionics_.KeyEvent(e.event, e.value);
}

void Panel::MoveScenario(double seconds) {
  if (!(seconds > 0)) return;
  const double end = scenario_->duration();
  double to = time_ + seconds;
  if (end > 0 && to > end) {
    Fire(scenario_->EventsIn(time_, end, false));
    // The flight starts again from the parked aircraft.
    to = std::fmod(to, end);
    ParkAtStart();
    Fire(scenario_->EventsIn(0, to, true));
  } else {
    Fire(scenario_->EventsIn(time_, to, false));
  }
  time_ = to;
}

void Panel::Step() {
  const bool scripted = playing_ && scenario_;
  if (scripted) {
    MoveScenario(AircraftSystems::kStepSeconds - scenario_ahead_);
    scenario_ahead_ = 0;
  }
  avionics_.Tick(AircraftSystems::kStepSeconds);
  if (link_) link_->Send(vars_);  // the key springing back from START
  Supply(Source::SystemsModel, Source::Link);
}

void Panel::Advance(double seconds) {
  if (!std::isfinite(seconds) || seconds <= 0) return;
  const bool scripted = playing_ && scenario_;
  const bool held_still = scenario_ && scenario_holds_ && !playing_;
  if (!held_still) pending_ += seconds * (scripted ? speed_ : 1);
  while (pending_ >= AircraftSystems::kStepSeconds) {
    pending_ -= AircraftSystems::kStepSeconds;
    Step();
  }
  if (scripted) {
    // The scenario's clock keeps the exact time between steps.
    MoveScenario(pending_ - scenario_ahead_);
    scenario_ahead_ = pending_;
    Supply(Source::Scenario, Source::Link);
  }
  for (PanelWindow& w : windows_)
    for (PlacedGauge& g : w.gauges)
      if (!g.selections.empty() && (g.selection_left -= seconds) <= 0) g.selections.clear();
}

FailureSet Panel::EffectiveFailures() const {
  FailureSet effective = failures_;
  aircraft_.PowerFailures(effective);
  return effective;
}

void Panel::Update(bool all) {
  const FailureSet effective = EffectiveFailures();
  const HostContext context{vars_, effective, this};
  for (PanelWindow& w : windows_) {
    if (!w.visible && !all) continue;
    for (PlacedGauge& g : w.gauges) g.instance->Update(context);
  }
}

bool Panel::panel_lights() const {
  const double wheel = vars_.Get(tokenvar::kPanelLights);
  return !std::isnan(wheel) && wheel != 0;
}

void Panel::SetPanelLights(bool on) { vars_.Set(tokenvar::kPanelLights, on ? 1 : 0); }

std::pair<int, MouseHit> Panel::Find(const PanelWindow& w, int x, int y) const {
  // The topmost gauge with something to click wins; failing that, the
  // topmost with a help text there.
  int help_gauge = -1;
  MouseHit help_hit;
  for (int i = static_cast<int>(w.gauges.size()) - 1; i >= 0; --i) {
    const PlacedGauge& g = w.gauges[i];
    if (x < g.rect.x || y < g.rect.y || x >= g.rect.x + g.rect.width || y >= g.rect.y + g.rect.height) continue;
    const int gx = static_cast<int>(std::floor((x - g.rect.x) / g.scale_x));
    const int gy = static_cast<int>(std::floor((y - g.rect.y) / g.scale_y));
    const MouseHit hit = g.mouse->At(gx, gy);
    if (hit.kind != MouseHit::None) return {i, hit};
    if (help_gauge < 0 && hit.help_id != 0) {
      help_gauge = i;
      help_hit = hit;
    }
  }
  return {help_gauge, help_hit};
}

PointerInfo Panel::Pointer(uint32_t window_id, int x, int y) const {
  PointerInfo info;
  const PanelWindow* w = Window(window_id);
  if (w == nullptr) return info;
  auto [g, hit] = Find(*w, x, y);
  if (g < 0) return info;
  info.gauge = w->gauges[g].placement->gauge;
  info.cursor = hit.cursor;
  info.help_id = hit.help_id;
  info.help_text = std::string(HelpText(hit.help_id));
  return info;
}

namespace {

// A module's writable memory as it was, to be put back after a trial
// call. Only bytes that changed are written back: the parts of a data
// segment the loader made read-only after relocating never change, and a
// write there, even of the same value, would fault. The segments are read
// whole, the gaps an address sanitizer leaves between a module's globals
// included (they never change either), so the reads are not checked, and
// volatile keeps them from becoming a checked memcpy.
class SavedMemory {
 public:
  [[gnu::no_sanitize_address]] explicit SavedMemory(const LoadedModule& module) {
    for (const auto& [begin, end] : module.writable_memory()) {
      const volatile uint8_t* from = reinterpret_cast<const volatile uint8_t*>(begin);
      std::vector<uint8_t> bytes(end - begin);
      for (size_t i = 0; i < bytes.size(); ++i) bytes[i] = from[i];
      saved_.emplace_back(begin, std::move(bytes));
    }
  }
  [[gnu::no_sanitize_address]] void Restore() const {
    for (const auto& [begin, bytes] : saved_) {
      volatile uint8_t* now = reinterpret_cast<volatile uint8_t*>(begin);
      for (size_t i = 0; i < bytes.size(); ++i)
        if (now[i] != bytes[i]) now[i] = bytes[i];
    }
  }

 private:
  std::vector<std::pair<uintptr_t, std::vector<uint8_t>>> saved_;
};

// The panel's stand-in while a handler is tried: it notes the windows the
// handler asks for and lets nothing else reach the aircraft.
class WindowRecorder : public ServiceSink {
 public:
  WindowRecorder(const Panel& panel, VariableStore& vars) : panel_(panel), vars_(vars) {}
  int32_t TriggerKeyEvent(uint32_t, uint32_t) override { return 0; }
  void LookupVar(ModuleVar* var) override { vars_.Refresh(*var); }
  int32_t TogglePanelWindow(uint32_t id) override { return Note("toggle", id); }
  int32_t OpenPanelWindow(uint32_t id) override { return Note("open", id); }
  int32_t ClosePanelWindow(uint32_t id) override { return Note("close", id); }
  std::vector<WindowChange> asked;

 private:
  int32_t Note(const char* op, uint32_t id) {
    const int32_t result = panel_.Window(id) != nullptr ? 1 : 0;
    asked.push_back({op, id, result});
    return result;
  }
  const Panel& panel_;
  VariableStore& vars_;
};

}  // namespace

// Window buttons are pressed, not dragged, and reach a handler; which of
// those handlers ask for windows only calling them tells.
void Panel::LearnWindowButtons() {
  for (PanelWindow& w : windows_)
    for (PlacedGauge& g : w.gauges) {
      const auto& children = g.mouse->children();
      for (size_t c = 0; c < children.size(); ++c) {
        const MouseRect& rect = *children[c].rect;
        if (rect.handler == nullptr || rect.cursor != cursors::kPush || (rect.mouse_flags & mouseflags::kDrag)) continue;
        const SavedMemory saved(*modules_.at(g.placement->module));
        WindowRecorder recorder(*this, vars_);
        {
          ActiveSink active(&recorder);
          rect.handler({0, 0}, mouseflags::kLeftSingle);
        }
        saved.Restore();
        if (!recorder.asked.empty()) g.window_buttons[static_cast<int>(c)] = std::move(recorder.asked);
      }
    }
}

ClickReport Panel::Click(uint32_t window_id, int x, int y, uint32_t mouse_flags) {
  ClickReport report;
  PanelWindow* w = MutableWindow(window_id);
  if (w == nullptr) return report;
  report.pointer = Pointer(window_id, x, y);
  // Points far off the gauge stop well inside int, so no conversion is undefined.
  auto to_gauge = [](double v) { return std::isfinite(v) ? static_cast<int>(std::clamp(std::floor(v), -1e6, 1e6)) : 0; };
  auto gauge_point = [&](const PlacedGauge& g) {
    return std::pair{to_gauge((double(x) - g.rect.x) / g.scale_x), to_gauge((double(y) - g.rect.y) / g.scale_y)};
  };
  // A lever keeps the pointer while the button is held, wherever the
  // pointer goes: its handler clamps what lies beyond its travel.
  if ((mouse_flags & mouseflags::kDrag) && lever_ && lever_->window == window_id) {
    const auto [gx, gy] = gauge_point(*lever_->gauge);
    recording_ = &report;
    ActiveSink active(this);
    report.result = lever_->child->handler({gx - lever_->box_x, gy - lever_->box_y}, mouse_flags);
    recording_ = nullptr;
    report.hit = MouseHit::Handler;
    report.acted = true;
    return report;
  }
  if (mouse_flags & mouseflags::kLeftSingle) lever_.reset();
  auto [found, hit] = Find(*w, x, y);
  if (found < 0 || hit.kind == MouseHit::None) return report;
  PlacedGauge& g = w->gauges[found];
  const auto [gx, gy] = gauge_point(g);
  recording_ = &report;
  const ClickOutcome out = vantor::Click(*g.mouse, gx, gy, mouse_flags, *this);
  recording_ = nullptr;
  report.hit = out.hit.kind;
  report.acted = out.acted;
  report.result = out.result;
  if (out.acted && out.hit.kind == MouseHit::Handler && (out.hit.child->mouse_flags & mouseflags::kDrag))
    lever_ = HeldLever{window_id, &g, out.hit.child, gx - out.hit.local.x, gy - out.hit.local.y};
  if (out.acted && out.hit.kind == MouseHit::Event)
    if (const KeyEventInfo* event = FindKeyEvent(out.hit.child->key_event); event && event->highlight != 0) {
      g.selections = {event->highlight};
      g.selection_left = kHighlightSeconds;
    }
  return report;
}

int32_t Panel::TriggerKeyEvent(uint32_t key_event, uint32_t value) {
  if (recording_) recording_->key_events.emplace_back(key_event, value);
  avionics_.KeyEvent(key_event, value);
  if (link_) link_->Send(vars_);
  return 0;
}

void Panel::LookupVar(ModuleVar* var) { vars_.Refresh(*var); }

int32_t Panel::SetVisible(const char* op, uint32_t id, std::optional<bool> visible) {
  PanelWindow* w = MutableWindow(id);
  int32_t result = 0;
  if (w != nullptr) {
    const bool now = visible ? *visible : !w->visible;
    if (now != w->visible) {
      w->visible = now;
      ++layout_version_;  // a window that opens is brought up to date by the next Update
      if (!now) ++w->closings;
    }
    result = 1;
  }
  if (recording_) recording_->windows.push_back({op, id, result});
  return result;
}

int32_t Panel::TogglePanelWindow(uint32_t id) { return SetVisible("toggle", id, std::nullopt); }
int32_t Panel::OpenPanelWindow(uint32_t id) { return SetVisible("open", id, true); }
int32_t Panel::ClosePanelWindow(uint32_t id) { return SetVisible("close", id, false); }

}  // namespace vantor
