// Engine controls: the throttle, propeller and mixture levers, carburettor
// heat, the fuel selector, the primer and the key switch.
#include "controls_layout.h"
#include "gauges.h"

using namespace controls;

static IconElement* AsIcon(Element* element) { return reinterpret_cast<IconElement*>(element); }

// Primer state, module-wide: every copy of the gauge shows the same knob.
static int8_t PrimerPosition = 0;                                          // knob frame: 0 in, 1 pulled out
static int8_t PrimerLatch = 0;                                             // the last click primed
static ModuleVar PrimerConditionVar = Token(tokenvar::kEngineCombustion);  // priming happens only while it reads 0

template <uint32_t KeyEvent>
static int32_t GAUGE_CALL LeverClick(MousePoint point, uint32_t mouse_flags);
static constexpr MouseHandler ThrottleLeverClick = LeverClick<keyevent::kThrottleLeverSet>;
static constexpr MouseHandler PropLeverClick = LeverClick<keyevent::kPropellerLeverSet>;
static constexpr MouseHandler MixtureLeverClick = LeverClick<keyevent::kMixtureLeverSet>;
static double GAUGE_CALL FuelSelectorFrame(Element* element);
static double GAUGE_CALL PrimerFrame(Element* element);
static int32_t GAUGE_CALL PrimerClick(MousePoint point, uint32_t mouse_flags);
static double GAUGE_CALL KeySwitchFrame(Element* element);

static const FailureRecord CarbHeatFailures[] = {Failure(failurekey::kEngine, failureaction::kHide), kEndFailures};
static const FailureRecord KeySwitchFailures[] = {Failure(failurekey::kEngine, failureaction::kFreeze), kEndFailures};

// ---------------------------------------------------------------------------
// Controls: three lever knobs over a see-through base

// Full travel, 16383, lifts a knob 200 pixels.
static SliderElement ThrottleKnob = Slider(
    Base(kSlider, bitmap::kThrottleKnob, kThrottleKnobAt, &ControlsGauge, nullptr, nullptr, drawflags::kInstrumentPart),
    {}, {.var = tokenvar::kThrottleLever, .scale = -0.012207779});  // black knob
static SliderElement PropKnob = Slider(
    Base(kSlider, bitmap::kPropKnob, kPropKnobAt, &ControlsGauge, nullptr, nullptr, drawflags::kInstrumentPart),
    {}, {.var = tokenvar::kPropellerLever, .scale = -0.012207779});  // blue knob
static SliderElement MixtureKnob = Slider(
    Base(kSlider, bitmap::kMixtureKnob, kMixtureKnobAt, &ControlsGauge, nullptr, nullptr, drawflags::kInstrumentPart),
    {}, {.var = tokenvar::kMixtureLever, .scale = -0.012207779});  // red knob
static Element* ControlsKnobs[] = {&ThrottleKnob.base, &PropKnob.base, &MixtureKnob.base, nullptr};
static StaticImageElement ControlsBase = StaticImage(
    Base(kStaticImage, bitmap::kControlsBase, {0, 0}, &ControlsGauge, ControlsKnobs, nullptr, drawflags::kInstrumentFace));
static Element* ControlsElements[] = {&ControlsBase.base, nullptr};

static const MouseRect ControlsMouse[] = {
    Parent(kWholeGauge, helpid::kEngineLevers),
    HandlerChild(kThrottleZone, cursors::kPush, mouseflags::kClickDrag, ThrottleLeverClick),
    HandlerChild(kPropZone, cursors::kPush, mouseflags::kClickDrag, PropLeverClick),
    HandlerChild(kMixtureZone, cursors::kPush, mouseflags::kClickDrag, MixtureLeverClick),
    kEndParent,
    kEndList,
};
GaugeHeader ControlsGauge = MakeGauge("Controls", ControlsElements, 100, ControlsMouse);

// The pointer's height in the slot sets the lever: the top is full forward
// and every pixel lower takes 81 off. The product is kept to 16 bits as it
// always was, so it wraps beyond 404 pixels either way; working in unsigned
// arithmetic keeps that wrap defined for any point the host passes.
template <uint32_t KeyEvent>
static int32_t GAUGE_CALL LeverClick(MousePoint point, uint32_t) {
  int16_t travel = static_cast<int16_t>(static_cast<uint32_t>(point.y) * 81u);
  if (travel > 16383) travel = 16383;
  if (travel < 0) travel = 0;
  ForwardTriggerKeyEvent(KeyEvent, static_cast<uint32_t>(16383 - travel));
  return 0;
}

// ---------------------------------------------------------------------------
// Carbheat: push-pull knob; the variable is the frame (0 in, 1 pulled out)

static IconElement CarbHeatKnob = Icon(
    Base(kIcon, bitmap::kCarbHeatKnob, kCarbHeatKnobAt, &CarbheatGauge, nullptr, CarbHeatFailures, drawflags::kInstrumentPart),
    tokenvar::kCarbHeat, 0, 2, nullptr);  // frames: knob at the top, at the bottom
static Element* CarbHeatParts[] = {&CarbHeatKnob.base, nullptr};
static StaticImageElement CarbHeatBase = StaticImage(
    Base(kStaticImage, bitmap::kCarbHeatBase, {0, 0}, &CarbheatGauge, CarbHeatParts, nullptr, drawflags::kInstrumentFace));
static Element* CarbHeatElements[] = {&CarbHeatBase.base, nullptr};

static const MouseRect CarbHeatMouse[] = {
    Parent(kWholeGauge, helpid::kCarbHeat),
    EventChild(kCarbHeatZone, cursors::kPush, mouseflags::kClick, keyevent::kCarbHeatToggle),  // the whole knob strip
    kEndParent,
    kEndList,
};
GaugeHeader CarbheatGauge = MakeGauge("Carbheat", CarbHeatElements, 100, CarbHeatMouse);

// ---------------------------------------------------------------------------
// Fuel_Selector: red handle pointing left, up or right

static IconElement FuelSelectorHandle = Icon(
    Base(kIcon, bitmap::kFuelHandle, {0, 0}, &Fuel_SelectorGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kFuelSelector, 0, 3, FuelSelectorFrame);  // frames: left, up, right
static Element* FuelSelectorParts[] = {&FuelSelectorHandle.base, nullptr};
static StaticImageElement FuelSelectorBase = StaticImage(
    Base(kStaticImage, bitmap::kFuelSelectorBase, {0, 0}, &Fuel_SelectorGauge, FuelSelectorParts, nullptr, drawflags::kBlackTransparent));
static Element* FuelSelectorElements[] = {&FuelSelectorBase.base, nullptr};

static const MouseRect FuelSelectorMouse[] = {
    Parent(kWholeGauge, helpid::kFuelSelector),
    EventChild(kFuelLeftEnd, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorLeft),    // turn the handle left
    EventChild(kFuelUpEnd, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorBoth),      // up
    EventChild(kFuelRightEnd, cursors::kPush, mouseflags::kClick, keyevent::kFuelSelectorRight),  // right
    kEndParent,
    kEndList,
};
GaugeHeader Fuel_SelectorGauge = MakeGauge("Fuel_Selector", FuelSelectorElements, 150, FuelSelectorMouse);

// Positions 1 and 2 share the upright handle; a position the selector does
// not have shows it upright too, never a wrong side.
static double GAUGE_CALL FuelSelectorFrame(Element* element) {
  switch (VarU32(AsIcon(element)->var)) {
    case 0: return 0;
    case 3: return 2;
    default: return 1;
  }
}

// ---------------------------------------------------------------------------
// Engine primer: a knob that comes out on one click and goes in on the next

static IconElement PrimerKnob = Icon(
    Base(kIcon, bitmap::kPrimerKnob, {0, 0}, &EngineprimerGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kNone, 0, 2, PrimerFrame);  // frames: in, pulled out
static Element* PrimerParts[] = {&PrimerKnob.base, nullptr};
static StaticImageElement PrimerBase = StaticImage(
    Base(kStaticImage, bitmap::kPrimerBase, {0, 0}, &EngineprimerGauge, PrimerParts, nullptr, drawflags::kBlackTransparent));
static Element* PrimerElements[] = {&PrimerBase.base, nullptr};

static const MouseRect PrimerMouse[] = {
    Parent(kWholeGauge, helpid::kPrimer),
    HandlerChild(kPrimerZone, cursors::kPush, mouseflags::kClick, PrimerClick),
    kEndParent,
    kEndList,
};
GaugeHeader EngineprimerGauge = MakeGauge("Engine primer", PrimerElements, 60, PrimerMouse);

static double GAUGE_CALL PrimerFrame(Element*) { return PrimerPosition; }

// While the variable reads 0 the priming event goes out on every second
// click, starting with the first; the click between only re-arms the latch.
// Otherwise the knob still moves but neither primes nor touches the latch.
static int32_t GAUGE_CALL PrimerClick(MousePoint, uint32_t) {
  ForwardLookupVar(&PrimerConditionVar);
  if (VarDouble(PrimerConditionVar) == 0) {
    if (PrimerLatch) {
      PrimerLatch = 0;
    } else {
      ForwardTriggerKeyEvent(keyevent::kPrimer, 0);
      PrimerLatch = 1;
    }
  }
  PrimerPosition = static_cast<int8_t>(1 - PrimerPosition);
  return 0;
}

// ---------------------------------------------------------------------------
// start: the key switch, five positions from far left to far right

static IconElement IgnitionKey = Icon(
    Base(kIcon, bitmap::kKey, kKeyAt, &startGauge, nullptr, KeySwitchFailures, drawflags::kPanelPart),
    tokenvar::kKeySwitch, 3, 5, KeySwitchFrame);  // frames: far left … upright (2) … far right
static Element* KeySwitchParts[] = {&IgnitionKey.base, nullptr};
static StaticImageElement KeySwitchBase = StaticImage(
    Base(kStaticImage, bitmap::kKeyBezel, {0, 0}, &startGauge, KeySwitchParts, nullptr, drawflags::kBlackTransparent));
static Element* KeySwitchElements[] = {&KeySwitchBase.base, nullptr};

static const MouseRect KeySwitchMouse[] = {
    Parent(kWholeGauge, helpid::kIgnitionKey),
    EventChild(kKeyLeftHalf, cursors::kLower, mouseflags::kClick, keyevent::kKeySwitchLeft),        // turn left
    EventChild(kKeyRightHalf, cursors::kRaise, mouseflags::kClickHold, keyevent::kKeySwitchRight),  // turn right
    kEndParent,
    kEndList,
};
GaugeHeader startGauge = MakeGauge("start", KeySwitchElements, 50, KeySwitchMouse);

// A position the switch does not have shows the key in its first position.
static double GAUGE_CALL KeySwitchFrame(Element* element) {
  const uint32_t position = VarU32(AsIcon(element)->var);
  return position <= 4 ? position : 0;
}
