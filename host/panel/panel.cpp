#include "panel.h"

#include <algorithm>
#include <cmath>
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
      aircraft_(vars_),
      renderer_(std::make_shared<GaugeRenderer>()) {
  PrepareVariables(vars_);
  aircraft_.Park();  // again: preparing the store put the catalogue's values back
  modules_ = LoadPanelModules(config_, module_dir);

  ActiveSink active(this);
  windows_.reserve(config_.windows.size());
  for (const WindowConfig& wc : config_.windows) {
    PanelWindow& w = windows_.emplace_back();
    w.config = &wc;
    w.visible = wc.visible;
    // The 1:1 drawing holds the background from the start, so that a
    // picture that cannot be read is an error now rather than at a frame.
    auto& canvas = w.canvases[kScaleUnit] = std::make_unique<WindowCanvas>(wc.width, wc.height, renderer_);
    if (!wc.background.empty()) canvas->SetBackground(wc.background);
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
      canvas->Place(g.instance.get(), p.x, p.y, size.width, size.height);
    }
    if (!w.visible) canvas->Release();
  }
  LearnWindowButtons();
  Update();
}

Panel::~Panel() {
  ActiveSink active(this);
  windows_.clear();  // the gauges go before their modules
}

namespace {

// The window of that id in a const or a mutable list; null if none.
template <class Windows>
auto WindowIn(Windows& windows, uint32_t id) -> decltype(&windows.front()) {
  for (auto& w : windows)
    if (w.config->id == id) return &w;
  return nullptr;
}

}  // namespace

const PanelWindow* Panel::Window(uint32_t id) const { return WindowIn(windows_, id); }

PanelWindow* Panel::MutableWindow(uint32_t id) { return WindowIn(windows_, id); }

WindowCanvas& Panel::Canvas(uint32_t id, int eighths) {
  PanelWindow* w = MutableWindow(id);
  if (w == nullptr) throw std::out_of_range("the panel has no window " + std::to_string(id));
  return CanvasOf(*w, eighths);
}

WindowCanvas& Panel::CanvasOf(PanelWindow& w, int eighths) {
  if (eighths < kMinScale || eighths > kMaxScale)
    throw std::out_of_range("a window is drawn at 1/4 to 4 times its size, not " + std::to_string(eighths) + "/8");
  auto& canvas = w.canvases[eighths];
  if (canvas) return *canvas;
  const double scale = double(eighths) / kScaleUnit;
  const WindowCanvas& base = *w.canvases.at(kScaleUnit);
  canvas = std::make_unique<WindowCanvas>(static_cast<int>(std::lround(base.width() * scale)),
                                          static_cast<int>(std::lround(base.height() * scale)), renderer_);
  canvas->ShareBackground(base);
  for (const PlacedGauge& g : w.gauges)
    canvas->Place(g.instance.get(), g.rect.x * scale, g.rect.y * scale, g.rect.width * scale, g.rect.height * scale);
  return *canvas;
}

void Panel::DropScale(int eighths) {
  for (PanelWindow& w : windows_) {
    // The 1:1 drawing stays, holding the background; it only lets go of its pictures.
    if (eighths == kScaleUnit) w.canvases.at(kScaleUnit)->Release();
    else w.canvases.erase(eighths);
  }
}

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
  if (!std::isfinite(speed) || speed <= 0 || speed > 100)
    throw std::invalid_argument("speed must be above 0 and at most 100");
  speed_ = speed;
}

void Panel::Seek(double seconds) {
  if (!std::isfinite(seconds)) throw std::invalid_argument("time must be a number");
  if (!scenario_) return;
  const double target = std::clamp(seconds, 0.0, scenario_->duration());
  time_ = 0;
  pending_ = scenario_ahead_ = 0;
  scenario_holds_ = target > 0;
  ParkAtStart();
  while (time_ + AircraftSystems::kStepSeconds <= target) {
    MoveScenario(AircraftSystems::kStepSeconds);
    avionics_.Tick(AircraftSystems::kStepSeconds);
    aircraft_.Step(failures_);
    scenario_->Apply(time_, vars_);
  }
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
  aircraft_.Step(failures_);
  // A track on a variable the model computes overrides it.
  if (scripted) scenario_->Apply(time_, vars_);
  if (link_) link_->Take(vars_);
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
    scenario_->Apply(time_, vars_);
    if (link_) link_->Take(vars_);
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

std::vector<Rect> Panel::Render(uint32_t window_id, int eighths, bool full) {
  PanelWindow* w = MutableWindow(window_id);
  if (w == nullptr) throw std::out_of_range("the panel has no window " + std::to_string(window_id));
  WindowCanvas& canvas = CanvasOf(*w, eighths);
  RenderOptions options;
  options.night = night;
  options.panel_lights = panel_lights();
  for (PlacedGauge& g : w->gauges) canvas.SetSelections(g.instance.get(), g.selections);
  return canvas.Render(options, full);
}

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

// The window coordinates, from `start` to `start + length`, where the gauge
// pixel under the pointer (floor of the offset over `scale`) reaches one of
// the gauge's box edges: the only places where a hit on it can change.
void AddCrossings(std::set<int>& out, int start, int length, double scale, const std::set<int64_t>& edges) {
  out.insert(start);
  out.insert(start + length);
  int64_t before = 0;
  for (int i = 0; i < length; ++i) {
    const auto at = static_cast<int64_t>(std::floor(i / scale));
    if (i > 0) {
      auto e = edges.upper_bound(before);
      if (e != edges.end() && *e <= at) out.insert(start + i);
    }
    before = at;
  }
}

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

std::vector<HitArea> Panel::HitMap(uint32_t window_id) const {
  std::vector<HitArea> out;
  const PanelWindow* w = Window(window_id);
  if (w == nullptr) return out;
  const int width = w->config->width, height = w->config->height;
  std::set<int> xs{0, width}, ys{0, height};
  for (const PlacedGauge& g : w->gauges) {
    std::set<int64_t> ex, ey;
    for (const auto* areas : {&g.mouse->parents(), &g.mouse->children()})
      for (const PlacedArea& a : *areas) {
        ex.insert({a.box.x, int64_t{a.box.x} + a.box.w});
        ey.insert({a.box.y, int64_t{a.box.y} + a.box.h});
      }
    AddCrossings(xs, g.rect.x, g.rect.width, g.scale_x, ex);
    AddCrossings(ys, g.rect.y, g.rect.height, g.scale_y, ey);
  }
  std::erase_if(xs, [&](int x) { return x < 0 || x > width; });
  std::erase_if(ys, [&](int y) { return y < 0 || y > height; });
  const std::vector<int> cx(xs.begin(), xs.end()), cy(ys.begin(), ys.end());

  // Between crossings every gauge sees the same box edges, so one probe
  // per cell finds what the whole cell finds. Runs of equal cells in a row
  // become one area, and an area grows downwards while the next row has
  // the same run.
  using Key = std::tuple<int, const MouseRect*, uint32_t>;
  struct Open {
    HitArea area;
    Key key;
  };
  std::vector<Open> open, next;
  auto close = [&](const Open& o) { out.push_back(o.area); };
  for (size_t j = 0; j + 1 < cy.size(); ++j) {
    next.clear();
    for (size_t i = 0; i + 1 < cx.size();) {
      const auto [g, hit] = Find(*w, cx[i], cy[j]);
      const Key key{g, hit.child, hit.help_id};
      size_t end = i + 1;
      while (end + 1 < cx.size()) {
        const auto [g2, hit2] = Find(*w, cx[end], cy[j]);
        if (Key{g2, hit2.child, hit2.help_id} != key) break;
        ++end;
      }
      if (g >= 0) {
        HitArea a;
        a.rect = {cx[i], cy[j], cx[end] - cx[i], cy[j + 1] - cy[j]};
        a.gauge = g;
        a.cursor = hit.cursor;
        a.help_id = hit.help_id;
        if (hit.child != nullptr) {
          const auto& children = w->gauges[g].mouse->children();
          for (size_t c = 0; c < children.size(); ++c)
            if (children[c].rect == hit.child) a.child = static_cast<int>(c);
          a.mouse_flags = hit.child->mouse_flags;
          if (const auto button = w->gauges[g].window_buttons.find(a.child); button != w->gauges[g].window_buttons.end())
            a.windows = button->second;
        }
        next.push_back({a, key});
      }
      i = end;
    }
    // Continue the areas of the row above that this row repeats.
    for (Open& n : next) {
      auto above = std::find_if(open.begin(), open.end(), [&](const Open& o) {
        return o.key == n.key && o.area.rect.x == n.area.rect.x && o.area.rect.width == n.area.rect.width;
      });
      if (above == open.end()) continue;
      n.area.rect.y = above->area.rect.y;
      n.area.rect.height += above->area.rect.height;
      open.erase(above);
    }
    for (const Open& o : open) close(o);
    open.swap(next);
  }
  for (const Open& o : open) close(o);
  std::sort(out.begin(), out.end(), [](const HitArea& a, const HitArea& b) {
    return std::tie(a.rect.y, a.rect.x) < std::tie(b.rect.y, b.rect.x);
  });
  return out;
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
      // A closed window holds no pictures; it is drawn afresh when it opens.
      if (!now)
        for (auto& [eighths, canvas] : w->canvases) canvas->Release();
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
