// Amps: the ammeter, 0 to 60 A on an arc across the upper half of a round
// face, its needle pivoting low in the face.
#include "amps_dial.h"
#include "engine_dials.h"
#include "gauges.h"

namespace {

extern NeedleElement AmpsNeedle;

double GAUGE_CALL AmpsValue(Element* needle);

Element* AmpsFaceChildren[] = {&AmpsNeedle.base, nullptr};

// The ammeter fails with the engine instruments.
const FailureRecord AmpsFailures[] = {
    Failure(failurekey::kElectrical, failureaction::kHide),
    Failure(failurekey::kEngineInstruments, failureaction::kReadZero),
    kEndFailures,
};

// depth 0: face with the 0-20-40-60 arc
StaticImageElement AmpsFace = StaticImage(
    Base(kStaticImage, kAmpsFaceBitmap, {0, 0}, &AmpsGauge, AmpsFaceChildren, AmpsFailures, drawflags::kInstrumentFace));
// depth 1: needle
NeedleElement AmpsNeedle = Needle(
    Base(kNeedle, kAmpsNeedleBitmap, kAmpsPivot, &AmpsGauge, nullptr, AmpsFailures, drawflags::kInstrumentPart),
    kAmpsNeedleHub, tokenvar::kAmmeter, AmpsScale, DialEntries(AmpsScale), 6, AmpsValue);

Element* AmpsElements[] = {&AmpsFace.base, nullptr};

// The variable is in amperes already; the needle stops at the ends of the arc.
double GAUGE_CALL AmpsValue(Element* needle) { return ClampToDial(NeedleReading(needle), 0, 60); }

// Display only, without help text.
const MouseRect AmpsMouse[] = {
    Parent(kWholeGauge, 0),
    kEndParent,
    kEndList,
};

}  // namespace

GaugeHeader AmpsGauge = MakeGauge("Amps", AmpsElements, 80, AmpsMouse);
