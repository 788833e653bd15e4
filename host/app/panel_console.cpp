/*
 * Dispatches console commands by name to the panel's command readers and runners, and answers each
 * with a JSON object holding "ok" and that command's results. PanelBench holds at most one Panel:
 * "panel" replaces it, and the other commands reach it through Loaded(), which refuses when
 * nothing is loaded. A name the bench does not own yields nullopt, so the caller can pass it on to
 * other handlers.
 */
#include "app/panel_console.h"

#include <cmath>
#include <stdexcept>

#include "app/session.h"
#include "config/panel_config.h"
#include "panel/commands.h"
#include "panel/json_fields.h"

namespace vantor {
namespace {

using nlohmann::json;

// Every refusal is a std::runtime_error carrying the message, so the console can report the text
// as it stands.
[[noreturn]] void Refuse(const std::string& message) { throw std::runtime_error(message); }

}  // namespace

PanelBench::PanelBench() = default;
PanelBench::~PanelBench() = default;

Panel& PanelBench::Loaded() {
  // Commands other than "panel" call this first, so without a loaded panel they fail with this
  // message instead of touching a null pointer.
  if (!panel_) Refuse("no panel is loaded (send {\"panel\": null} first)");
  return *panel_;
}

std::optional<json> PanelBench::Run(const std::string& name, const json& arg) {
  if (name == "panel") {
    if (!arg.is_null() && !arg.is_string()) Refuse("\"panel\" must be a path or null");
    // Null becomes the empty path, which LoadPanelConfig here and OpenSession below both take as
    // the default panel.
    const std::string path = arg.is_null() ? "" : arg.get<std::string>();
    // A file that is no panel leaves the loaded one as it was: it is read
    // before the loaded panel goes.
    LoadPanelConfig(path.empty() ? DefaultPanelPath() : path);
    // Remembers where the loaded panel came from so it can be reopened if the new one fails; empty
    // when none is loaded, and then a failure leaves the bench with no panel.
    const std::string loaded = panel_ ? panel_->config().path : "";
    panel_.reset();  // the old panel's modules go before the new ones load
    try {
      // Empty modules means the default module folder, and "none" opens the panel without a
      // scenario.
      panel_ = OpenSession({path, "", "none"});
    } catch (const std::exception&) {
      // Its modules would not load: the bench goes back to the panel it had.
      if (!loaded.empty()) panel_ = OpenSession({loaded, "", "none"});
      // The original error is rethrown even after the old panel is restored; if reopening throws
      // as well, that error propagates instead and panel_ stays empty.
      throw;
    }
    json windows = json::array();
    for (const PanelWindow& w : panel_->windows()) windows.push_back(w.config->id);
    return json{{"ok", true}, {"windows", windows}};
  }
  if (name == "key_event") {
    RunKeyEvent(Loaded(), ReadKeyEvent(arg));
    return json{{"ok", true}};
  }
  if (name == "panel_click") {
    Panel& panel = Loaded();
    const MouseCommand command = ReadMouse(arg);
    const ClickReport r = RunMouse(panel, command);
    // A release answers only "ok"; the other actions also report what was hit, the gauge, whether
    // it acted and the key events it sent.
    if (command.action == MouseAction::Release) return json{{"ok", true}};
    json events = json::array();
    for (auto [event, value] : r.key_events) events.push_back({event, value});
    return json{{"ok", true}, {"hit", HitKindName(r.hit)}, {"gauge", r.pointer.gauge}, {"acted", r.acted}, {"key_events", events}};
  }
  if (name == "advance") {
    Panel& panel = Loaded();
    RunAdvance(panel, ReadAdvance(arg, "advance"));
    return json{{"ok", true}};
  }
  if (name == "get") {
    Panel& panel = Loaded();
    const VariableInfo& v = ReadVariable(arg, "get");
    const double value = panel.vars().Get(v.id);
    return json{{"ok", true},
                {"id", v.id},
                {"name", v.name},
                {"value", std::isfinite(value) ? json(value) : json(nullptr)},
                {"owner", SourceName(panel.Owner(v.id))}};
  }
  // This checks panel_ directly instead of calling Loaded(), so without a panel "set" is not
  // refused here and gets nullopt.
  if (name == "set" && panel_) {
    const Source owner = RunVariableSetting(*panel_, ReadVariableSetting(arg, "var"));
    return json{{"ok", true}, {"owner", SourceName(owner)}};
  }
  if (name == "failure") {
    Panel& panel = Loaded();
    RunFailureSetting(panel, ReadFailureSetting(arg));
    return json{{"ok", true}};
  }
  if (name == "lighting") {
    Panel& panel = Loaded();
    RunLighting(panel, ReadLighting(arg));
    return json{{"ok", true}, {"night", panel.night}, {"panel_lights", panel.panel_lights()}};
  }
  if (name == "window") {
    Panel& panel = Loaded();
    const WindowCommand command = ReadWindow(arg);
    RunWindow(panel, command);
    return json{{"ok", true}, {"visible", panel.Window(command.window)->visible}};
  }
  return std::nullopt;
}

}  // namespace vantor
