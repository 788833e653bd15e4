// A running flight simulator feeding the panel. While a link is attached
// the simulator owns the variables it supplies: the panel hands it what
// the person changed (key events, the key springing back from START) and
// then lets the simulator's latest values win over its own models and the
// scenario.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "core/variables.h"

namespace vantor {

enum class LinkState {
  Waiting,    // not connected yet: the host's own models fly the panel
  Connected,  // values are arriving
  Lost,       // was connected, the simulator went away; trying again
};

std::string_view LinkStateName(LinkState state);  // "waiting", "connected", "lost"

// One row of a link's mapping: the variable, the simulator's properties it
// is read from, and whether the simulator answered them with a value the
// row can take, in the last values that arrived.
struct LinkRow {
  uint32_t var;
  std::vector<std::string> properties;
  bool answered;
};

class LiveLink {
 public:
  virtual ~LiveLink() = default;
  // Called after the host changed variables (key events, time passing for
  // the switches): what changed since the last Take goes to the simulator.
  virtual void Send(const VariableStore& vars) = 0;
  // Called after the host's models and scenario have run: the simulator's
  // latest values overwrite theirs.
  virtual void Take(VariableStore& vars) = 0;
  // Whether Take now writes the variable: the simulator's values are
  // arriving and it has one for it.
  virtual bool Supplies(uint32_t var) const = 0;
  virtual LinkState State() const = 0;
  // The simulator as a person names it.
  virtual std::string_view Name() const { return "live simulator"; }
  // Every variable the link maps, row by row; `answered` is false for all
  // until values arrive.
  virtual std::vector<LinkRow> Rows() const { return {}; }
};

}  // namespace vantor
