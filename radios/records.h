// Element builders of Radios, on top of the framework's: the parameters
// every radio shares (the amber "Quartz" text, icons of switch mode 0, the
// digit drum's travel) said once here.
#pragma once

#include "gauges.h"
#include "layout.h"

namespace radios {

// Every text of Radios is drawn alike: amber on black in the "Quartz"
// face, normal weight, default charset, centred on one line.
constexpr StringElement Text(Element base, uint32_t var1, uint32_t var2, uint32_t var3, Size box,
                             uint32_t chars, const HighlightEntry* highlights,
                             ValueCallback callback) {
  StringElement s{};
  s.base = base;
  s.vars[0] = Token(var1);
  s.vars[1] = Token(var2);
  s.vars[2] = Token(var3);
  s.box_width = static_cast<uint32_t>(box.w);
  s.box_height = static_cast<uint32_t>(box.h);
  s.text_color = 0x0060D0;
  s.background_color = 0x000000;
  s.highlight_color = 0xFFFFFF;
  const char face[] = "Quartz";
  for (size_t i = 0; i < sizeof face; ++i) s.font_face[i] = face[i];
  s.weight = 400;
  s.charset = 1;
  s.format_flags = 0x25;
  s.chars = chars;
  s.highlights = highlights;
  s.value = callback;
  return s;
}

// Icons of this module use switch mode 0 and the later record generation.
constexpr IconElement800 Icon(Element base, uint32_t var, uint32_t frames, ValueCallback callback) {
  return Icon800(base, var, 0, frames, callback);
}

// A digit drum: the strip moves vertically only, over the values 0 to 9.
constexpr MovingImageElement Drum(Element base, uint32_t var, ValueCallback digit) {
  return MovingImage(base, {}, {.var = var, .min = 0.0, .max = 9.0, .value = digit});
}

// Every radio is 200 mm wide by default and has no gauge callback.
inline constexpr uint32_t kRadioWidthMm = 200;

// Places a box given relative to another box's corner.
constexpr Box At(Pos corner, Size size) { return {corner.x, corner.y, size.w, size.h}; }
constexpr Pos Corner(Box b) { return {b.x, b.y}; }
constexpr Size SizeOf(Box b) { return {b.w, b.h}; }

}  // namespace radios
