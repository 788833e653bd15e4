// How long a change takes to cross the FlightGear link, both ways, against
// a running FlightGear (e.g. `scripts/fly-flightgear.sh --fgfs-only
// --fg-port 5501`):
//
//   flightgear_latency PORT [SAMPLES]
//
// FlightGear → panel pixels: a COM 2 frequency set in FlightGear through a
// second connection, until the radio stack's picture is drawn with the
// panel's COM2_ACTIVE_FREQUENCY showing it, with the panel stepped, its
// gauges updated and the window drawn as the viewer does each frame (30 a
// second). The time includes FlightGear taking the set, up to one of its
// frames; the picture's way to a browser is not in it.
// Panel → FlightGear: a COM 2 knob turned on the panel (its key event),
// until FlightGear reports the property changed to a subscription on the
// second connection.
// Prints the median and the 95th percentile of each, in milliseconds.
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/session.h"
#include "flightgear/link.h"
#include "render/panel_drawing.h"
#include "vocabulary.h"

namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;
const std::string kCom2 = "/instrumentation/comm[1]/frequencies/selected-mhz";
constexpr uint32_t kRadioStack = 10;  // the window with COM 2

int Connect(int port) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port));
  if (connect(fd, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0) {
    std::fprintf(stderr, "flightgear_latency: nothing listens on 127.0.0.1:%d\n", port);
    std::exit(1);
  }
  const int one = 1;
  setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &one, sizeof one);
  timeval timeout{0, 2000};  // 2 ms: reading never holds up the frames for long
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &timeout, sizeof timeout);
  return fd;
}

void Send(int fd, const std::string& line) {
  const std::string text = line + "\r\n";
  [[maybe_unused]] auto n = send(fd, text.data(), text.size(), MSG_NOSIGNAL);
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

double P95(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<size_t>(0.95 * static_cast<double>(v.size())))];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: flightgear_latency PORT [SAMPLES]\n");
    return 2;
  }
  const int port = std::atoi(argv[1]);
  const int samples = argc > 2 ? std::max(5, std::atoi(argv[2])) : 50;
  auto panel = vantor::OpenSession({"", VANTOR_MODULE_DIR, "none"});
  vantor::flightgear::LinkOptions options;
  options.port = port;
  panel->SetLink(std::make_unique<vantor::flightgear::Link>(options));
  const int fd = Connect(port);
  Send(fd, "data");
  Send(fd, "subscribe " + kCom2);

  // The viewer's frame loop: 30 times a second the panel steps, its gauges
  // update and the window is drawn; true when pixels changed.
  panel->OpenPanelWindow(kRadioStack);
  vantor::PanelDrawing drawing(*panel);
  drawing.Render(kRadioStack, true);
  double drawing_ms = 0;
  int frames = 0;
  const auto frame = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / 30));
  auto last = Clock::now();
  auto step = [&] {
    std::this_thread::sleep_until(last + frame);
    const auto now = Clock::now();
    panel->Advance(std::chrono::duration<double>(now - last).count());
    last = now;
    panel->Update();
    const bool changed = !drawing.Render(kRadioStack).empty();
    drawing_ms += std::chrono::duration<double, std::milli>(Clock::now() - now).count();
    ++frames;
    return changed;
  };
  const auto ready = Clock::now() + 60s;
  while (panel->link()->State() != vantor::LinkState::Connected) {
    if (Clock::now() > ready) {
      std::fprintf(stderr, "flightgear_latency: the link did not connect\n");
      return 1;
    }
    step();
  }
  for (int i = 0; i < 10; ++i) step();

  std::vector<double> in, out;
  std::string input;
  for (int i = 0; i < samples; ++i) {
    // FlightGear → panel pixels: the first frame drawn with the new channel.
    const double mhz = 120.0 + 0.05 * (i % 40);
    const uint32_t bcd = static_cast<uint32_t>(std::lround(mhz * 100)) - 10000;
    const uint32_t expected = ((bcd / 1000) << 12) | ((bcd / 100 % 10) << 8) | ((bcd / 10 % 10) << 4) | (bcd % 10);
    auto t0 = Clock::now();
    Send(fd, "set " + kCom2 + " " + std::to_string(mhz));
    for (;;) {
      if (Clock::now() - t0 > 5s) return std::fprintf(stderr, "flightgear_latency: FlightGear's change never arrived\n"), 1;
      const bool drawn = step();
      if (panel->vars().Get(tokenvar::kCom2ActiveFrequency) != expected) continue;
      // The frame that took the value draws it.
      if (!drawn) return std::fprintf(stderr, "flightgear_latency: the new channel changed no pixel\n"), 1;
      break;
    }
    in.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    for (int k = 0; k < 3; ++k) step();

    // Panel → FlightGear: the subscription reports the knob's new channel.
    char buf[4096];
    while (recv(fd, buf, sizeof buf, 0) > 0) {}  // what the set above reported
    input.clear();
    t0 = Clock::now();
    panel->TriggerKeyEvent(keyevent::kCom2KhzUp, 0);
    const std::string want = kCom2 + "=" + std::to_string(mhz + 0.025).substr(0, 7);
    for (;;) {
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n > 0) input.append(buf, static_cast<size_t>(n));
      if (input.find(want) != std::string::npos) break;
      if (Clock::now() - t0 > 5s) return std::fprintf(stderr, "flightgear_latency: the knob never reached FlightGear (%s)\n", input.c_str()), 1;
      if (Clock::now() - last >= frame) step();
    }
    out.push_back(std::chrono::duration<double, std::milli>(Clock::now() - t0).count());
    for (int k = 0; k < 3; ++k) step();
  }
  std::printf("FlightGear -> panel pixels: median %.0f ms, 95th percentile %.0f ms (%d samples)\n", Median(in), P95(in), samples);
  std::printf("a frame's step, gauge updates and drawing: %.1f ms on average\n", drawing_ms / frames);
  std::printf("panel -> FlightGear: median %.0f ms, 95th percentile %.0f ms (%d samples)\n", Median(out), P95(out), samples);
  return 0;
}
