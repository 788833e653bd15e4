// Flap and trim indicators: a marker each that the host slides over the
// scale painted on the panel behind; no code of their own.
#include "controls_layout.h"
#include "gauges.h"

using namespace controls;

// ---------------------------------------------------------------------------
// Flap: the marker slides down as the flaps come out

static SliderElement FlapMarker = Slider(
    Base(kSlider, bitmap::kFlapMarker, {0, 0}, &FlapGauge, nullptr, nullptr, drawflags::kPanelPart),
    {}, {.var = tokenvar::kFlapsPosition, .scale = 0.005798693});  // full flap 16383 moves it 95 pixels down
static Element* FlapParts[] = {&FlapMarker.base, nullptr};
static StaticImageElement FlapBase = StaticImage(
    Base(kStaticImage, bitmap::kFlapBase, {0, 0}, &FlapGauge, FlapParts, nullptr, drawflags::kBlackTransparent));  // see-through
static Element* FlapElements[] = {&FlapBase.base, nullptr};

static const MouseRect FlapMouse[] = {
    Parent(kWholeGauge, helpid::kFlapPosition),
    kEndParent,
    kEndList,
};
GaugeHeader FlapGauge = MakeGauge("Flap", FlapElements, 60, FlapMouse);

// ---------------------------------------------------------------------------
// trim: the marker rests mid-scale at 0; positive trim moves it down

static SliderElement TrimMarker = Slider(
    Base(kSlider, bitmap::kTrimMarker, {10, 44}, &trimGauge, nullptr, nullptr, drawflags::kPanelPart | drawflags::kSmooth),
    {}, {.var = tokenvar::kElevatorTrim, .scale = 100.0});  // each 0.01 of trim is one pixel
static Element* TrimParts[] = {&TrimMarker.base, nullptr};
static StaticImageElement TrimBase = StaticImage(
    Base(kStaticImage, bitmap::kTrimBase, {0, 0}, &trimGauge, TrimParts, nullptr, drawflags::kBlackTransparent | drawflags::kSmooth));  // see-through
static Element* TrimElements[] = {&TrimBase.base, nullptr};

// The trim wheel of the secondary panel carries the same help text.
static const MouseRect TrimMouse[] = {
    Parent(kWholeGauge, helpid::kElevatorTrim),
    kEndParent,
    kEndList,
};
GaugeHeader trimGauge = MakeGauge("trim", TrimElements, 20, TrimMouse);
