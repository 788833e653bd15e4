#include "viewer/saved_state.h"

#include <fcntl.h>
#include <sys/random.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <set>

#include "config/text_file.h"
#include "panel/json_fields.h"
#include "model/catalogue.h"
#include "viewer/state.h"

namespace vantor::viewer {

using nlohmann::json;
namespace fs = std::filesystem;

namespace {

constexpr std::string_view kFormat = "vantor-panel state";
// Every variable of the catalogue by name comes to a few tens of kilobytes.
constexpr size_t kMaxStateBytes = 4 << 20;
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
  // Files from before it was kept have none: nothing counts as set by hand.
  const auto hand = scenario.find("hand_changed");
  if (hand != scenario.end() && !hand->is_boolean()) throw StateError("\"hand_changed\" has the wrong type");
  const bool hand_changed = hand != scenario.end() && hand->get<bool>();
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
  // A hand start before the restart is one still: play asks as it did.
  if (hand_changed) panel.NoteHandChange();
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
            {"speed", panel.speed()},
            {"hand_changed", panel.hand_changed()}}},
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
  std::string text;
  try {
    text = ReadTextFile(path, kMaxStateBytes);
  } catch (const FileRefused& e) {
    if (e.missing) return std::nullopt;
    // A folder, a FIFO or a device was never a state file: nothing to set
    // aside, the path itself is the mistake.
    std::error_code ec;
    if (!fs::is_regular_file(path, ec)) throw std::runtime_error(path + " " + e.what() + ": give --state a file (or none)");
    throw StateError(e.what());
  }
  try {
    return json::parse(text);
  } catch (const json::exception& e) {
    // A syntax error, or a number beyond what a double holds (1e400).
    throw StateError(std::string("is not JSON: ") + e.what());
  }
}

StateLock::StateLock(const std::string& path) {
  // The lock is a name in the abstract socket namespace, made from the
  // file's full path: the system lets it go with the process however that
  // ends, and it leaves no file behind in the state's folder.
  std::error_code ec;
  const std::string full = fs::weakly_canonical(fs::absolute(path, ec), ec).string();
  uint64_t hash = 0xcbf29ce484222325;  // FNV-1a: the same name in every build
  for (unsigned char c : full) hash = (hash ^ c) * 0x100000001b3;
  char name[64];
  const int length = std::snprintf(name, sizeof name, "%cvantor-panel-state-%016llx", '\0',
                                   static_cast<unsigned long long>(hash));
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::memcpy(address.sun_path, name, size_t(length));
  fd_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd_ < 0) throw std::runtime_error(Errno("lock the state file", path));
  if (::bind(fd_, reinterpret_cast<sockaddr*>(&address), socklen_t(offsetof(sockaddr_un, sun_path) + length)) != 0) {
    const bool held = errno == EADDRINUSE;
    const std::string error = Errno("lock the state file", path);
    ::close(fd_);
    if (held)
      throw std::runtime_error("another vantor-panel keeps its state in " + path +
                               ": give this one a --state of its own (or none)");
    throw std::runtime_error(error);
  }
}

StateLock::~StateLock() { ::close(fd_); }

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

void WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode) {
  const fs::path target(path);
  const fs::path dir = target.has_parent_path() ? target.parent_path() : fs::path(".");
  std::error_code ec;
  fs::create_directories(dir, ec);
  if (ec) throw std::runtime_error("cannot make the folder " + dir.string() + ": " + ec.message());
  // In the same folder, so that the rename is one step on one file system;
  // a name of its own, made here and now, so that no other writer's file
  // and no link planted under a known name is ever written through.
  std::string temporary;
  int fd = -1;
  for (int attempt = 0; fd < 0 && attempt < 16; ++attempt) {
    uint64_t nonce = 0;
    if (getrandom(&nonce, sizeof nonce, 0) != sizeof nonce) nonce = uint64_t(std::time(nullptr)) ^ uint64_t(attempt);
    char suffix[48];
    std::snprintf(suffix, sizeof suffix, ".new-%d-%016llx", int(::getpid()), static_cast<unsigned long long>(nonce));
    temporary = path + suffix;
    fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode);
    if (fd < 0 && errno != EEXIST) break;
  }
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
