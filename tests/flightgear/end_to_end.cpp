// The panel flying a real FlightGear, end to end: fgfs started headless by
// scripts/fly-flightgear.sh, the viewer linked to it, and nothing but clicks
// on the panel's zones (through the viewer's HTTP interface) to start the
// engine and tune the radio. FlightGear's own property server is read
// beside the link to check what arrived. Takes two to three minutes.
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/catalogue.h"

namespace {

using json = nlohmann::json;
using namespace std::chrono_literals;
const std::string kRoot = VANTOR_SOURCE_DIR;

bool Eventually(const std::function<bool()>& done, std::chrono::seconds wait, std::chrono::milliseconds every = 100ms) {
  const auto until = std::chrono::steady_clock::now() + wait;
  while (!done()) {
    if (std::chrono::steady_clock::now() > until) return false;
    std::this_thread::sleep_for(every);
  }
  return true;
}

int FreePort() {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr);
  socklen_t len = sizeof addr;
  getsockname(fd, reinterpret_cast<sockaddr*>(&addr), &len);
  close(fd);
  return ntohs(addr.sin_port);
}

// A program in a process group of its own, killed with everything it started.
class Child {
 public:
  Child(std::vector<std::string> argv, const std::string& log) {
    pid_ = fork();
    if (pid_ == 0) {
      setsid();
      FILE* out = std::fopen(log.c_str(), "w");
      if (out) {
        dup2(fileno(out), 1);
        dup2(fileno(out), 2);
      }
      std::vector<char*> args;
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      execvp(args[0], args.data());
      _exit(127);
    }
  }
  ~Child() { Kill(SIGTERM); }
  void Kill(int signal) {
    if (pid_ <= 0) return;
    kill(-pid_, signal);
    if (!Eventually([&] { return waitpid(pid_, nullptr, WNOHANG) != 0; }, 20s)) {
      kill(-pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
};

// FlightGear's property server, as a person at a terminal would use it.
class Properties {
 public:
  explicit Properties(int port) : port_(port) {}
  ~Properties() { Close(); }
  std::string Get(const std::string& property) {
    if (!Open()) return "";
    const std::string request = "get " + property + "\r\n";
    if (send(fd_, request.data(), request.size(), MSG_NOSIGNAL) < 0) return Close(), "";
    std::string line;
    char c = 0;
    while (recv(fd_, &c, 1, 0) == 1 && c != '\n') line += c;
    // A late answer would be taken for the next one: start afresh instead.
    if (c != '\n') return Close(), "";
    if (!line.empty() && line.back() == '\r') line.pop_back();
    return line;
  }
  double Number(const std::string& property) {
    const std::string text = Get(property);
    return text == "true" ? 1 : text.empty() || text == "false" ? 0 : std::atof(text.c_str());
  }
  void Set(const std::string& property, const std::string& value) {
    if (!Open()) return;
    const std::string request = "set " + property + " " + value + "\r\n";
    send(fd_, request.data(), request.size(), MSG_NOSIGNAL);
  }
  void Close() {
    if (fd_ >= 0) close(fd_);
    fd_ = -1;
  }

 private:
  bool Open() {
    if (fd_ >= 0) return true;
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    timeval timeout{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    addr.sin_port = htons(static_cast<uint16_t>(port_));
    if (connect(fd_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) return Close(), false;
    send(fd_, "data\r\n", 6, MSG_NOSIGNAL);
    return true;
  }
  int port_;
  int fd_ = -1;
};

class Viewer {
 public:
  explicit Viewer(int port) : http_("127.0.0.1", port) { http_.set_read_timeout(30, 0); }
  json Post(const std::string& path, const json& body) {
    auto res = http_.Post(path, body.dump(), "application/json");
    EXPECT_TRUE(res && res->status == 200) << path << " " << body.dump() << ": " << (res ? res->body : "no answer");
    return res && res->status == 200 ? json::parse(res->body) : json{};
  }
  json Get(const std::string& path) {
    auto res = http_.Get(path);
    return res && res->status == 200 ? json::parse(res->body) : json{};
  }
  json Click(uint32_t window, int x, int y, const std::string& action = "click") {
    return Post("/api/click", {{"window", window}, {"x", x}, {"y", y}, {"action", action}});
  }
  double Variable(const std::string& name) {
    const json state = Get("/api/state");
    for (const json& v : state["variables"])
      if (v["name"] == name) return v["value"];
    return NAN;
  }
  // The link's state as the page hears it: from the next `live` event.
  std::string LinkState() {
    std::string stream, state;
    http_.Get("/api/events", [&](const char* data, size_t length) {
      stream.append(data, length);
      const size_t event = stream.find("event: live\ndata: ");
      if (event == std::string::npos) return true;
      const size_t start = event + 18, end = stream.find('\n', start);
      if (end == std::string::npos) return true;
      state = json::parse(stream.substr(start, end - start)).value("link", "");
      return false;
    });
    return state;
  }

 private:
  httplib::Client http_;
};

// Every listening socket of the program names an address on this machine only.
std::vector<std::string> ListeningBeyondLoopback(const std::string& program, int* count) {
  std::vector<std::string> open;
  FILE* ss = popen("ss -ltnpH", "r");
  char line[1024];
  *count = 0;
  while (ss && std::fgets(line, sizeof line, ss)) {
    const std::string l = line;
    if (l.find("\"" + program + "\"") == std::string::npos) continue;
    ++*count;
    std::istringstream fields(l);
    std::string state, recv_q, send_q, local;
    fields >> state >> recv_q >> send_q >> local;
    if (!local.starts_with("127.0.0.1:") && !local.starts_with("[::1]:")) open.push_back(l);
  }
  if (ss) pclose(ss);
  return open;
}

uint32_t EventId(const char* name) {
  const vantor::KeyEventInfo* e = vantor::FindKeyEvent(name);
  return e ? e->id : 0;
}

struct Zone {
  int x = -1, y = -1, top = 0, bottom = 0;
};

// The middle of the first area of the window that sends the event, or of
// the gauge's `child`.
Zone FindZone(const json& hitmap, uint32_t event, const std::string& gauge = "", int child = -1) {
  for (const json& a : hitmap["areas"]) {
    const bool match = event != 0 ? a["event"] == event : a["gauge"] == gauge && a["child"] == child;
    if (match) {
      const int x = a["x"], y = a["y"], w = a["w"], h = a["h"];
      return {x + w / 2, y + h / 2, y, y + h};
    }
  }
  return {};
}

class FlightGearEndToEnd : public ::testing::Test {
 protected:
  void StartFlightGear() {
    flightgear_ = std::make_unique<Child>(
        std::vector<std::string>{"bash", kRoot + "/scripts/fly-flightgear.sh", "--fgfs-only", "--fg-port", std::to_string(fg_port_)},
        kRoot + "/build/flightgear/end-to-end-script.log");
    properties_.Close();
    // A cold start of the c172p: the flight model and the aircraft's own scripts.
    ASSERT_TRUE(Eventually([&] {
      return properties_.Get("/sim/signals/fdm-initialized") == "true" && properties_.Get("/nasal/c172p/loaded") == "true";
    }, 240s, 1s)) << "FlightGear did not get ready; see build/flightgear/fgfs.log";
    // The c172p's scripts reset its switches as it starts, then its primer 5 s
    // later, and its GPS stalls the simulator for seconds loading cities.
    std::this_thread::sleep_for(10s);
    int listening = 0;
    for (const std::string& open : ListeningBeyondLoopback("fgfs", &listening)) ADD_FAILURE() << "FlightGear listens beyond this machine: " << open;
    EXPECT_GE(listening, 1) << "ss shows no listening socket of fgfs";
  }

  const int fg_port_ = FreePort();
  Properties properties_{fg_port_};
  std::unique_ptr<Child> flightgear_;
};

TEST_F(FlightGearEndToEnd, ThePanelStartsTheEngineTunesTheRadioAndFollowsTheAircraft) {
  StartFlightGear();
  const int viewer_port = FreePort();
  Child viewer({VANTOR_PANEL_PROGRAM, "serve", "--port", std::to_string(viewer_port), "--state", "none", "--flightgear",
                std::to_string(fg_port_)},
               kRoot + "/build/flightgear/end-to-end-viewer.log");
  Viewer panel(viewer_port);
  ASSERT_TRUE(Eventually([&] { return panel.LinkState() == "connected"; }, 30s)) << "the link did not connect";

  const json main = panel.Get("/api/windows/0/hitmap");
  const Zone battery = FindZone(main, EventId("BATTERY_TOGGLE")), key_right = FindZone(main, EventId("KEY_SWITCH_RIGHT"));
  const Zone primer = FindZone(main, 0, "Engine primer", 0);
  ASSERT_GE(battery.x, 0);
  ASSERT_GE(key_right.x, 0);
  ASSERT_GE(primer.x, 0);

  // Battery on.
  panel.Click(0, battery.x, battery.y);
  ASSERT_TRUE(Eventually([&] { return properties_.Get("/controls/switches/master-bat") == "true"; }, 5s))
      << "the panel shows BATTERY_SWITCH " << panel.Variable("BATTERY_SWITCH");

  // The levers: a click tells which one it is; dragging sets it.
  double mixture = -1, throttle = -1;
  for (int child = 0; child < 3; ++child) {
    const Zone lever = FindZone(main, 0, "Controls", child);
    ASSERT_GE(lever.x, 0) << "no lever " << child;
    const json pressed = panel.Click(0, lever.x, lever.y);
    ASSERT_FALSE(pressed["key_events"].empty());
    const uint32_t event = pressed["key_events"][0]["event"];
    if (event == EventId("MIXTURE_LEVER_SET")) {
      panel.Click(0, lever.x, lever.top - 40, "drag");  // above its slot: fully forward
      EXPECT_TRUE(Eventually([&] { return (mixture = properties_.Number("/controls/engines/current-engine/mixture")) == 1; }, 5s)) << mixture;
    } else if (event == EventId("THROTTLE_LEVER_SET")) {
      // A quarter open: a cold c172p starts best there.
      for (int y = lever.bottom; y > lever.top - 40; --y) {
        const json moved = panel.Click(0, lever.x, y, "drag");
        if (moved["key_events"].empty() || moved["key_events"][0]["value"] >= 0.25 * 16383) break;
      }
      EXPECT_TRUE(Eventually([&] {
        throttle = properties_.Number("/controls/engines/current-engine/throttle");
        return throttle > 0.2 && throttle < 0.35;
      }, 5s)) << throttle;
    }
  }
  ASSERT_EQ(mixture, 1);

  // Three primer strokes (the plunger goes out and in: two clicks a stroke).
  for (int i = 0; i < 12 && properties_.Number("/controls/engines/engine/primer") < 3; ++i) {
    panel.Click(0, primer.x, primer.y);
    std::this_thread::sleep_for(100ms);
  }
  EXPECT_GE(properties_.Number("/controls/engines/engine/primer"), 3);

  // The key: three turns to BOTH, then held at START until the engine runs.
  for (int i = 0; i < 3; ++i) panel.Click(0, key_right.x, key_right.y);
  EXPECT_TRUE(Eventually([&] { return properties_.Get("/controls/switches/magnetos") == "3"; }, 5s));
  panel.Click(0, key_right.x, key_right.y);
  const bool started = Eventually([&] {
    panel.Click(0, key_right.x, key_right.y, "repeat");
    return properties_.Get("/engines/engine/running") == "true" && properties_.Number("/engines/engine/rpm") > 500;
  }, 20s);
  ASSERT_TRUE(started) << "rpm " << properties_.Number("/engines/engine/rpm");
  // Let go: the key springs back to BOTH, the starter stops, the engine runs on.
  EXPECT_TRUE(Eventually([&] { return properties_.Get("/controls/switches/starter") == "false"; }, 5s));
  std::this_thread::sleep_for(2s);
  EXPECT_EQ(properties_.Get("/engines/engine/running"), "true");
  EXPECT_GT(properties_.Number("/engines/engine/rpm"), 500);
  EXPECT_TRUE(Eventually([&] { return panel.Variable("ENGINE_RPM") > 500; }, 5s)) << panel.Variable("ENGINE_RPM");

  // COM 1 one channel up, on the radio stack.
  panel.Post("/api/window", {{"window", 10}, {"visible", true}});
  const Zone com1_up = FindZone(panel.Get("/api/windows/10/hitmap"), EventId("COM1_KHZ_UP"));
  ASSERT_GE(com1_up.x, 0);
  const double before = properties_.Number("/instrumentation/comm[0]/frequencies/selected-mhz");
  panel.Click(10, com1_up.x, com1_up.y);
  double after = before;
  EXPECT_TRUE(Eventually([&] {
    after = properties_.Number("/instrumentation/comm[0]/frequencies/selected-mhz");
    const double step = after - before;
    return std::abs(step - 0.025) < 0.003 || std::abs(step + 0.975) < 0.003;  // .975 wraps to .000
  }, 5s)) << before << " -> " << after;

  // Turned in FlightGear: the heading indicator behind the HSI follows.
  const double heading = std::fmod(properties_.Number("/orientation/heading-deg") + 90, 360);
  properties_.Set("/orientation/heading-deg", std::to_string(heading));
  EXPECT_TRUE(Eventually([&] {
    const double shown = panel.Variable("GYRO_HEADING");
    return std::abs(std::remainder(shown - heading, 360.0)) < 3;
  }, 10s)) << "GYRO_HEADING " << panel.Variable("GYRO_HEADING") << ", FlightGear " << heading;

  // FlightGear dies: the page says the link is lost, then found again.
  properties_.Close();
  flightgear_->Kill(SIGKILL);
  EXPECT_TRUE(Eventually([&] { return panel.LinkState() == "lost"; }, 15s)) << panel.LinkState();
  StartFlightGear();
  EXPECT_TRUE(Eventually([&] { return panel.LinkState() == "connected"; }, 30s)) << panel.LinkState();
}

}  // namespace
