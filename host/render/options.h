// What the caller chooses about a drawing.
#pragma once

#include <set>

namespace vantor {

struct RenderOptions {
  bool night = false;         // a dark cockpit: unlit pictures fall to the night ambient
  bool panel_lights = false;  // at night, lights the pictures that carry drawflags::kFloodLit or kInstrumentLit, and the faces under them
  std::set<int> active_selections;  // highlight-list selection ids drawn in the highlight colour

  bool operator==(const RenderOptions&) const = default;
};

}  // namespace vantor
