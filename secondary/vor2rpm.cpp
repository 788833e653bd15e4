// Vor2rpm: one instrument position that shows either the second VOR
// indicator or the engine tachometer. A click in the middle of the face
// swaps them; the OBS knob at the lower left works whichever is shown.
#include "dials.h"
#include "gauges.h"

// Which instrument the face shows: 0 the VOR indicator, 1 the tachometer.
// Module-wide, so every copy of the gauge on the panels swaps together.
static uint8_t RpmSelected = 0;

namespace {

// The eight elements form one chain, each the only child of the one above,
// so the gauge callback can reach any of them by its depth.
extern StaticImageElement Vor2rpmBase;
extern IconElement TachFace;
extern NeedleElement TachNeedle;
extern IconElement VorFace;
extern SpriteElement ObsCard;
extern IconElement ToFromFlag;
extern NeedleElement DeviationNeedle;
extern StaticImageElement CourseIndex;

Element* Vor2rpmBaseChildren[]     = {&TachFace.base, nullptr};
Element* TachFaceChildren[]        = {&TachNeedle.base, nullptr};
Element* TachNeedleChildren[]      = {&VorFace.base, nullptr};
Element* VorFaceChildren[]         = {&ObsCard.base, nullptr};
Element* ObsCardChildren[]         = {&ToFromFlag.base, nullptr};
Element* ToFromFlagChildren[]      = {&DeviationNeedle.base, nullptr};
Element* DeviationNeedleChildren[] = {&CourseIndex.base, nullptr};

const FailureRecord Nav2Failures[] = {
    Failure(failurekey::kElectrical, failureaction::kHide),
    Failure(failurekey::kNav2Receiver, failureaction::kHide),
    kEndFailures,
};

double GAUGE_CALL Vor2rpmRpmValue(Element* element);
double GAUGE_CALL Vor2rpmToFromFrame(Element* element);

// depth 0: all-black base, invisible
StaticImageElement Vor2rpmBase = StaticImage(
    Base(kStaticImage, bitmap::kBlackBase, {0, 0}, &Vor2rpmGauge, Vor2rpmBaseChildren, nullptr, drawflags::kBlackTransparent));
// depth 1: tachometer face, 5 to 30 hundred RPM
IconElement TachFace = Icon(
    Base(kIcon, bitmap::kTachometerFace, {0, 0}, &Vor2rpmGauge, TachFaceChildren, nullptr, drawflags::kInstrumentPart | drawflags::kSmooth),
    tokenvar::kNone, 0, 1, nullptr);
// depth 2: tachometer needle
NeedleElement TachNeedle = Needle(
    Base(kNeedle, bitmap::kDialNeedle, kDialPivot, &Vor2rpmGauge, TachNeedleChildren, nullptr, drawflags::kInstrumentPart),
    kDialNeedleHub, tokenvar::kEngineRpm, RpmScale, Entries(RpmScale), 6, Vor2rpmRpmValue);
// depth 3: VOR face: bezel, inner dial, arc of deviation dots
IconElement VorFace = Icon(
    Base(kIcon, bitmap::kVorFace, {0, 0}, &Vor2rpmGauge, VorFaceChildren, nullptr, drawflags::kInstrumentPart),
    tokenvar::kNone, 0, 1, nullptr);
// depth 4: OBS card turning behind the fixed inner dial (bitmap::kCardWindow)
SpriteElement ObsCard = Sprite(
    Base(kSprite, bitmap::kObsCard, kCardWindow, &Vor2rpmGauge, ObsCardChildren, nullptr, drawflags::kInstrumentFace | drawflags::kSmooth),
    kCardCentre,
    {},                                           // x: fixed
    {},                                           // y: fixed
    {.var = tokenvar::kNav2Obs, .scale = 1.0},    // rotation: OBS course
    kCardScale);
// depth 5: TO/FROM window, frames TO, FROM, OFF
IconElement ToFromFlag = Icon(
    Base(kIcon, bitmap::kToFromFlag, kToFromWindow, &Vor2rpmGauge, ToFromFlagChildren, Nav2Failures, drawflags::kInstrumentPart),
    tokenvar::kNav2ToFrom, 0, 3, Vor2rpmToFromFrame);
// depth 6: deviation needle hanging from above the centre
NeedleElement DeviationNeedle = Needle(
    Base(kNeedle, bitmap::kDeviationNeedle, kDeviationPivot, &Vor2rpmGauge, DeviationNeedleChildren, Nav2Failures, drawflags::kInstrumentPart),
    kDeviationNeedleHub, tokenvar::kNav2CdiDeviation, DeviationScale, Entries(DeviationScale), 6, nullptr);
// depth 7: yellow course index, over the card and the needle's upper end
StaticImageElement CourseIndex = StaticImage(
    Base(kStaticImage, bitmap::kCourseIndex, {141, 55}, &Vor2rpmGauge, nullptr, nullptr, drawflags::kInstrumentFace));

Element* Vor2rpmElements[] = {&Vor2rpmBase.base, nullptr};

// The tachometer needle rests on its stops rather than wrapping round the dial.
double GAUGE_CALL Vor2rpmRpmValue(Element* element) {
  const double rpm = VarDouble(reinterpret_cast<NeedleElement*>(element)->var);
  if (rpm > 3000) return 3000;
  if (rpm < 0) return 0;
  return rpm;
}

// The receiver reports 0 off, 1 TO, 2 FROM in the low word; anything else
// leaves the window empty.
double GAUGE_CALL Vor2rpmToFromFrame(Element* element) {
  switch (VarU16(reinterpret_cast<IconElement*>(element)->var)) {
    case 1: return 0;  // TO
    case 2: return 1;  // FROM
    case 0: return 2;  // OFF
    default: return -1;
  }
}

int32_t GAUGE_CALL Vor2rpmSwitchDisplay(MousePoint, uint32_t);

const MouseRect Vor2rpmMouse[] = {
    Parent(kWholeGauge, 0),
    HandlerChild({50, 50, 200, 200}, cursors::kPush, mouseflags::kClick, Vor2rpmSwitchDisplay),   // centre: swap instruments
    Parent({kObsKnob.x, kObsKnob.y, kObsKnobSize, kObsKnobSize}, helpid::kVor2Course),            // OBS knob, (2,232) 64 x 64
    EventChild({0, 0, 32, 64}, cursors::kLower, mouseflags::kClickHold, keyevent::kNav2ObsDown),  // left half: course down
    EventChild({32, 0, 32, 64}, cursors::kRaise, mouseflags::kClickHold, keyevent::kNav2ObsUp),   // right half: course up
    kEndParent,                                                                                   // closes the knob
    kEndParent,                                                                                   // closes the whole gauge
    kEndList,
};

// The click only records the choice; the next gaugeservice::kUpdate shows it.
int32_t GAUGE_CALL Vor2rpmSwitchDisplay(MousePoint, uint32_t) {
  RpmSelected = 1 - RpmSelected;
  return 0;
}

// On gaugeservice::kUpdate the hidden flag follows RpmSelected: depths 1 and 2 are
// the tachometer, 3 to 7 the VOR indicator. The base at depth 0 stays.
void GAUGE_CALL Vor2rpmGaugeCallback(GaugeHeader* gauge, uint32_t service_id, uint32_t) {
  if (service_id != gaugeservice::kUpdate) return;
  Element* top = gauge->elements[0];
  auto tachometer = RpmSelected ? ClearChainElementFlags : SetChainElementFlags;
  auto vor = RpmSelected ? SetChainElementFlags : ClearChainElementFlags;
  for (uint32_t depth = 1; depth <= 2; ++depth) tachometer(top, depth, drawflags::kHidden);
  for (uint32_t depth = 3; depth <= 7; ++depth) vor(top, depth, drawflags::kHidden);
}

}  // namespace

GaugeHeader Vor2rpmGauge = MakeGauge("Vor2rpm", Vor2rpmElements, 100, Vor2rpmMouse, Vor2rpmGaugeCallback);
