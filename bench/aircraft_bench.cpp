// What the aircraft systems model costs:
//   systems step      one fixed step of every system, engine running at
//                     cruise with lights and avionics on (target: at most
//                     20 us)
//   headless hour     an hour of flight through the console's panel bench:
//                     models stepped at 60 Hz, the main panel's gauges
//                     brought up to date at 30 Hz (target: under 3 s)
#include <benchmark/benchmark.h>

#include <sstream>
#include <string>

#include "aircraft/systems.h"
#include "app/console.h"
#include "model/catalogue.h"

namespace {

void SystemsStep(benchmark::State& state) {
  vantor::VariableStore vars;
  vantor::PrepareVariables(vars);
  vantor::AircraftSystems systems(vars);
  vantor::FailureSet failures;
  for (uint32_t on : {0x16c, 0x16b, 0x2e4, 0x26b, 0x170, 0x00b}) vars.Set(on, 1);
  vars.Set(0x082, 16383);  // mixture rich
  vars.Set(0x080, 10500);  // cruise throttle
  vars.Set(0x084, 3);      // both magnetos
  vars.Set(0x169, 1);      // running
  vars.Set(0x186, 2400);
  for (int i = 0; i < 600; ++i) systems.Step(failures);  // settled at cruise
  for (auto _ : state) {
    systems.Step(failures);
    benchmark::DoNotOptimize(vars.Get(0x186));
  }
}
BENCHMARK(SystemsStep);

// A start as the pilot makes it, then an hour at cruise.
std::string HourOfFlight() {
  std::string c = R"({"panel": null})" "\n";
  auto key = [&](int event, int value = 0) {
    c += R"({"key_event": {"id": )" + std::to_string(event) + R"(, "value": )" + std::to_string(value) + "}}\n";
  };
  key(0x102c1), key(0x102c2), key(0x1017f, 16383), key(0x1011c, 1600);  // battery, alternator, mixture, throttle
  for (int i = 0; i < 3; ++i) key(0x102be);                               // primer
  for (int i = 0; i < 3; ++i) key(0x10063);                               // key to BOTH
  for (int i = 0; i < 12; ++i) key(0x10063), c += R"({"advance": 0.25})" "\n";  // START held
  key(0x1011c, 10500);
  return c + R"({"advance": 3600})" "\n" R"({"get": "ENGINE_RPM"})" "\n";
}

void HeadlessHour(benchmark::State& state) {
  const std::string commands = HourOfFlight();
  for (auto _ : state) {
    std::istringstream in(commands);
    std::ostringstream out;
    vantor::RunConsole(in, out);
    // Still running at the end of the hour, or the measure is of nothing.
    if (out.str().find("\"ok\":false") != std::string::npos || out.str().find("\"value\":0") != std::string::npos)
      state.SkipWithError(("the hour did not fly: " + out.str()).c_str());
  }
}
BENCHMARK(HeadlessHour)->Unit(benchmark::kSecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
