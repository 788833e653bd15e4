// Scenarios: scripted token variables and pilot's inputs for a panel
// without a simulator. A scenario file holds one track per variable, each a
// list of (time, value) keys that the host plays back, and key events sent
// at given times; docs/scenarios.md describes the file.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "config/config_error.h"
#include "core/variables.h"

namespace vantor {

// Maps a variable name to its token variable id; nullopt for a name it does
// not know. Ids written as numbers (0x84, 132) never reach it.
using NameResolver = std::function<std::optional<uint32_t>(std::string_view name)>;

enum class Interpolation {
  Linear,  // straight lines between keys: needles, quantities
  Step,    // each key holds until the next: switches, selectors, lamps
  Angle,   // the shorter way round the compass, kept in 0..360: headings, courses
};

struct TrackKey {
  double time;  // seconds from the start
  double value;
};

struct Track {
  uint32_t id = 0;
  std::string variable;  // as written in the file
  Interpolation interpolation = Interpolation::Linear;
  // At least one. Times increase; a time written twice in a row makes the
  // value jump there, the second key holding from that time on.
  std::vector<TrackKey> keys;
  int line = 0;

  // Before the first key the first value holds, after the last the last.
  double ValueAt(double seconds) const;
};

// A key event the pilot sends at a moment of the scenario.
struct ScriptedEvent {
  double time;
  uint32_t event;
  uint32_t value;  // a negative value in the file is kept as its two's complement
  int line = 0;
};

class Scenario {
 public:
  Scenario(std::string path, std::vector<Track> tracks, std::vector<ScriptedEvent> events = {});

  const std::string& path() const { return path_; }
  const std::vector<Track>& tracks() const { return tracks_; }
  // In time order; events at the same time in file order.
  const std::vector<ScriptedEvent>& events() const { return events_; }
  // The time of the last key of any track or the last event.
  double duration() const { return duration_; }
  // The events after `from` (or at it, when included) up to `to` included.
  std::span<const ScriptedEvent> EventsIn(double from, double to, bool from_included) const;
  // Sets every track's variable to its value at that time.
  void Apply(double seconds, VariableStore& vars) const;

 private:
  std::string path_;
  std::vector<Track> tracks_;
  std::vector<ScriptedEvent> events_;
  double duration_ = 0;
};

// Throws ConfigError ("file:line: message") for an unknown keyword,
// variable or key event, a bad number, times that go back (or stand still
// more than once), an empty track, a second track for one variable or a
// file with neither tracks nor events. Key event names go through
// `resolve_event`; numbers are always accepted.
Scenario LoadScenario(const std::string& path, const NameResolver& resolve, const NameResolver& resolve_event = {});

}  // namespace vantor
