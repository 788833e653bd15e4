// hsi: the horizontal situation indicator. A compass card turns with the
// heading under a fixed lubber mark; the heading bug, course pointer, TO and
// FROM arrows, deviation bar and NAV flag ride on the card, so each of them
// turns by its own angle minus the heading. A glideslope pointer with its GS
// flag stands at the left edge, and two knobs sit in the lower corners.
//
// The elements form one chain, twelve deep: each element's single child is
// drawn over it.
#include <cmath>

#include "gauges.h"
#include "geometry.h"

using namespace hsi;

namespace {

// ---------------------------------------------------------------------------
// Module state: three host variables that the callbacks refresh themselves.

ModuleVar HsiHeadingVar = Token(tokenvar::kGyroHeading);         // heading, degrees; 0 until first refreshed
ModuleVar HsiToFromVar  = Token(tokenvar::kNav1ToFrom);          // read as an integer: 0 none, 1 TO, 2 FROM
ModuleVar HsiGsFlagVar  = Token(tokenvar::kHsiGlideslopeValid);  // above 0 hides the GS flag

void GAUGE_CALL ShowOnlyIf(Element* element, bool shown) {
  if (shown)
    element->draw_flags &= ~drawflags::kHidden;
  else
    element->draw_flags |= drawflags::kHidden;
}

// A heading source that reports NaN or infinity must not hand the host an
// angle it cannot draw; such a pointer stays as its picture is drawn.
double DrawableAngle(double degrees) { return std::isfinite(degrees) ? degrees : 0.0; }

// ---------------------------------------------------------------------------
// Value callbacks, defined under the records they serve

double GAUGE_CALL HsiCardAngle(Element* element);

// HsiRelativeToHeading: a pointer on the card turns by its reading minus
// the heading. ShownFor names the TO/FROM state in which its element is
// drawn; every other state, the out-of-range ones too, hides it.
// kAlwaysShown leaves the draw flags alone; no 32-bit state can equal it.
constexpr int64_t kAlwaysShown = -1;
double GAUGE_CALL NeedleReading(Element* element);
double GAUGE_CALL RotationReading(Element* element);
template <ValueCallback Reading, int64_t ShownFor>
double GAUGE_CALL HsiRelativeToHeading(Element* element);

//                                             reads            shown for TO/FROM
constexpr ValueCallback HsiBugAngle      = HsiRelativeToHeading<NeedleReading,   kAlwaysShown>;
constexpr ValueCallback HsiCourseAngle   = HsiRelativeToHeading<NeedleReading,   kAlwaysShown>;
constexpr ValueCallback HsiFromAngle     = HsiRelativeToHeading<NeedleReading,   2>;
constexpr ValueCallback HsiToAngle       = HsiRelativeToHeading<NeedleReading,   1>;
constexpr ValueCallback HsiBarRotation   = HsiRelativeToHeading<RotationReading, kAlwaysShown>;
constexpr ValueCallback HsiNavFlagAngle  = HsiRelativeToHeading<NeedleReading,   0>;

// HsiClampUnit: the glideslope pointer and the GS flag, held to -1..1.
double GAUGE_CALL HsiClampUnitGlideslope(Element* element);
double GAUGE_CALL HsiClampUnitGsFlag(Element* element);

// ---------------------------------------------------------------------------
// Failure lists

const FailureRecord CardFailures[] = {  // compass card, heading bug
    Failure(failurekey::kHeadingGyro, failureaction::kReadZero),
    Failure(failurekey::kElectrical, failureaction::kReadZero),
    kEndFailures,
};
const FailureRecord NavFailures[] = {  // course pointer, TO/FROM arrows, deviation bar
    Failure(failurekey::kHeadingGyro, failureaction::kReadZero),
    Failure(failurekey::kNav1Receiver, failureaction::kHide),
    Failure(failurekey::kElectrical, failureaction::kReadZero),
    Failure(failurekey::kAvionicsBus, failureaction::kHide),
    kEndFailures,
};
const FailureRecord GlideslopeFailures[] = {  // glideslope pointer
    Failure(failurekey::kNav1Receiver, failureaction::kHide),
    Failure(failurekey::kElectrical, failureaction::kReadZero),
    Failure(failurekey::kAvionicsBus, failureaction::kHide),
    kEndFailures,
};

// ---------------------------------------------------------------------------
// Element chain, depth 0 (the bezel) to 11 (the NAV flag)

extern StaticImageElement Bezel;
extern NeedleElement Card, HeadingBug, CoursePointer, FromArrow, ToArrow;
extern SpriteElement DeviationBar;
extern SliderElement GlideslopePointer;
extern IconElement GsFlag;
extern NeedleElement RightKnob, LeftKnob, NavFlag;

Element* BezelNext[]             = {&Card.base, nullptr};
Element* CardNext[]              = {&HeadingBug.base, nullptr};
Element* HeadingBugNext[]        = {&CoursePointer.base, nullptr};
Element* CoursePointerNext[]     = {&FromArrow.base, nullptr};
Element* FromArrowNext[]         = {&ToArrow.base, nullptr};
Element* ToArrowNext[]           = {&DeviationBar.base, nullptr};
Element* DeviationBarNext[]      = {&GlideslopePointer.base, nullptr};
Element* GlideslopePointerNext[] = {&GsFlag.base, nullptr};
Element* GsFlagNext[]            = {&RightKnob.base, nullptr};
Element* RightKnobNext[]         = {&LeftKnob.base, nullptr};
Element* LeftKnobNext[]          = {&NavFlag.base, nullptr};

// Every element but the NAV flag is scaled smoothly.
constexpr uint32_t kHsiDraw = drawflags::kInstrumentPart | drawflags::kSmooth;

// Needles carry no calibration table: their value is an angle in degrees,
// clockwise from the way the picture is drawn, applied at once (0 degrees
// per update means no limit).

StaticImageElement Bezel = StaticImage(  // depth 0: lubber mark, 45-degree marks, glideslope scale
    Base(kStaticImage, kBezel.id, {0, 0}, &hsiGauge, BezelNext, nullptr, kHsiDraw));

NeedleElement Card = Needle(  // depth 1: compass card, N at the top of the picture
    Base(kNeedle, kCard.id, kCentre, &hsiGauge, CardNext, CardFailures, kHsiDraw),
    kCard.pivot, tokenvar::kGyroHeading, nullptr, 0, 0, HsiCardAngle);

NeedleElement HeadingBug = Needle(  // depth 2: heading bug on the card's rim
    Base(kNeedle, kHeadingBug.id, kCentre, &hsiGauge, HeadingBugNext, CardFailures, kHsiDraw),
    kHeadingBug.pivot, tokenvar::kHsiHeadingBug, nullptr, 0, 0, HsiBugAngle);

NeedleElement CoursePointer = Needle(  // depth 3: course arrow on the dark disc with the deviation dots
    Base(kNeedle, kCoursePointer.id, kCentre, &hsiGauge, CoursePointerNext, NavFailures, kHsiDraw),
    kCoursePointer.pivot, tokenvar::kHsiCourse, nullptr, 0, 0, HsiCourseAngle);

NeedleElement FromArrow = Needle(  // depth 4: FROM arrow, shown only for FROM
    Base(kNeedle, kFromArrow.id, kCentre, &hsiGauge, FromArrowNext, NavFailures, kHsiDraw),
    kFromArrow.pivot, tokenvar::kHsiCourse, nullptr, 0, 0, HsiFromAngle);

NeedleElement ToArrow = Needle(  // depth 5: TO arrow, shown only for TO
    Base(kNeedle, kToArrow.id, kCentre, &hsiGauge, ToArrowNext, NavFailures, kHsiDraw),
    kToArrow.pivot, tokenvar::kHsiCourse, nullptr, 0, 0, HsiToAngle);

SpriteElement DeviationBar = Sprite(  // depth 6: deviation bar, slides with the CDI and turns with the course
    Base(kSprite, kDeviationBar.id, kDeviationWindowAt, &hsiGauge, DeviationBarNext, NavFailures, kHsiDraw),
    kCentre,
    {.var = tokenvar::kNav1CdiDeviation, .scale = kDeviationScale},               // x: CDI needle
    {},                                                                           // y: none
    {.var = tokenvar::kHsiCourse, .scale = -1.0, .value = HsiBarRotation},        // rotation: course
    kDeviationTextureScale);

SliderElement GlideslopePointer = Slider(  // depth 7: glideslope pointer, down for positive values
    Base(kSlider, kGlideslopePtr.id, kGlideslopeAt, &hsiGauge, GlideslopePointerNext, GlideslopeFailures, kHsiDraw),
    {.scale = 1.0},                                                                                 // x: none
    {.var = tokenvar::kHsiGlideslopeDeviation, .scale = kGlideslopeScale, .value = HsiClampUnitGlideslope});  // y: glideslope

IconElement GsFlag = Icon(  // depth 8: GS flag over the glideslope scale, one frame
    Base(kIcon, kGsFlag.id, {20, 129}, &hsiGauge, GsFlagNext, nullptr, kHsiDraw),
    tokenvar::kHsiGlideslopeFlag, 0, 1, HsiClampUnitGsFlag);

NeedleElement RightKnob = Needle(  // depth 9: PUSH CARD SET knob, turns with its variable
    Base(kNeedle, kRightKnob.id, kRightKnobAt, &hsiGauge, RightKnobNext, nullptr, kHsiDraw),
    kRightKnob.pivot, tokenvar::kAutopilotHeadingBug, nullptr, 0, 0, nullptr);

NeedleElement LeftKnob = Needle(  // depth 10: course knob, turns with its variable
    Base(kNeedle, kLeftKnob.id, kLeftKnobAt, &hsiGauge, LeftKnobNext, nullptr, kHsiDraw),
    kLeftKnob.pivot, tokenvar::kNav1Obs, nullptr, 0, 0, nullptr);

NeedleElement NavFlag = Needle(  // depth 11: NAV flag, shown only with no TO/FROM indication
    Base(kNeedle, kNavFlag.id, kCentre, &hsiGauge, nullptr, nullptr, drawflags::kInstrumentPart),
    kNavFlag.pivot, tokenvar::kNav1Obs, nullptr, 0, 0, HsiNavFlagAngle);

Element* HsiElements[] = {&Bezel.base, nullptr};

// ---------------------------------------------------------------------------
// Mouse rectangles. Each knob half is 31 pixels wide, so columns 31 and 63
// of a knob answer to neither half.
const MouseRect HsiMouse[] = {
    Parent(kWholeGauge, helpid::kHsi),                                                            // whole gauge
    Parent({8, 280, 64, 64}, helpid::kCourse),                                                    // left knob
    EventChild({0, 0, 31, 64}, cursors::kLower, mouseflags::kClickHold, keyevent::kNav1ObsDown),  //   left half lowers
    EventChild({32, 0, 31, 64}, cursors::kRaise, mouseflags::kClickHold, keyevent::kNav1ObsUp),   //   right half raises
    kEndParent,
    Parent({287, 280, 64, 64}, helpid::kHeadingBug),                                                 // right knob
    EventChild({0, 0, 31, 64}, cursors::kLower, mouseflags::kClickHold, keyevent::kHeadingBugDown),  //   left half lowers
    EventChild({32, 0, 31, 64}, cursors::kRaise, mouseflags::kClickHold, keyevent::kHeadingBugUp),   //   right half raises
    kEndParent,
    kEndParent,  // closes the whole gauge
    kEndList,
};

}  // namespace

GaugeHeader hsiGauge = MakeGauge("hsi", HsiElements, 120, HsiMouse);

namespace {

// ---------------------------------------------------------------------------
// Value callbacks of the chain above

// The card turns against the heading. The result is left unwrapped: 360 at
// north draws the same as 0.
double GAUGE_CALL HsiCardAngle(Element* element) {
  return DrawableAngle(360.0 - VarDouble(reinterpret_cast<NeedleElement*>(element)->var));
}

// What a member of HsiRelativeToHeading reads: a needle's own variable, or
// the deviation bar sprite's rotation variable.
double GAUGE_CALL NeedleReading(Element* element) {
  return VarDouble(reinterpret_cast<NeedleElement*>(element)->var);
}
double GAUGE_CALL RotationReading(Element* element) {
  return VarDouble(reinterpret_cast<SpriteElement*>(element)->rotation_var);
}

// Unwrapped: heading 350 and bug 30 give -320, which draws as 40 clockwise.
template <ValueCallback Reading, int64_t ShownFor>
double GAUGE_CALL HsiRelativeToHeading(Element* element) {
  const double reading = Reading(element);
  if constexpr (ShownFor != kAlwaysShown) {
    ForwardLookupVar(&HsiToFromVar);
    ShowOnlyIf(element, VarU32(HsiToFromVar) == ShownFor);
  }
  ForwardLookupVar(&HsiHeadingVar);
  return DrawableAngle(reading - VarDouble(HsiHeadingVar));
}

// The upper bound is tested first, so a value on a bound passes unchanged.
// A reading that is not a number centres the pointer and leaves the GS flag
// showing, as a dead receiver would.
double ClampUnit(double value) {
  if (value > 1.0) return 1.0;
  if (value < -1.0) return -1.0;
  return std::isnan(value) ? 0.0 : value;
}

// HsiClampUnit, glideslope pointer: one unit is the pointer's full travel.
double GAUGE_CALL HsiClampUnitGlideslope(Element* element) {
  return ClampUnit(VarDouble(reinterpret_cast<SliderElement*>(element)->y_var));
}

// HsiClampUnit, GS flag: a positive HSI_GLIDESLOPE_VALID takes the flag out
// of view whatever the frame; otherwise a negative frame shows nothing.
double GAUGE_CALL HsiClampUnitGsFlag(Element* element) {
  ForwardLookupVar(&HsiGsFlagVar);
  ShowOnlyIf(element, !(VarDouble(HsiGsFlagVar) > 0.0));
  return ClampUnit(VarDouble(reinterpret_cast<IconElement*>(element)->var));
}

}  // namespace
