// Arbitrary bytes as a scenario, then played: at every key and halfway
// between keys, into the variables and on to a module's integer and double
// bindings. Anything but a ConfigError escaping is a fault, and so is a
// played value that is not a number (the reader takes finite numbers only)
// or a heading outside 0..360.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "model/catalogue.h"
#include "scenario/scenario.h"
#include "scratch_file.h"

namespace {

void Play(const vantor::Scenario& scenario, const vantor::Track& track, double seconds,
          vantor::VariableStore& vars) {
  const double value = track.ValueAt(seconds);
  const bool angle = track.interpolation == vantor::Interpolation::Angle;
  if (!std::isfinite(value) || (angle && !(value >= 0 && value < 360))) {
    std::fprintf(stderr, "track %s at line %d plays %g at %g s\n", track.variable.c_str(), track.line, value, seconds);
    std::abort();
  }
  scenario.Apply(seconds, vars);
  ModuleVar binding{track.id, nullptr, 0, 0, 0};
  vars.Refresh(binding);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::WriteScratch("flight.scn", data, size);
  const vantor::NameResolver resolve = [](std::string_view name) -> std::optional<uint32_t> {
    if (const vantor::VariableInfo* v = vantor::FindVariable(name)) return v->id;
    return std::nullopt;
  };
  try {
    const vantor::Scenario scenario = vantor::LoadScenario(path, resolve);
    vantor::VariableStore vars;
    vantor::PrepareVariables(vars);
    for (const vantor::Track& track : scenario.tracks()) {
      Play(scenario, track, -1, vars);
      for (size_t i = 0; i < track.keys.size(); ++i) {
        Play(scenario, track, track.keys[i].time, vars);
        if (i + 1 < track.keys.size())
          Play(scenario, track, track.keys[i].time / 2 + track.keys[i + 1].time / 2, vars);
      }
      Play(scenario, track, scenario.duration() + 1, vars);
    }
  } catch (const vantor::ConfigError&) {
  }
  return 0;
}
