// What one frame of the default panel costs, with every window open,
// against copying all the windows' pixels once with memcpy:
//   full frame        the aircraft jumps between two moments of the
//                     default flight at each frame, so every gauge whose
//                     reading depends on the aircraft changes; every
//                     window is drawn and composited where it changed
//   full redraw       a change to a light not shown just before: every
//                     gauge's picture, its still layer included, drawn
//                     afresh, every window composited whole
//   light back        a change of lighting back to the light shown
//                     before: every gauge's picture drawn again in it,
//                     from what the gauge kept of that light (its still
//                     layer, or its whole picture if nothing in it moved),
//                     every window composited whole
//   incremental frame a few variables moved, only their gauges redrawn,
//                     every window composited where it changed
//   update            the same variables moved, every gauge's elements
//                     brought up to date, nothing drawn
//   4x panel frame    the default panel four times over (32 windows, 180
//                     gauges, all open) flying the default flight: time
//                     passes, every gauge updated, every window drawn, and
//                     what changed encoded as the viewer sends it
// and, through the viewer's own HTTP server and event stream:
//   click to pixels   a lever dragged to and fro: from the request sent to
//                     the frame that shows it arriving, median and 95th
//                     percentile
//   lighting to frame every window open and streamed, night switched on
//                     and off: from the request sent to the main window's
//                     first frame in the new light
// A sample that never arrives fails the run: a percentile of the samples
// that did would flatter it.
// Drawing figures are CPU time (the machine may be shared), the click path
// wall-clock time. The last line is one JSON object naming every figure;
// scripts/bench.sh adds what is measured on `vantor-panel serve` from
// outside (cruise CPU and bytes, memory).
#include <benchmark/benchmark.h>
#include <httplib.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstring>
#include <functional>
#include <iostream>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <thread>
#include <vector>

#include "app/session.h"
#include "config/panel_config.h"
#include "render/panel_drawing.h"
#include "viewer/picture.h"
#include "viewer/server.h"
#include "vocabulary.h"

// Fontconfig's caches are freed only in FcFini, which nothing may call while
// Cairo holds faces: not a leak of ours when a sanitizer build ends (the
// smoke run in the test command runs this under the sanitizers too).
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig\n"; }

namespace {

using vantor::Panel;
using vantor::PanelDrawing;
using Clock = std::chrono::steady_clock;

// Needles swing towards their readings over many updates: a panel is
// measured once they stand still, or its frames measure the sweep.
constexpr int kSettlingUpdates = 40;

// A window drawn as the viewer draws it: its changed pixels composed, ready
// to be encoded.
void DrawWindow(PanelDrawing& drawing, uint32_t id, bool full = false) {
  benchmark::DoNotOptimize(drawing.Render(id, full));
  const vantor::WindowCanvas& canvas = drawing.Canvas(id);
  for (const vantor::Rect& r : canvas.changed_pixels()) benchmark::DoNotOptimize(canvas.Compose(r));
}

void Settle(Panel& panel, PanelDrawing& drawing, bool all) {
  for (int i = 0; i < kSettlingUpdates; ++i) {
    panel.Update(all);
    for (const auto& w : panel.windows())
      if (all || w.visible) drawing.Render(w.config->id);
  }
}

// A panel and its drawing, made once for the whole run.
struct DrawnPanel {
  Panel& panel;
  PanelDrawing& drawing;
};

DrawnPanel TheTestPanel() {
  static std::unique_ptr<Panel> panel = [] {
    auto p = vantor::OpenSession({"", VANTOR_MODULE_DIR, ""});
    for (const auto& w : p->windows()) p->OpenPanelWindow(w.config->id);
    p->Seek(200);  // cruise: every instrument alive
    return p;
  }();
  static PanelDrawing drawing(*panel);
  [[maybe_unused]] static const bool settled = (Settle(*panel, drawing, true), true);
  return {*panel, drawing};
}

size_t FramebufferBytes(Panel& panel) {
  size_t bytes = 0;
  for (const auto& w : panel.windows()) bytes += size_t(w.config->width) * w.config->height * 4;
  return bytes;
}

void BM_MemcpyFramebuffer(benchmark::State& state) {
  const size_t bytes = FramebufferBytes(TheTestPanel().panel);
  std::vector<unsigned char> from(bytes, 1), to(bytes);
  for (auto _ : state) {
    std::memcpy(to.data(), from.data(), bytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes));
}
BENCHMARK(BM_MemcpyFramebuffer);

// Every variable as it stands at a moment of the default flight.
std::map<uint32_t, double> FlightMoment(Panel& panel, double seconds) {
  panel.Seek(seconds);
  return panel.vars().values();
}

int GaugesChanged(const Panel& panel) {
  int changed = 0;
  for (const auto& w : panel.windows())
    for (const auto& g : w.gauges) changed += g.instance->changed() ? 1 : 0;
  return changed;
}

void BM_FullFrame(benchmark::State& state) {
  auto [panel, drawing] = TheTestPanel();
  // Engine starting on the ground, and cruising: every needle, lamp and
  // reading that the aircraft drives stands elsewhere at the other.
  const std::map<uint32_t, double> moments[2] = {FlightMoment(panel, 20), FlightMoment(panel, 200)};
  int frame = 0;
  double changed = 0;
  for (auto _ : state) {
    for (const auto& [id, value] : moments[++frame % 2]) panel.vars().Set(id, value);
    panel.Update(true);
    changed += GaugesChanged(panel);
    for (const auto& w : panel.windows()) DrawWindow(drawing, w.config->id);
  }
  int gauges = 0;
  for (const auto& w : panel.windows()) gauges += int(w.gauges.size());
  state.counters["gauges"] = gauges;
  state.counters["gauges_changed"] = changed / double(std::max<int64_t>(state.iterations(), 1));
}
BENCHMARK(BM_FullFrame)->Unit(benchmark::kMillisecond);

// A change of lighting, a frame drawn in it, every window composited whole.
void DrawInLight(Panel& panel, PanelDrawing& drawing, bool night, bool panel_lights) {
  panel.night = night;
  // By day the panel lights change nothing to the eye, but a change of
  // options draws every gauge again.
  panel.SetPanelLights(panel_lights);
  panel.Update(true);
  for (const auto& w : panel.windows()) DrawWindow(drawing, w.config->id, true);
}

void BM_FullRedraw(benchmark::State& state) {
  auto [panel, drawing] = TheTestPanel();
  // Three lights in turn: a gauge keeps only the light before, so each
  // change is to one it does not have.
  static constexpr struct {
    bool night, panel_lights;
  } kLights[] = {{false, true}, {true, false}, {false, false}};
  int next = 0;
  for (auto _ : state) {
    DrawInLight(panel, drawing, kLights[next].night, kLights[next].panel_lights);
    next = (next + 1) % 3;
  }
  DrawInLight(panel, drawing, false, false);
}
BENCHMARK(BM_FullRedraw)->Unit(benchmark::kMillisecond);

void BM_LightBack(benchmark::State& state) {
  auto [panel, drawing] = TheTestPanel();
  for (auto _ : state) DrawInLight(panel, drawing, false, !panel.panel_lights());
  DrawInLight(panel, drawing, false, false);
}
BENCHMARK(BM_LightBack)->Unit(benchmark::kMillisecond);

// The engine speeds up a little, differently at each step: the tachometer
// and the oil needles move, and the gauges are updated.
void MoveEngineNeedles(Panel& panel, double step) {
  panel.vars().Set(tokenvar::kEngineRpm, 2300 + std::fmod(step, 200));
  panel.vars().Set(tokenvar::kOilTemperature, 640 + std::fmod(step, 40));  // Rankine
  panel.Update(true);
}

void BM_IncrementalFrame(benchmark::State& state) {
  auto [panel, drawing] = TheTestPanel();
  double step = 0;
  for (auto _ : state) {
    MoveEngineNeedles(panel, ++step);
    for (const auto& w : panel.windows()) DrawWindow(drawing, w.config->id);
  }
}
BENCHMARK(BM_IncrementalFrame)->Unit(benchmark::kMillisecond);

void BM_Update(benchmark::State& state) {
  Panel& panel = TheTestPanel().panel;
  double step = 0;
  for (auto _ : state) MoveEngineNeedles(panel, ++step);
}
BENCHMARK(BM_Update)->Unit(benchmark::kMicrosecond);

// The default panel four times over: each window again under new ids, all
// open.
DrawnPanel TheFourfoldPanel() {
  static std::unique_ptr<Panel> panel = [] {
    vantor::PanelConfig config = vantor::LoadPanelConfig(vantor::DefaultPanelPath());
    const std::vector<vantor::WindowConfig> once = config.windows;
    for (uint32_t copy = 1; copy < 4; ++copy)
      for (vantor::WindowConfig w : once) {
        w.id += 1000 * copy;
        w.section += "_" + std::to_string(copy);
        config.windows.push_back(std::move(w));
      }
    for (vantor::WindowConfig& w : config.windows) w.visible = true;
    auto p = std::make_unique<Panel>(std::move(config), VANTOR_MODULE_DIR);
    p->SetScenario(vantor::LoadCatalogueScenario(vantor::DefaultScenarioPath()));
    p->Seek(200);
    p->Play();
    return p;
  }();
  static PanelDrawing drawing(*panel);
  [[maybe_unused]] static const bool settled = (Settle(*panel, drawing, false), true);
  return {*panel, drawing};
}

void BM_FourfoldPanelFrame(benchmark::State& state) {
  auto [panel, drawing] = TheFourfoldPanel();
  for (auto _ : state) {
    panel.Advance(1.0 / 30);
    panel.Update();
    for (const auto& w : panel.windows()) {
      drawing.Render(w.config->id, false);
      // What changed goes out as the viewer sends it: PNG, then base64.
      const vantor::WindowCanvas& canvas = drawing.Canvas(w.config->id);
      for (const vantor::Rect& r : canvas.changed_pixels())
        benchmark::DoNotOptimize(vantor::viewer::Base64(vantor::viewer::EncodePng(canvas.Compose(r))));
    }
  }
}
BENCHMARK(BM_FourfoldPanelFrame)->Unit(benchmark::kMillisecond);

constexpr std::chrono::seconds kFrameTimeout{5};

// Reads an event stream as a browser would, counting its bytes and noting
// when each frame of a window arrives.
class StreamWatch {
 public:
  StreamWatch(int port, uint32_t window) : client_("127.0.0.1", port), window_(window) {
    thread_ = std::thread([this] {
      // Gzipped, as a browser asks for it (the client inflates it).
      client_.Get("/api/events", {{"Accept-Encoding", "gzip"}}, [this](const char* data, size_t length) {
        std::lock_guard lock(mutex_);
        bytes_ += length;
        text_.append(data, length);
        for (size_t end; (end = text_.find("\n\n")) != std::string::npos; text_.erase(0, end + 2)) {
          static constexpr std::string_view kFrame = "event: frame\ndata: ";
          if (text_.compare(0, kFrame.size(), kFrame) != 0) continue;
          const auto frame = nlohmann::json::parse(text_.substr(kFrame.size(), end - kFrame.size()), nullptr, false);
          if (!frame.is_discarded() && frame.value("window", -1) == int(window_)) ++frames_;
        }
        changed_.notify_all();
        return !stop_;
      });
    });
  }
  ~StreamWatch() {
    stop_ = true;
    thread_.join();
  }
  size_t bytes() {
    std::lock_guard lock(mutex_);
    return bytes_;
  }
  int frames() {
    std::lock_guard lock(mutex_);
    return frames_;
  }
  // Waits for a frame of the window after the `seen`th; false after
  // kFrameTimeout.
  bool WaitPast(int seen) {
    std::unique_lock lock(mutex_);
    return changed_.wait_for(lock, kFrameTimeout, [&] { return frames_ > seen; });
  }
  // Waits until the stream has carried nothing for 100 ms, or for
  // kFrameTimeout if it never stops.
  void WaitQuiet() {
    std::unique_lock lock(mutex_);
    const auto give_up = Clock::now() + kFrameTimeout;
    for (size_t before = bytes_ + 1; before != bytes_ && Clock::now() < give_up;) {
      before = bytes_;
      changed_.wait_for(lock, std::chrono::milliseconds(100));
    }
  }

 private:
  httplib::Client client_;
  uint32_t window_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  size_t bytes_ = 0;
  int frames_ = 0;
  std::atomic<bool> stop_{false};
};

double Percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

// Times `samples` changes, each from its request to the next frame of the
// watched window; a change whose frame never comes ends the run.
std::vector<double> TimeToFrame(StreamWatch& watch, int samples, const char* what,
                                const std::function<void(int)>& change) {
  std::vector<double> ms;
  for (int i = 0; i < samples; ++i) {
    watch.WaitQuiet();  // the frames of the last change are out
    const int seen = watch.frames();
    const auto start = Clock::now();
    change(i);
    if (!watch.WaitPast(seen)) {
      std::cerr << "frame_bench: no frame " << kFrameTimeout.count() << " s after " << what << " " << i + 1 << " of "
                << samples << "\n";
      std::exit(1);
    }
    ms.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  }
  return ms;
}

struct ViewerFigures {
  double click_median_ms = 0, click_p95_ms = 0;
  double lighting_median_ms = 0, lighting_p95_ms = 0;
};

// The viewer measured from outside, as a browser uses it.
ViewerFigures MeasureViewer() {
  ViewerFigures figures;
  vantor::viewer::ServerOptions options;
  options.port = 0;
  options.notice = [](const std::string&) {};
  vantor::viewer::Server server(vantor::OpenSession({"", VANTOR_MODULE_DIR, ""}), options);
  const int port = server.Start();
  httplib::Client client("127.0.0.1", port);
  auto post = [&](const std::string& path, const nlohmann::json& body) {
    const auto answer = client.Post(path, body.dump(), "application/json");
    if (!answer || answer->status != 200) {
      std::cerr << "frame_bench: POST " << path << " " << body.dump() << " failed\n";
      std::exit(1);
    }
  };
  {
    // The throttle, held and dragged to and fro, the aircraft parked.
    const auto map = nlohmann::json::parse(client.Get("/api/windows/0/hitmap")->body);
    int x = -1, y = -1;
    for (const auto& a : map["areas"])
      if (a["gauge"] == "Controls" && a["child"] == 0) {
        x = a["x"].get<int>() + a["w"].get<int>() / 2;
        y = a["y"].get<int>() + a["h"].get<int>() / 2;
        break;
      }
    StreamWatch watch(port, 0);
    watch.WaitPast(0);
    post("/api/click", {{"window", 0}, {"x", x}, {"y", y}, {"action", "click"}});
    const auto ms = TimeToFrame(watch, 60, "drag", [&](int i) {
      post("/api/click", {{"window", 0}, {"x", x}, {"y", y + (i % 2 ? 30 : -30)}, {"action", "drag"}});
    });
    figures.click_median_ms = Percentile(ms, 0.5);
    figures.click_p95_ms = Percentile(ms, 0.95);
  }
  {
    // Every window open and streamed; night comes and goes.
    const auto state = nlohmann::json::parse(client.Get("/api/state")->body);
    for (const auto& w : state["windows"]) post("/api/window", {{"window", w["id"]}, {"visible", true}});
    StreamWatch watch(port, 0);
    watch.WaitPast(0);
    const auto ms = TimeToFrame(watch, 20, "a change of lighting",
                                [&](int i) { post("/api/lighting", {{"night", i % 2 == 0}}); });
    figures.lighting_median_ms = Percentile(ms, 0.5);
    figures.lighting_p95_ms = Percentile(ms, 0.95);
  }
  server.Stop();
  return figures;
}

// Keeps each benchmark's time per iteration for the summary.
class SummaryReporter : public benchmark::ConsoleReporter {
 public:
  std::map<std::string, double> seconds;
  std::map<std::string, double> counters;  // "benchmark/counter"
  void ReportRuns(const std::vector<Run>& runs) override {
    for (const Run& r : runs)
      if (r.run_type == Run::RT_Iteration && r.iterations > 0) {
        seconds[r.benchmark_name()] = r.cpu_accumulated_time / double(r.iterations);
        for (const auto& [name, counter] : r.counters) counters[r.benchmark_name() + "/" + name] = counter.value;
      }
    ConsoleReporter::ReportRuns(runs);
  }
};

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  SummaryReporter reporter;
  benchmark::RunSpecifiedBenchmarks(&reporter);
  auto figure = [&](const char* name) { return reporter.seconds[name]; };
  const double copy = figure("BM_MemcpyFramebuffer"), full = figure("BM_FullFrame");
  const double incremental = figure("BM_IncrementalFrame"), redraw = figure("BM_FullRedraw");
  const double light_back = figure("BM_LightBack");
  const double fourfold = figure("BM_FourfoldPanelFrame");
  const double gauges_changed = reporter.counters["BM_FullFrame/gauges_changed"];
  const double gauges = reporter.counters["BM_FullFrame/gauges"];
  const ViewerFigures viewer = MeasureViewer();
  auto ratio = [](double a, double b) { return b > 0 ? a / b : 0.0; };
  const nlohmann::json summary = {
      {"framebuffer_kib", FramebufferBytes(TheTestPanel().panel) / 1024},
      {"full_over_memcpy", ratio(full, copy)},
      {"full_redraw_over_memcpy", ratio(redraw, copy)},
      {"light_back_over_memcpy", ratio(light_back, copy)},
      {"redraw_over_incremental", ratio(redraw, incremental)},
      {"full_frame_gauges_changed", gauges_changed},
      {"gauges", gauges},
      {"full_frame_ms", full * 1e3},
      {"full_redraw_ms", redraw * 1e3},
      {"light_back_ms", light_back * 1e3},
      {"incremental_frame_ms", incremental * 1e3},
      {"x4_frame_ms", fourfold * 1e3},
      {"x4_rate_hz", ratio(1, fourfold)},
      {"click_to_pixel_ms_median", viewer.click_median_ms},
      {"click_to_pixel_ms_p95", viewer.click_p95_ms},
      {"lighting_to_frame_ms", viewer.lighting_median_ms},
      {"lighting_to_frame_ms_p95", viewer.lighting_p95_ms},
  };
  std::cout << "\n" << summary.dump() << std::endl;
  benchmark::Shutdown();
  return 0;
}
