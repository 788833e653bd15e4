// What one gauge's picture costs at its placed size on the default panel:
//   BM_Redraw/<gauge>   drawn afresh (what a change of lighting costs)
//   BM_Cruise/<gauge>   kept up to date while the flight plays on at cruise,
//                       one panel update every 1/30 s (what a frame costs)
//   BM_HsiTurn          the HSI's card turning a degree a frame
// The HSI of the main window is the costliest gauge; its figures lead.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>

#include "app/session.h"
#include "render/gauge_picture.h"
#include "vocabulary.h"

namespace {

using vantor::Panel;

constexpr double kFrameSeconds = 1.0 / 30;

Panel& TheTestPanel() {
  static std::unique_ptr<Panel> panel = [] {
    auto p = vantor::OpenSession({"", VANTOR_MODULE_DIR, ""});
    p->Play();
    p->Seek(200);  // cruise: every instrument alive
    // Needles limited to a few degrees per update need about 40 updates
    // to reach their values.
    for (int i = 0; i < 60; ++i) p->Update(true);
    return p;
  }();
  return *panel;
}

auto renderer = std::make_shared<vantor::GaugeRenderer>();

void BM_Redraw(benchmark::State& state, const vantor::PlacedGauge* g) {
  vantor::GaugePicture picture(renderer, g->instance.get(), g->rect.width, g->rect.height);
  vantor::RenderOptions options;
  for (auto _ : state) {
    // By day the panel lights change nothing to the eye, but a change of
    // options draws the whole gauge again.
    options.panel_lights = !options.panel_lights;
    benchmark::DoNotOptimize(picture.Update(options));
  }
}

void BM_Cruise(benchmark::State& state, const vantor::PlacedGauge* g) {
  Panel& panel = TheTestPanel();
  vantor::GaugePicture picture(renderer, g->instance.get(), g->rect.width, g->rect.height);
  picture.Update({});
  int64_t redrawn = 0;
  for (auto _ : state) {
    state.PauseTiming();
    panel.Advance(kFrameSeconds);
    panel.Update(true);
    state.ResumeTiming();
    redrawn += !picture.Update({}).empty();
  }
  state.counters["redrawn"] = benchmark::Counter(double(redrawn) / double(state.iterations()));
}

// The HSI's card turns a degree a frame, as in a standard-rate turn: the
// card, the needles over it and the course deviation bar are redrawn.
void BM_HsiTurn(benchmark::State& state, const vantor::PlacedGauge* g) {
  Panel& panel = TheTestPanel();
  vantor::GaugePicture picture(renderer, g->instance.get(), g->rect.width, g->rect.height);
  picture.Update({});
  double heading = panel.vars().Get(tokenvar::kGyroHeading);
  for (auto _ : state) {
    state.PauseTiming();
    panel.vars().Set(tokenvar::kGyroHeading, heading += 1);
    panel.Update(true);
    state.ResumeTiming();
    benchmark::DoNotOptimize(picture.Update({}));
  }
}

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  // The main window's gauges, HSI first.
  const auto& main = TheTestPanel().windows().front();
  std::vector<const vantor::PlacedGauge*> gauges;
  for (const auto& g : main.gauges) gauges.push_back(&g);
  std::stable_partition(gauges.begin(), gauges.end(), [](auto* g) { return g->instance->name() == "hsi"; });
  benchmark::RegisterBenchmark("BM_HsiTurn", BM_HsiTurn, gauges.front())->Unit(benchmark::kMicrosecond)->Iterations(300);
  for (const auto* g : gauges) {
    const std::string name = g->instance->name();
    benchmark::RegisterBenchmark(("BM_Redraw/" + name).c_str(), BM_Redraw, g)->Unit(benchmark::kMicrosecond);
    benchmark::RegisterBenchmark(("BM_Cruise/" + name).c_str(), BM_Cruise, g)->Unit(benchmark::kMicrosecond)->Iterations(300);
  }
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  return 0;
}
