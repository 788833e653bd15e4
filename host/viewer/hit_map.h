// The mouse areas of a window, for a viewer that shows cursors and help
// texts without asking the panel at every pointer move.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "panel/panel.h"
#include "panel/rect.h"

namespace vantor::viewer {

// One rectangle of a window over which the pointer finds the same thing,
// resolved exactly as the panel's Pointer and Click resolve it.
struct HitArea {
  Rect rect;                 // window pixels
  int gauge = -1;            // the placed gauge's index in its window
  int child = -1;            // index into that gauge's mouse children(); -1 where only a help text is
  int32_t cursor = cursors::kNone;
  uint32_t help_id = 0;
  uint32_t mouse_flags = 0;  // the child's: which mouse actions reach it
  std::vector<WindowChange> windows;  // what a click opens or closes, for a window button
};

// Every piece of the window that has a cursor or a help text, none
// overlapping; empty for a window the panel does not have.
std::vector<HitArea> HitMap(const Panel& panel, uint32_t window_id);

// What a pilot reads over an area: its help id's text, else the help of
// its click from the catalogue's table of areas without one, else for a
// window button which windows it opens or closes ("Opens or closes DME").
// Empty only for an area the catalogue has no word for.
std::string AreaHelp(const Panel& panel, uint32_t window_id, const HitArea& area);

}  // namespace vantor::viewer
