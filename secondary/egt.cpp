// Egt: exhaust gas temperature, 500 to 1700 °F on an arc of about 94
// degrees, with a hub cover over the needle.
#include "dials.h"
#include "gauges.h"

namespace {

extern NeedleElement EgtNeedle;
extern StaticImageElement EgtHubCover;

Element* EgtFaceChildren[]   = {&EgtNeedle.base, nullptr};
Element* EgtNeedleChildren[] = {&EgtHubCover.base, nullptr};

const FailureRecord EgtNeedleFailures[] = {
    Failure(failurekey::kElectrical, failureaction::kHide),
    Failure(failurekey::kEngine, failureaction::kHide),
    kEndFailures,
};

double GAUGE_CALL EgtValue(Element* element);

// depth 0: face, arc of marks at 25 °F per division
StaticImageElement EgtFace = StaticImage(
    Base(kStaticImage, bitmap::kEgtFace, {0, 0}, &EgtGauge, EgtFaceChildren, nullptr, drawflags::kInstrumentFace));
// depth 1: needle
NeedleElement EgtNeedle = Needle(
    Base(kNeedle, bitmap::kEgtNeedle, kEgtPivot, &EgtGauge, EgtNeedleChildren, EgtNeedleFailures, drawflags::kInstrumentPart),
    kEgtNeedleHub, tokenvar::kExhaustGasTemperature, EgtScale, Entries(EgtScale), 6, EgtValue);
// depth 2: cover over the needle's hub, with the fixed red reference line
StaticImageElement EgtHubCover = StaticImage(
    Base(kStaticImage, bitmap::kEgtHubCover, {0, 0}, &EgtGauge, nullptr, nullptr, drawflags::kInstrumentPart));

Element* EgtElements[] = {&EgtFace.base, nullptr};

// The host reports the temperature in degrees Rankine; the needle rests on
// its stops outside the printed arc.
double GAUGE_CALL EgtValue(Element* element) {
  const double fahrenheit = VarDouble(reinterpret_cast<NeedleElement*>(element)->var) - 459.67;
  if (fahrenheit > 1700) return 1700;
  if (fahrenheit < 500) return 500;
  return fahrenheit;
}

// A help text and no click area. The list closes one parent more than it
// opens; the host reads the surplus end entry as closing nothing.
const MouseRect EgtMouse[] = {
    Parent(kWholeGauge, helpid::kExhaustGasTemperature),
    kEndParent,  // closes the whole gauge
    kEndParent,  // closes nothing
    kEndList,
};

}  // namespace

GaugeHeader EgtGauge = MakeGauge("Egt", EgtElements, 60, EgtMouse);
