// Builders for the records every module writes alike: element records of
// each kind, failure lists, variable bindings, mouse rectangle entries and
// gauge headers. A gauge file then reads as a list of rows with only the
// numbers that differ from row to row; the host's working fields stay zero
// and the ends of a list look the same in every module.
#pragma once

#include "gauge.h"
#include "module.h"
#include "vocabulary.h"

// The whole-gauge parent: a box of nothing counts as the gauge itself.
inline constexpr Box kWholeGauge{0, 0, 0, 0};

constexpr ModuleVar Token(uint32_t token_variable) { return {token_variable, nullptr, 0, 0, 0}; }
inline constexpr ModuleVar kNoToken = Token(0);

// ---------------------------------------------------------------------------
// Failure lists

constexpr FailureRecord Failure(uint32_t key, uint32_t action) { return {key, action, 0}; }
inline constexpr FailureRecord kEndFailures{0, 0, 0};

// ---------------------------------------------------------------------------
// Element records

// The parameters common to every element kind: what it draws, where, in
// which gauge, what hangs below it, what fails it and how it is drawn.
constexpr Element Base(uint32_t kind, int32_t bitmap, Point32 at, GaugeHeader* gauge, Element** children,
                       const FailureRecord* failures, uint32_t draw_flags, uint32_t special_flags = 0) {
  return {kind,    bitmap,   at,       {0, 0},     {0, 0},        gauge,
          nullptr, children, failures, draw_flags, special_flags, 0};
}

constexpr StaticImageElement StaticImage(Element base) { return {base}; }

// A needle turns about `pivot`, a point of its own picture, placed on the
// base's position. Without a table its value is the angle itself.
constexpr NeedleElement Needle(Element base, Point32 pivot, uint32_t var, NonlinearityEntry* table,
                               uint32_t table_entries, uint32_t max_degrees_per_update, ValueCallback value) {
  base.pivot = pivot;
  return {base, Token(var), table, table_entries, max_degrees_per_update, value};
}

// Icons of the earlier record generation (gauge header version 700), and of
// the later one, whose trailing fields stay zero.
constexpr IconElement Icon(Element base, uint32_t var, uint32_t switch_mode, uint32_t frames,
                           ValueCallback value) {
  return {base, Token(var), switch_mode, frames, value};
}
constexpr IconElement800 Icon800(Element base, uint32_t var, uint32_t switch_mode, uint32_t frames,
                                 ValueCallback value) {
  return {Icon(base, var, switch_mode, frames, value), {0, 0, 0, 0}};
}

// One direction of a slider or sprite: the variable that moves it (0 for
// none), pixels or degrees per unit, and the callback that reads it.
struct Axis {
  uint32_t var = 0;
  double scale = 0.0;
  ValueCallback value = nullptr;
};

constexpr SliderElement Slider(Element base, Axis x, Axis y) {
  return {base, Token(x.var), x.scale, Token(y.var), y.scale, x.value, y.value};
}

// One direction of a moving image: the variable and the values that put
// the picture at either end of its travel.
struct Travel {
  uint32_t var = 0;
  double min = 0.0, max = 0.0;
  ValueCallback value = nullptr;
};

constexpr MovingImageElement MovingImage(Element base, Travel x, Travel y) {
  return {base, Token(x.var), x.min, x.max, Token(y.var), y.min, y.max, x.value, y.value};
}

// A sprite turns its texture about `centre`, a point of the texture,
// scaled by `texture_scale` both ways.
constexpr SpriteElement Sprite(Element base, Point32 centre, Axis x, Axis y, Axis rotation, float texture_scale) {
  base.pivot = centre;
  return {base,         Token(x.var), x.scale,       Token(y.var),  y.scale, Token(rotation.var), rotation.scale,
          texture_scale, texture_scale, x.value,     y.value,       rotation.value};
}

// ---------------------------------------------------------------------------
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

// ---------------------------------------------------------------------------
// Gauge headers of one module: every gauge hands the module's shared
// routine set to the host and carries the module's record generation.
template <class Routines>
struct GaugeMaker {
  uint32_t version;
  constexpr GaugeHeader operator()(const char* name, Element** elements, uint32_t default_width_mm,
                                   const MouseRect* mouse, GaugeCallback callback = nullptr) const {
    return {version,          name,           elements,         Routines::OnCreate, Routines::OnSerial,
            Routines::OnUpdate, Routines::Spare4, Routines::Spare5, Routines::Spare6,   Routines::OnRemove,
            default_width_mm, mouse,          callback,         nullptr,            0};
  }
};
