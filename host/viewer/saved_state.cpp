#include "viewer/saved_state.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "panel/json_fields.h"
#include "model/catalogue.h"
#include "viewer/state.h"

namespace vantor::viewer {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFormat = "vantor-panel state";
constexpr int kVersion = 1;

const json& Part(const json& state, std::string_view name, json::value_t type) {
  const json& v = Member(state, name);
  if (v.type() != type) throw StateError("\"" + std::string(name) + "\" has the wrong type");
  return v;
}

std::string Errno(const std::string& what, const std::string& path) {
  return "cannot " + what + " " + path + ": " + std::strerror(errno);
}

std::vector<std::string> Restore(Panel& panel, const json& state) {
  std::vector<std::string> left_out;
  if (!state.is_object() || !state.contains("format") || state["format"] != kFormat)
    throw StateError("not a state file of vantor-panel");
  if (!state.contains("version")) throw StateError("a state file without a version");
  if (state["version"] != kVersion)
    throw StateError("a state file of version " + Dump(state["version"]) + ", not " + std::to_string(kVersion));
  if (Part(state, "panel", json::value_t::string) != panel.config().path)
    throw StateError("saved for panel " + Dump(state["panel"]) + ", not " + panel.config().path);
  // Read everything before anything changes: a file that fails half way
  // leaves the panel as it started.
  std::set<uint32_t> open;
  for (const json& id : Part(state, "windows", json::value_t::array)) open.insert(IntegerOf<uint32_t>(id, "windows"));
  const json& lighting = Part(state, "lighting", json::value_t::object);
  const bool night = Part(lighting, "night", json::value_t::boolean).get<bool>();
  const bool lights = Part(lighting, "panel_lights", json::value_t::boolean).get<bool>();
  std::vector<uint32_t> failures;
  for (const json& k : Part(state, "failures", json::value_t::array)) {
    const uint32_t key = IntegerOf<uint32_t>(k, "failures");
    if (FindFailureKey(key) == nullptr || SetByPower(key)) left_out.push_back("failure key " + std::to_string(key));
    else failures.push_back(key);
  }
  const json& scenario = Part(state, "scenario", json::value_t::object);
  const std::string scenario_path = Part(scenario, "path", json::value_t::string);
  const double time = NumberIn(Member(scenario, "time"), "time", 0);
  const bool playing = Part(scenario, "playing", json::value_t::boolean).get<bool>();
  const double speed = NumberIn(Member(scenario, "speed"), "speed", kMinSpeed, kMaxSpeed);
  std::vector<std::pair<uint32_t, double>> values;
  for (const auto& [name, value] : Part(state, "variables", json::value_t::object).items()) {
    const double v = NumberIn(value, name);
    if (const VariableInfo* info = FindVariable(std::string_view(name))) values.emplace_back(info->id, v);
    else left_out.push_back("variable " + Dump(json(name)));
  }

  for (const PanelWindow& w : panel.windows()) {
    const uint32_t id = w.config->id;
    if (open.count(id) && !w.visible) panel.OpenPanelWindow(id);
    if (!open.count(id) && w.visible) panel.ClosePanelWindow(id);
  }
  for (uint32_t id : open)
    if (panel.Window(id) == nullptr) left_out.push_back("window " + std::to_string(id));
  panel.night = night;
  for (uint32_t key : failures) panel.failures().Set(key, true);
  const std::string current = panel.scenario() ? panel.scenario()->path() : "";
  if (scenario_path == current) {
    panel.SetSpeed(speed);
    panel.Seek(time);
    if (playing) panel.Play();
    else panel.Pause();
  } else {
    left_out.push_back("the place in scenario " + Dump(json(scenario_path)));
  }
  // The lighting entry is the panel lights wheel: after the scenario, which
  // may turn it, and before the variables, which hold it too and win.
  panel.SetPanelLights(lights);
  // After the scenario, which writes its own variables when it seeks:
  // what the person set last wins, as it did before the restart.
  for (auto [id, v] : values) panel.vars().Set(id, v);
  return left_out;
}

}  // namespace

json SavedState(Panel& panel) {
  json windows = json::array(), failures = json::array(), variables = json::object();
  for (const PanelWindow& w : panel.windows())
    if (w.visible) windows.push_back(w.config->id);
  for (uint32_t key : panel.failures().keys()) failures.push_back(key);
  // By name: ids are what gauges read, names what a person recognises in the file.
  for (const auto& [id, value] : panel.vars().values())
    if (const VariableInfo* v = FindVariable(id); v != nullptr && std::isfinite(value)) variables[v->name] = value;
  return {{"format", kFormat},
          {"version", kVersion},
          {"panel", panel.config().path},
          {"windows", windows},
          {"lighting", {{"night", panel.night}, {"panel_lights", panel.panel_lights()}}},
          {"failures", failures},
          {"scenario",
           {{"path", panel.scenario() ? panel.scenario()->path() : ""},
            {"time", panel.time()},
            {"playing", panel.playing()},
            {"speed", panel.speed()}}},
          {"variables", variables}};
}

std::vector<std::string> RestoreState(Panel& panel, const json& state) {
  try {
    return Restore(panel, state);
  } catch (const FieldError& e) {
    throw StateError(e.what());
  } catch (const json::exception& e) {
    throw StateError(e.what());
  }
}

std::string DefaultStatePath() {
  const char* state_home = std::getenv("XDG_STATE_HOME");
  const char* home = std::getenv("HOME");
  fs::path dir;
  if (state_home != nullptr && fs::path(state_home).is_absolute()) dir = state_home;
  else if (home != nullptr && *home != '\0') dir = fs::path(home) / ".local" / "state";
  else return "";
  return (dir / "vantor-panel" / "state.json").string();
}

std::optional<json> ReadStateFile(const std::string& path) {
  std::error_code ec;
  if (!fs::exists(path, ec)) return std::nullopt;
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  if (!in) throw StateError("cannot be read");
  try {
    return json::parse(text.str());
  } catch (const json::parse_error& e) {
    throw StateError(std::string("is not JSON: ") + e.what());
  }
}

std::string MoveAside(const std::string& path) {
  char stamp[32];
  const std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%S", &local);
  const std::string aside = path + ".bad-" + stamp;
  std::error_code ec;
  fs::rename(path, aside, ec);
  if (ec) throw std::runtime_error("cannot move " + path + " aside: " + ec.message());
  return aside;
}

void WriteFileAtomically(const std::string& path, const std::string& text) {
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot make the folder " + dir.string() + ": " + ec.message());
  // In the same folder, so that the rename is one step on one file system.
  const std::string temporary = path + ".new";
  const int fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) throw std::runtime_error(Errno("create", temporary));
  size_t written = 0;
  while (written < text.size()) {
    const ssize_t n = ::write(fd, text.data() + written, text.size() - written);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    written += size_t(n);
  }
  const bool synced = written == text.size() && ::fsync(fd) == 0;
  const std::string failure = synced ? "" : Errno("write", temporary);
  if (::close(fd) != 0 || !synced) {
    ::unlink(temporary.c_str());
    throw std::runtime_error(failure.empty() ? Errno("write", temporary) : failure);
  }
  if (::rename(temporary.c_str(), path.c_str()) != 0) {
    const std::string error = Errno("replace", path);
    ::unlink(temporary.c_str());
    throw std::runtime_error(error);
  }
  // The rename itself lives in the folder: without this a power cut may undo it.
  const int dir_fd = ::open(dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir_fd >= 0) {
    ::fsync(dir_fd);
    ::close(dir_fd);
  }
}

}  // namespace vantor::viewer
