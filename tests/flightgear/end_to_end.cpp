// The panel flying a real FlightGear, end to end: fgfs started headless by
// scripts/fly-flightgear.sh, the viewer linked to it, and nothing but clicks
// on the panel's zones (through the viewer's HTTP interface) to start the
// engine and tune the radio on the ground, and to tune the radios and fly
// the autopilot on an approach. FlightGear's own property server is read
// beside the link to check what arrived. Takes four to five minutes.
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
#include <iomanip>
#include <map>
#include <iostream>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "flightgear/mapping.h"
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
  // A knob held: `count` turns in one go.
  json Turn(uint32_t window, int x, int y, int count) {
    return Post("/api/click", {{"window", window}, {"x", x}, {"y", y}, {"action", "repeat"}, {"count", count}});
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
  // Parked unless `where` says otherwise (--approach ICAO RUNWAY).
  void StartFlightGear(std::vector<std::string> where = {}) {
    // 30 frames a second leave the panel and the test room on two cores.
    std::vector<std::string> command{"bash", kRoot + "/scripts/fly-flightgear.sh", "--fgfs-only", "--fg-port", std::to_string(fg_port_),
                                     "--fps", "30"};
    command.insert(command.end(), where.begin(), where.end());
    flightgear_ = std::make_unique<Child>(command, kRoot + "/build/flightgear/end-to-end-script.log");
    properties_.Close();
    // A cold start of the c172p: the flight model and the aircraft's own scripts.
    ASSERT_TRUE(Eventually([&] {
      return properties_.Get("/sim/signals/fdm-initialized") == "true" && properties_.Get("/nasal/c172p/loaded") == "true";
    }, 240s, 1s)) << "FlightGear did not get ready; see build/flightgear/fgfs.log";
    if (where.empty()) {
      // The c172p's scripts reset its switches as it starts, then its primer 5 s
      // later, and its GPS stalls the simulator for seconds loading cities.
      std::this_thread::sleep_for(10s);
    } else {
      // In the air its state manager sets the throttle and flaps 5 s after the start.
      ASSERT_TRUE(Eventually([&] { return properties_.Number("/controls/engines/current-engine/throttle") > 0.75; }, 30s))
          << "the c172p's state manager never set the throttle for the approach";
    }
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
  // One row read from a path FlightGear does not have: reported, not replaced.
  const std::string nowhere = "/controls/flight/elevator-trim-nowhere", log = kRoot + "/build/flightgear/end-to-end-viewer.log";
  Child viewer({VANTOR_PANEL_PROGRAM, "serve", "--port", std::to_string(viewer_port), "--state", "none", "--flightgear",
                std::to_string(fg_port_), "--flightgear-property", "ELEVATOR_TRIM=" + nowhere},
               log);
  Viewer panel(viewer_port);
  ASSERT_TRUE(Eventually([&] { return panel.LinkState() == "connected"; }, 30s)) << "the link did not connect";
  // The heading bug is listed until the panel's value has made it.
  json link;
  EXPECT_TRUE(Eventually([&] {
    link = panel.Get("/api/state")["link"];
    return link["not_answered"].dump().find("heading-bug-deg") == std::string::npos;
  }, 5s)) << "the panel's heading bug did not make FlightGear's: " << link["not_answered"].dump();
  // Besides it, on the ground only the KAP 140 is silent: it has no power yet.
  bool reported = false;
  for (const json& row : link["not_answered"]) {
    reported |= row == json{{"variable", "ELEVATOR_TRIM"}, {"properties", {nowhere}}};
    EXPECT_TRUE(row["variable"] == "ELEVATOR_TRIM" || row["properties"][0].get<std::string>().starts_with("/autopilot/KAP140/"))
        << row.dump();
  }
  EXPECT_TRUE(reported) << link["not_answered"].dump();
  EXPECT_GT(link["fed"].size(), 60u) << link.dump();
  const auto told = [&] {
    std::ifstream in(log);
    std::stringstream text;
    text << in.rdbuf();
    size_t count = 0;
    for (size_t at = text.str().find(nowhere); at != std::string::npos; at = text.str().find(nowhere, at + 1)) ++count;
    return count;
  };
  EXPECT_TRUE(Eventually([&] { return told() == 1; }, 5s)) << "the log names " << nowhere << " " << told() << " times";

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
  EXPECT_EQ(told(), 1u) << "the unanswered row is told again on reconnecting";
}

// ---------------------------------------------------------------------------
// In the air: KSFO's ILS to runway 28R, 8 NM out at 2500 ft.

// The ILS of runway 28R (IGWQ, with its DME) and the San Francisco VOR-DME,
// as FlightGear 2020.3's navaid data holds them; the localizer's course is
// 297.9° true, 284° on the c172p's heading indicator.
constexpr double kLocalizerMhz = 111.70, kSfoVorMhz = 115.80;
constexpr int kLocalizerCourse = 284;

using Texts = std::vector<std::string>;

double Value(const std::string& text) {
  if (text == "true") return 1;
  if (text == "false") return 0;
  return std::atof(text.c_str());
}

// One gauge compared with FlightGear's own instrument: what the panel must
// show, computed here from FlightGear's properties in the panel's units,
// and how far apart the two may be (the conversion's rounding; a value
// that moves between the two readings is bracketed by reading FlightGear
// before and after the panel).
struct Comparison {
  std::string variable;
  std::vector<std::string> properties;
  std::function<double(const Texts&)> expected;
  double tolerance = 1e-6;
  bool angle = false;  // compared round the circle
  bool bcd = false;    // printed as its digits
};

Comparison Scaled(std::string var, std::string property, double factor, double offset, double tolerance) {
  return {std::move(var), {std::move(property)}, [=](const Texts& t) { return Value(t[0]) * factor + offset; }, tolerance};
}
Comparison Flag(std::string var, std::string property) {
  return {std::move(var), {std::move(property)}, [](const Texts& t) { return Value(t[0]) != 0 ? 1.0 : 0.0; }};
}
Comparison Angle(std::string var, std::string property, double tolerance) {
  return {std::move(var), {std::move(property)}, [](const Texts& t) { return Value(t[0]); }, tolerance, true};
}
// A radio's frequency: the panel's BCD digits are the MHz without the leading 1.
Comparison Frequency(std::string var, std::string property) {
  return {std::move(var), {std::move(property)},
          [](const Texts& t) {
            const int hundredths = static_cast<int>(std::floor(Value(t[0]) * 100 + 1e-3)) - 10000;
            return static_cast<double>((hundredths / 1000) << 12 | (hundredths / 100 % 10) << 8 | (hundredths / 10 % 10) << 4 | hundredths % 10);
          },
          1e-6, false, true};
}
Comparison Digits(std::string var, std::string property) {
  return {std::move(var), {std::move(property)}, [](const Texts& t) {
            const int n = static_cast<int>(std::lround(Value(t[0])));
            return static_cast<double>((n / 1000) << 12 | (n / 100 % 10) << 8 | (n / 10 % 10) << 4 | n % 10);
          },
          1e-6, false, true};
}
// The c172p's one DME feeds the panel's DME 1 or 2 by the NAV receiver it listens to.
Comparison Dme(std::string var, std::string property, const std::string& nav, double none, double tolerance) {
  return {std::move(var),
          {std::move(property), "/instrumentation/dme/in-range", "/instrumentation/dme/frequencies/source"},
          [=](const Texts& t) { return Value(t[1]) != 0 && t[2].find(nav) != std::string::npos ? Value(t[0]) : none; },
          tolerance};
}
Comparison ToFrom(std::string var, const std::string& nav) {
  return {std::move(var), {nav + "/to-flag", nav + "/from-flag", nav + "/in-range"}, [](const Texts& t) {
            return Value(t[2]) == 0 ? 0.0 : Value(t[0]) != 0 ? 1.0 : Value(t[1]) != 0 ? 2.0 : 0.0;
          }};
}

// The main panel, the radio stack, the autopilot, the ADF and the transponder.
constexpr uint32_t kWindows[] = {0, 10, 20, 75, 125};

const std::string kNav1 = "/instrumentation/nav[0]", kNav2 = "/instrumentation/nav[1]", kLocks = "/autopilot/KAP140/locks/";

// Every row of the mapping that the c172p answers, against its instrument.
std::vector<Comparison> Comparisons() {
  constexpr double kInHg = 70.7262, kPsi = 144, kRankine = 459.67;
  return {
      Flag("PANEL_LIGHTS", "/controls/lighting/instruments-norm"),
      Flag("STROBE_LIGHTS", "/controls/lighting/strobe"),
      Flag("PITOT_HEAT", "/controls/anti-ice/pitot-heat"),
      Flag("LANDING_LIGHTS", "/controls/lighting/landing-lights"),
      Digits("ADF_FREQUENCY", "/instrumentation/adf/frequencies/selected-khz"),
      Frequency("COM1_ACTIVE_FREQUENCY", "/instrumentation/comm[0]/frequencies/selected-mhz"),
      Frequency("NAV1_ACTIVE_FREQUENCY", kNav1 + "/frequencies/selected-mhz"),
      Frequency("NAV2_ACTIVE_FREQUENCY", kNav2 + "/frequencies/selected-mhz"),
      // 90 kt is 0.025 NM a second: a tenth of a mile covers the readings' spread.
      Dme("DME1_DISTANCE", "/instrumentation/dme/indicated-distance-nm", "nav[0]", -1, 0.1),
      Dme("DME1_SPEED", "/instrumentation/dme/indicated-ground-speed-kt", "nav[0]", 0, 3),
      Dme("DME2_DISTANCE", "/instrumentation/dme/indicated-distance-nm", "nav[1]", -1, 0.1),
      Dme("DME2_SPEED", "/instrumentation/dme/indicated-ground-speed-kt", "nav[1]", 0, 3),
      {"TRANSPONDER_CODE", {"/instrumentation/transponder/id-code"}, [](const Texts& t) {
         const std::string code = t[0];  // four octal digits
         double bcd = 0;
         for (char c : code) bcd = bcd * 16 + (c - '0');
         return bcd;
       },
       1e-6, false, true},
      Scaled("NAV1_CDI_DEVIATION", kNav1 + "/heading-needle-deflection-norm", 127, 0, 6),
      ToFrom("NAV1_TO_FROM", kNav1),
      Angle("NAV1_OBS", kNav1 + "/radials/selected-deg", 0.01),
      Scaled("NAV2_CDI_DEVIATION", kNav2 + "/heading-needle-deflection-norm", 127, 0, 6),
      ToFrom("NAV2_TO_FROM", kNav2),
      Angle("NAV2_OBS", kNav2 + "/radials/selected-deg", 0.01),
      Angle("MAGNETIC_COMPASS_HEADING", "/instrumentation/magnetic-compass/indicated-heading-deg", 3),
      Angle("GYRO_HEADING", "/instrumentation/heading-indicator/indicated-heading-deg", 2),
      Flag("AUTOPILOT_MASTER", kLocks + "roll-axis"),
      Flag("AUTOPILOT_NAV_HOLD", kLocks + "nav-hold"),
      {"AUTOPILOT_HEADING_HOLD", {kLocks + "hdg-hold", kLocks + "nav-hold", kLocks + "apr-hold", kLocks + "rev-hold"}, [](const Texts& t) {
         return Value(t[0]) != 0 && Value(t[1]) == 0 && Value(t[2]) == 0 && Value(t[3]) == 0 ? 1.0 : 0.0;
       }},
      Angle("AUTOPILOT_HEADING_BUG", "/autopilot/settings/heading-bug-deg", 0.01),
      Flag("AUTOPILOT_ALTITUDE_HOLD", kLocks + "alt-hold"),
      Scaled("AUTOPILOT_SELECTED_ALTITUDE", "/autopilot/KAP140/settings/target-alt-ft", 1, 0, 0.5),
      Flag("AUTOPILOT_APPROACH_HOLD", kLocks + "apr-hold"),
      Flag("AUTOPILOT_BACK_COURSE_HOLD", kLocks + "rev-hold"),
      Scaled("THROTTLE_LEVER", "/controls/engines/current-engine/throttle", 16383, 0, 1),
      Scaled("MIXTURE_LEVER", "/controls/engines/current-engine/mixture", 16383, 0, 1),
      {"KEY_SWITCH", {"/controls/switches/magnetos", "/controls/switches/starter"}, [](const Texts& t) {
         return Value(t[1]) != 0 ? 4.0 : Value(t[0]);
       }},
      {"FUEL_SELECTOR", {"/consumables/fuel/tank[0]/selected", "/consumables/fuel/tank[1]/selected"}, [](const Texts& t) {
         return Value(t[0]) != 0 && Value(t[1]) != 0 ? 1.0 : Value(t[0]) != 0 ? 0.0 : 3.0;
       }},
      Scaled("FLAPS_POSITION", "/surface-positions/flap-pos-norm", 16383, 0, 20),
      Scaled("OUTSIDE_AIR_TEMPERATURE", "/environment/temperature-degc", 1.0 / 256, 0, 0.01 / 256),
      {"MARKER_BEACON", {"/instrumentation/marker-beacon/outer", "/instrumentation/marker-beacon/middle", "/instrumentation/marker-beacon/inner"},
       [](const Texts& t) { return Value(t[2]) != 0 ? 3.0 : Value(t[1]) != 0 ? 2.0 : Value(t[0]) != 0 ? 1.0 : 0.0; }},
      Flag("ENGINE_COMBUSTION", "/engines/engine/running"),
      Flag("ALTERNATOR_SWITCH", "/controls/switches/master-alt"),
      Flag("BATTERY_SWITCH", "/controls/switches/master-bat"),
      Flag("CARB_HEAT", "/controls/anti-ice/engine/carb-heat"),
      Flag("BEACON_LIGHTS", "/controls/lighting/beacon"),
      {"LOW_VACUUM_WARNING", {"/systems/vacuum/suction-inhg"}, [](const Texts& t) { return Value(t[0]) < 3 ? 1.0 : 0.0; }},
      {"LOW_OIL_PRESSURE_WARNING", {"/engines/engine/oil-pressure-psi"}, [](const Texts& t) { return Value(t[0]) < 20 ? 1.0 : 0.0; }},
      {"LOW_VOLTAGE_WARNING", {"/systems/electrical/volts"}, [](const Texts& t) { return Value(t[0]) < 25 ? 1.0 : 0.0; }},
      Scaled("ENGINE_RPM", "/engines/engine/rpm", 1, 0, 15),
      Scaled("MANIFOLD_PRESSURE", "/engines/engine/mp-osi", kInHg, 0, 0.2 * kInHg),
      Scaled("EXHAUST_GAS_TEMPERATURE", "/engines/engine/egt-degf", 1, kRankine, 5),
      Scaled("OIL_TEMPERATURE", "/engines/engine/oil-temperature-degf", 1, kRankine, 1),
      Scaled("OIL_PRESSURE", "/engines/engine/oil-pressure-psi", kPsi, 0, 0.5 * kPsi),
      Flag("NAV_LIGHTS", "/controls/lighting/nav-lights"),
      Flag("AVIONICS_MASTER", "/controls/switches/master-avionics"),
      Scaled("AMMETER", "/systems/electrical/amps", 1, 0, 1),
      Scaled("ELEVATOR_TRIM", "/controls/flight/elevator-trim", 0.40, 0, 0.01),
      Scaled("HSI_GLIDESLOPE_DEVIATION", kNav1 + "/gs-needle-deflection-norm", 1, 0, 0.05),
      Scaled("HSI_GLIDESLOPE_FLAG", kNav1 + "/gs-in-range", -1, 0, 0),
      Scaled("HSI_GLIDESLOPE_VALID", kNav1 + "/gs-in-range", 1, 0, 0),
      Angle("HSI_COURSE", kNav1 + "/radials/selected-deg", 0.01),
      Angle("HSI_HEADING_BUG", "/autopilot/settings/heading-bug-deg", 0.01),
      Frequency("COM2_ACTIVE_FREQUENCY", "/instrumentation/comm[1]/frequencies/selected-mhz"),
      Flag("AUDIO_COM1", "/instrumentation/kma20/com1"),
      Flag("AUDIO_COM2", "/instrumentation/kma20/com2"),
      Flag("AUDIO_NAV1", "/instrumentation/kma20/nav1"),
      Flag("AUDIO_NAV2", "/instrumentation/kma20/nav2"),
      Flag("AUDIO_DME", "/instrumentation/kma20/dme"),
      Flag("AUDIO_ADF", "/instrumentation/kma20/adf"),
      Flag("AUDIO_MARKER", "/instrumentation/kma20/mkr"),
      Scaled("ENGINE_PRIMER_STROKES", "/controls/engines/engine/primer", 1, 0, 0),
      Scaled("FUEL_LEFT_TANK", "/consumables/fuel/tank[0]/level-gal_us", 1, 0, 0.01),
      Scaled("FUEL_RIGHT_TANK", "/consumables/fuel/tank[1]/level-gal_us", 1, 0, 0.01),
      Scaled("BATTERY_CHARGE", "/systems/electrical/battery-charge-percent", 1, 0, 0.01),
      Scaled("BUS_VOLTAGE", "/systems/electrical/volts", 0.5, 0, 0.3),
      Scaled("VACUUM_SUCTION", "/systems/vacuum/suction-inhg", 1, 0, 0.05),
      Scaled("FUEL_FLOW", "/engines/engine/fuel-flow-gph", 1, 0, 0.3),
      Scaled("PRESSURE_ALTITUDE", "/instrumentation/altimeter/pressure-alt-ft", 1, 0, 1),
  };
}

// A row added to the mapping is flown too: the table above names every one.
TEST(FlightGearComparisons, NameEveryRowOfTheMapping) {
  std::set<std::string> compared;
  for (const Comparison& c : Comparisons()) compared.insert(c.variable);
  for (const vantor::flightgear::PropertyRow& row : vantor::flightgear::PropertyTable()) {
    const vantor::VariableInfo* info = vantor::FindVariable(row.var);
    ASSERT_NE(info, nullptr) << "mapping row for unknown variable " << row.var;
    EXPECT_TRUE(compared.contains(std::string(info->name))) << info->name << " (" << row.properties[0] << ") is never compared";
  }
}

double Distance(double a, double b, bool angle) { return angle ? std::abs(std::remainder(a - b, 360.0)) : std::abs(a - b); }

class ApproachTest : public FlightGearEndToEnd {
 protected:
  // Every variable's value, at one moment.
  std::map<std::string, double> PanelValues() {
    std::map<std::string, double> values;
    const json state = panel_->Get("/api/state");
    for (const json& v : state["variables"])
      values[v["name"].get<std::string>()] = v["value"].is_number() ? v["value"].get<double>() : NAN;
    return values;
  }
  Texts Read(const std::vector<std::string>& properties) {
    Texts texts;
    for (const std::string& p : properties) texts.push_back(properties_.Get(p));
    return texts;
  }

  // Compares every row; prints the table (panel, FlightGear) and fails each
  // row outside its tolerance. Returns how many rows were compared.
  size_t CompareAll(const std::string& moment) {
    const std::vector<Comparison> rows = Comparisons();
    std::vector<Texts> before, after;
    for (const Comparison& c : rows) before.push_back(Read(c.properties));
    const auto panel = PanelValues();
    for (const Comparison& c : rows) after.push_back(Read(c.properties));
    std::cout << "\n" << moment << "\n| variable | panel | FlightGear | tolerance |\n|---|---|---|---|\n";
    for (size_t i = 0; i < rows.size(); ++i) {
      const Comparison& c = rows[i];
      const auto shown = panel.find(c.variable);
      if (shown == panel.end()) {
        ADD_FAILURE() << "the panel has no variable " << c.variable;
        continue;
      }
      const double a = c.expected(before[i]), b = c.expected(after[i]);
      const double off = std::min(Distance(shown->second, a, c.angle), Distance(shown->second, b, c.angle));
      // Between the two readings (round the shorter arc for an angle), a
      // value that moved may stand anywhere.
      const bool between = Distance(a, shown->second, c.angle) + Distance(shown->second, b, c.angle) <= Distance(a, b, c.angle) + 1e-9;
      const auto text = [&](double v) {
        std::ostringstream out;
        if (c.bcd) out << "0x" << std::hex << static_cast<uint32_t>(v);
        else out << std::setprecision(6) << v;
        return out.str();
      };
      std::cout << "| " << c.variable << " | " << text(shown->second) << " | " << text(a) << (a != b ? " … " + text(b) : "")
                << " | " << c.tolerance << " |\n";
      EXPECT_TRUE(between || off <= c.tolerance)
          << moment << ": " << c.variable << " shows " << shown->second << ", FlightGear " << a << " then " << b
          << " (" << before[i][0] << ")";
    }
    std::cout << std::flush;
    return rows.size();
  }

  // Clicks the zone of `event` until FlightGear's property reads `done`, at
  // most `most` clicks.
  bool ClickUntil(const char* event, const std::function<bool()>& done, int most = 40, int turns = 1) {
    const auto [window, zone] = Find(event);
    if (zone.x < 0) {
      ADD_FAILURE() << "no zone sends " << event;
      return false;
    }
    for (int i = 0; i < most && !done(); ++i) {
      if (turns > 1) panel_->Turn(window, zone.x, zone.y, turns);
      else panel_->Click(window, zone.x, zone.y);
      Eventually([&] { return done(); }, 1s, 20ms);  // the write's round trip
    }
    return done();
  }
  // The first window whose zone sends the event.
  std::pair<uint32_t, Zone> Find(const char* event) {
    for (uint32_t window : kWindows) {
      const Zone zone = FindZone(panel_->Get("/api/windows/" + std::to_string(window) + "/hitmap"), EventId(event));
      if (zone.x >= 0) return {window, zone};
    }
    return {0, {}};
  }
  void Press(const char* event) {
    const auto [window, zone] = Find(event);
    ASSERT_GE(zone.x, 0) << "no zone sends " << event;
    panel_->Click(window, zone.x, zone.y);
  }
  // A frequency knob pair stepped to the MHz and the 50 kHz.
  void Tune(const char* radio, const std::string& property, double mhz) {
    auto reads = [&] { return std::abs(properties_.Number(property) - mhz) < 0.003; };
    const std::string up = std::string(radio) + "_MHZ_UP", down = std::string(radio) + "_MHZ_DOWN", khz = std::string(radio) + "_KHZ_UP";
    const int whole = static_cast<int>(mhz);
    EXPECT_TRUE(ClickUntil(properties_.Number(property) < whole ? up.c_str() : down.c_str(),
                           [&] { return static_cast<int>(properties_.Number(property) + 1e-6) == whole; }, 12))
        << radio << " MHz: " << properties_.Get(property);
    EXPECT_TRUE(ClickUntil(khz.c_str(), reads, 21)) << radio << " at " << properties_.Get(property) << ", wanted " << mhz;
  }
  // A 1° knob (heading bug, OBS) turned the short way to `degrees`.
  void TurnTo(const char* up, const char* down, const std::string& property, int degrees) {
    auto off = [&] { return std::remainder(degrees - properties_.Number(property), 360.0); };
    for (int i = 0; i < 30 && std::abs(off()) > 0.5; ++i) {
      const int step = static_cast<int>(std::min(std::abs(std::lround(off())), 20L));
      const auto [window, zone] = Find(off() > 0 ? up : down);
      ASSERT_GE(zone.x, 0) << "no zone sends " << up;
      const double was = properties_.Number(property);
      panel_->Turn(window, zone.x, zone.y, step);
      Eventually([&] { return properties_.Number(property) != was; }, 1s, 20ms);
    }
    EXPECT_LT(std::abs(off()), 0.5) << property << " at " << properties_.Get(property) << ", wanted " << degrees;
  }

  std::unique_ptr<Viewer> panel_;
};

TEST_F(ApproachTest, PanelClicksTuneAndFlyTheApproachAndEveryFedGaugeAgreesWithFlightGear) {
  StartFlightGear({"--approach", "KSFO", "28R"});
  const int viewer_port = FreePort();
  Child viewer({VANTOR_PANEL_PROGRAM, "serve", "--port", std::to_string(viewer_port), "--state", "none", "--flightgear",
                std::to_string(fg_port_)},
               kRoot + "/build/flightgear/approach-viewer.log");
  panel_ = std::make_unique<Viewer>(viewer_port);
  ASSERT_TRUE(Eventually([&] { return panel_->LinkState() == "connected"; }, 30s)) << "the link did not connect";
  for (uint32_t window : kWindows) panel_->Post("/api/window", {{"window", window}, {"visible", true}});

  // Left alone the c172p spirals: the autopilot first, from the panel. AP
  // alone holds the wings level; ALT then holds the altitude of the moment.
  Press("AP_MASTER");
  ASSERT_TRUE(Eventually([&] { return properties_.Get(kLocks + "roll-axis") == "true"; }, 5s)) << "AP did not engage the KAP 140";
  Press("AP_ALT_HOLD");
  ASSERT_TRUE(Eventually([&] { return properties_.Get(kLocks + "alt-hold") == "true"; }, 5s)) << "ALT did not engage";
  const double held = properties_.Number("/instrumentation/altimeter/indicated-altitude-ft");
  EXPECT_TRUE(Eventually([&] { return panel_->Variable("AUTOPILOT_ALTITUDE_HOLD") == 1 && panel_->Variable("AUTOPILOT_MASTER") == 1; }, 5s));

  // The heading bug did not exist in FlightGear: the panel's made it.
  EXPECT_FALSE(properties_.Get("/autopilot/settings/heading-bug-deg").empty());
  EXPECT_EQ(panel_->Get("/api/state")["link"]["not_answered"], json::array()) << "rows FlightGear does not answer";

  // The radios, by their knobs: NAV 1 on the ILS, NAV 2 on the VOR, the
  // courses, the ADF and the transponder's code.
  Tune("NAV1", kNav1 + "/frequencies/selected-mhz", kLocalizerMhz);
  Tune("NAV2", kNav2 + "/frequencies/selected-mhz", kSfoVorMhz);
  TurnTo("NAV1_OBS_UP", "NAV1_OBS_DOWN", kNav1 + "/radials/selected-deg", kLocalizerCourse);
  TurnTo("NAV2_OBS_UP", "NAV2_OBS_DOWN", kNav2 + "/radials/selected-deg", 110);
  // The tens digit wraps round without a carry: ten clicks reach any.
  EXPECT_TRUE(ClickUntil("ADF_TENS_UP", [&] { return std::lround(properties_.Number("/instrumentation/adf/frequencies/selected-khz")) / 10 % 10 == 7; }, 10))
      << properties_.Get("/instrumentation/adf/frequencies/selected-khz");
  const struct {
    const char* event;
    size_t digit;
    char wanted;
  } squawk[] = {{"TRANSPONDER_THOUSANDS_UP", 0, '4'}, {"TRANSPONDER_HUNDREDS_UP", 1, '6'}, {"TRANSPONDER_TENS_UP", 2, '1'},
                {"TRANSPONDER_UNITS_UP", 3, '5'}};
  for (const auto& d : squawk)
    EXPECT_TRUE(ClickUntil(d.event, [&] {
      std::string code = properties_.Get("/instrumentation/transponder/id-code");
      code.insert(0, code.size() < 4 ? 4 - code.size() : 0, '0');
      return code.size() == 4 && code[d.digit] == d.wanted;
    }, 9)) << d.event << ": " << properties_.Get("/instrumentation/transponder/id-code");
  EXPECT_TRUE(Eventually([&] { return properties_.Get(kNav1 + "/in-range") == "true" && properties_.Get(kNav1 + "/gs-in-range") == "true"; }, 10s))
      << "the localizer and glideslope are not received";
  EXPECT_TRUE(Eventually([&] { return properties_.Get(kNav2 + "/in-range") == "true"; }, 10s)) << "the VOR is not received";
  EXPECT_TRUE(Eventually([&] { return properties_.Get("/instrumentation/dme/in-range") == "true"; }, 10s)) << "no DME";

  // In FlightGear's hands the transponder's code comes back to the panel.
  properties_.Set("/instrumentation/transponder/id-code", "7001");
  EXPECT_TRUE(Eventually([&] { return panel_->Variable("TRANSPONDER_CODE") == 0x7001; }, 5s)) << panel_->Variable("TRANSPONDER_CODE");
  size_t compared = CompareAll("On the localizer, level, NAV 1 on the ILS, NAV 2 on SFO, DME on NAV 1");

  // HDG and ALT: a turn of 30° to the bug, the altitude held.
  const int heading = static_cast<int>(std::lround(properties_.Number("/instrumentation/heading-indicator/indicated-heading-deg")));
  const int bug = (heading + 30) % 360;
  TurnTo("HEADING_BUG_UP", "HEADING_BUG_DOWN", "/autopilot/settings/heading-bug-deg", bug);
  Press("AP_HDG_HOLD");
  ASSERT_TRUE(Eventually([&] { return properties_.Get(kLocks + "hdg-hold") == "true"; }, 5s)) << "HDG did not engage";
  double worst_altitude = 0;
  const bool turned = Eventually([&] {
    worst_altitude = std::max(worst_altitude, std::abs(properties_.Number("/instrumentation/altimeter/indicated-altitude-ft") - held));
    return Distance(properties_.Number("/instrumentation/heading-indicator/indicated-heading-deg"), bug, true) < 3;
  }, 60s, 200ms);
  EXPECT_TRUE(turned) << "the c172p did not turn to the bug " << bug << ": heading "
                      << properties_.Get("/instrumentation/heading-indicator/indicated-heading-deg");
  EXPECT_LT(worst_altitude, 150) << "ALT let the altitude go";
  EXPECT_EQ(panel_->Variable("AUTOPILOT_HEADING_HOLD"), 1);
  compared += CompareAll("HDG and ALT, turned to the bug");

  // APR: back to the localizer's course, the needle centred again.
  TurnTo("HEADING_BUG_UP", "HEADING_BUG_DOWN", "/autopilot/settings/heading-bug-deg", kLocalizerCourse);
  Press("AP_APR_HOLD");
  ASSERT_TRUE(Eventually([&] { return properties_.Get(kLocks + "apr-hold") == "true"; }, 5s)) << "APR did not engage";
  EXPECT_TRUE(Eventually([&] { return panel_->Variable("AUTOPILOT_APPROACH_HOLD") == 1 && panel_->Variable("AUTOPILOT_HEADING_HOLD") == 0; }, 5s));
  const double away = std::abs(properties_.Number(kNav1 + "/heading-needle-deflection-norm"));
  const bool centred = Eventually([&] {
    return std::abs(properties_.Number(kNav1 + "/heading-needle-deflection-norm")) < 0.1 &&
           std::abs(panel_->Variable("NAV1_CDI_DEVIATION")) < 0.1 * 127 + 6;
  }, 90s, 250ms);
  EXPECT_TRUE(centred) << "APR did not centre the localizer needle: from " << away << " to "
                       << properties_.Get(kNav1 + "/heading-needle-deflection-norm");

  // The DME listens to NAV 2: the panel's R2 shows it, R1 nothing.
  properties_.Set("/instrumentation/dme/frequencies/source", kNav2 + "/frequencies/selected-mhz");
  EXPECT_TRUE(Eventually([&] { return panel_->Variable("DME1_DISTANCE") == -1 && panel_->Variable("DME2_DISTANCE") > 0; }, 10s))
      << "DME1 " << panel_->Variable("DME1_DISTANCE") << ", DME2 " << panel_->Variable("DME2_DISTANCE");
  compared += CompareAll("APR on the localizer, DME on NAV 2");

  std::cout << compared << " readings compared\n";
}

}  // namespace
