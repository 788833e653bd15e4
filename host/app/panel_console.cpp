#include "app/panel_console.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "app/session.h"
#include "core/mouse.h"
#include "model/catalogue.h"
#include "panel/panel.h"
#include "aircraft/systems.h"
#include "inspect/json_fields.h"
#include "vocabulary.h"

namespace vantor {
namespace {

using nlohmann::json;

// Gauges are brought up to date at the viewer's frame rate; the models in
// between run at their own fixed step.
constexpr double kFrameSeconds = 1.0 / 30;
// A day of flight per command is far more than any bench needs, and keeps
// one command from running for hours.
constexpr double kMostSeconds = 86400;

[[noreturn]] void Refuse(const std::string& message) { throw std::runtime_error(message); }

// A variable by catalogue name or number, catalogued or not.
uint32_t Variable(const json& v) {
  if (v.is_string()) {
    try {
      return ResolveVariable(v.get<std::string>());
    } catch (const std::invalid_argument& e) {
      Refuse(e.what());
    }
  }
  if (v.is_number_unsigned() && v.get<uint64_t>() <= 0xFFFFFFFFu) return static_cast<uint32_t>(v.get<uint64_t>());
  Refuse("a variable is a catalogue name or a whole number from 0 to 4294967295");
}

uint32_t MouseFlags(const std::string& action) {
  if (action == "click") return mouseflags::kLeftSingle;
  if (action == "repeat") return mouseflags::kRepeat;
  if (action == "drag") return mouseflags::kDrag;
  Refuse("\"action\" must be \"click\", \"repeat\", \"drag\" or \"release\", not \"" + action + "\"");
}

}  // namespace

PanelBench::PanelBench() = default;
PanelBench::~PanelBench() = default;

Panel& PanelBench::Loaded() {
  if (!panel_) Refuse("no panel is loaded (send {\"panel\": null} first)");
  return *panel_;
}

std::optional<json> PanelBench::Run(const std::string& name, const json& arg) {
  if (name == "panel") {
    if (!arg.is_null() && !arg.is_string()) Refuse("\"panel\" must be a path or null");
    panel_.reset();  // the old panel's modules go before the new ones load
    panel_ = OpenSession({arg.is_null() ? "" : arg.get<std::string>(), "", "none"});
    json windows = json::array();
    for (const PanelWindow& w : panel_->windows()) windows.push_back(w.config->id);
    return json{{"ok", true}, {"windows", windows}};
  }
  if (name == "key_event") {
    const auto id = static_cast<uint32_t>(IntegerIn(Member(arg, "id"), "id", 0, 0xFFFFFFFF));
    const auto value = arg.contains("value") ? static_cast<uint32_t>(IntegerIn(Member(arg, "value"), "value", INT32_MIN, UINT32_MAX)) : 0u;
    if (!Loaded().avionics().KeyEvent(id, value)) Refuse("key event " + std::to_string(id) + " is not one this aircraft has");
    return json{{"ok", true}};
  }
  if (name == "panel_click") {
    Panel& panel = Loaded();
    const auto window = static_cast<uint32_t>(IntegerIn(Member(arg, "window"), "window", 0, 0xFFFFFFFF));
    const PanelWindow* w = panel.Window(window);
    if (w == nullptr) Refuse("the panel has no window " + std::to_string(window));
    const std::string action = arg.contains("action") ? TextOf(Member(arg, "action"), "action") : "click";
    if (action == "release") {
      panel.Release();
      return json{{"ok", true}};
    }
    const uint32_t flags = MouseFlags(action);
    const auto x = static_cast<int>(IntegerIn(Member(arg, "x"), "x", -(1 << 20), 1 << 20));
    const auto y = static_cast<int>(IntegerIn(Member(arg, "y"), "y", -(1 << 20), 1 << 20));
    const ClickReport r = panel.Click(window, x, y, flags);
    json events = json::array();
    for (auto [event, value] : r.key_events) events.push_back({event, value});
    return json{{"ok", true}, {"hit", HitKindName(r.hit)}, {"gauge", r.pointer.gauge}, {"acted", r.acted}, {"key_events", events}};
  }
  if (name == "advance") {
    Panel& panel = Loaded();
    const double seconds = NumberIn(arg, "advance");
    if (seconds <= 0 || seconds > kMostSeconds) Refuse("\"advance\" must be above 0 and at most 86400 seconds");
    for (double left = seconds; left > 0; left -= kFrameSeconds) {
      panel.Advance(std::min(left, kFrameSeconds));
      panel.Update();
    }
    return json{{"ok", true}};
  }
  if (name == "get") {
    Panel& panel = Loaded();
    const uint32_t id = Variable(arg);
    const VariableInfo* info = FindVariable(id);
    const double value = panel.vars().Get(id);
    return json{{"ok", true},
                {"id", id},
                {"name", info ? json(info->name) : json(nullptr)},
                {"value", std::isfinite(value) ? json(value) : json(nullptr)}};
  }
  if (name == "set" && panel_) {
    const uint32_t id = Variable(Member(arg, "var"));
    panel_->vars().Set(id, NumberIn(Member(arg, "value"), "value"));
    return json{{"ok", true}};
  }
  if (name == "failure") {
    Panel& panel = Loaded();
    const auto key = static_cast<uint32_t>(IntegerIn(Member(arg, "key"), "key", 0, 0xFFFFFFFF));
    const json& failed = Member(arg, "failed");
    if (!failed.is_boolean()) Refuse("\"failed\" must be true or false");
    if (FindFailureKey(key) == nullptr) Refuse("unknown failure key " + std::to_string(key));
    if (std::ranges::count(AircraftSystems::PowerFailureKeys(), key) != 0) Refuse("failure key " + std::to_string(key) + " follows the avionics bus");
    panel.failures().Set(key, failed.get<bool>());
    return json{{"ok", true}};
  }
  return std::nullopt;
}

}  // namespace vantor
