// TempAir: the outside air temperature dial, °F outside and °C inside, one
// needle turning about the dial's centre.
#include "airtemp_dial.h"
#include "engine_dials.h"
#include "gauges.h"

namespace {

extern NeedleElement AirTempNeedle;

double GAUGE_CALL AirTempValue(Element* needle);

Element* AirTempFaceChildren[] = {&AirTempNeedle.base, nullptr};

const FailureRecord AirTempNeedleFailures[] = {Failure(failurekey::kElectrical, failureaction::kHide), kEndFailures};

// depth 0: AIR TEMP face, -60 to 160 °F clockwise from lower left
StaticImageElement AirTempFace = StaticImage(
    Base(kStaticImage, kAirTempFaceBitmap, {0, 0}, &TempAirGauge, AirTempFaceChildren, nullptr, drawflags::kBlackTransparent));
// depth 1: needle
NeedleElement AirTempNeedle = Needle(
    Base(kNeedle, kAirTempNeedleBitmap, kAirTempPivot, &TempAirGauge, nullptr, AirTempNeedleFailures, drawflags::kPanelPart),
    kAirTempNeedleHub, tokenvar::kOutsideAirTemperature, AirTempScale, DialEntries(AirTempScale), 6, AirTempValue);

Element* AirTempElements[] = {&AirTempFace.base, nullptr};

// The variable is scaled up by 256 (multiplied, not divided) before the
// Celsius-to-Fahrenheit step, in that order.
double GAUGE_CALL AirTempValue(Element* needle) { return ClampToDial(NeedleReading(needle) * 256 * 1.8 + 32, -60, 160); }

const MouseRect AirTempMouse[] = {
    Parent(kWholeGauge, helpid::kOutsideAirTemperature),
    kEndParent,
    kEndList,
};

}  // namespace

GaugeHeader TempAirGauge = MakeGauge("TempAir", AirTempElements, 100, AirTempMouse);
