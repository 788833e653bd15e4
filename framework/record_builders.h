// Builders for the records every module writes alike: variable bindings,
// mouse rectangle entries and gauge headers. A gauge file then reads as a
// list of rows with only the numbers that differ from row to row; the host's
// working fields stay zero and the ends of a mouse list look the same in
// every module.
#pragma once

#include "gauge.h"
#include "module.h"
#include "vocabulary.h"

// A click zone or picture area in gauge pixels: x, y, width, height. A
// parent's box is relative to its enclosing parent, a child's to its parent.
struct Box {
  int32_t x, y, w, h;
};

// The whole-gauge parent: a box of nothing counts as the gauge itself.
inline constexpr Box kWholeGauge{0, 0, 0, 0};

constexpr ModuleVar Token(uint32_t token_variable) { return {token_variable, nullptr, 0, 0, 0}; }
inline constexpr ModuleVar kNoToken = Token(0);

// Mouse rectangles. Parents carry the help text; children the cursor, the
// mouse actions they answer to and what a click does.
constexpr MouseRect Parent(Box b, uint32_t help_id) {
  return {kMouseParent, b.x, b.y, static_cast<uint32_t>(b.w), static_cast<uint32_t>(b.h),
          cursors::kNone, help_id, 0, 0, nullptr, 0};
}
constexpr MouseRect EventChild(Box b, int32_t cursor, uint32_t mouse_flags, uint32_t key_event) {
  return {kMouseChild, b.x, b.y, static_cast<uint32_t>(b.w), static_cast<uint32_t>(b.h),
          cursor, 0, mouse_flags, key_event, nullptr, 0};
}
constexpr MouseRect HandlerChild(Box b, int32_t cursor, uint32_t mouse_flags, MouseHandler handler) {
  return {kMouseChild, b.x, b.y, static_cast<uint32_t>(b.w), static_cast<uint32_t>(b.h),
          cursor, 0, mouse_flags, 0, handler, 0};
}
inline constexpr MouseRect kEndParent{kMouseEndParent, 0, 0, 0, 0, cursors::kNone, 0, 0, 0, nullptr, 0};
inline constexpr MouseRect kEndList{kMouseEndList, 0, 0, 0, 0, cursors::kNone, 0, 0, 0, nullptr, 0};

// Gauge headers of one module: every gauge hands the module's shared
// routine set to the host and carries the module's record generation.
template <class Routines>
struct GaugeMaker {
  uint32_t version;
  constexpr GaugeHeader operator()(const char* name, Element** elements, uint32_t default_width_mm,
                                   const MouseRect* mouse, GaugeCallback callback = nullptr) const {
    return {version,         name,           elements,       Routines::One,  Routines::Two,
            Routines::Three, Routines::Four, Routines::Five, Routines::Six,  Routines::Seven,
            default_width_mm, mouse,         callback,       nullptr,        0};
  }
};
