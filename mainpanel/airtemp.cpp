// TempAir: the outside air temperature dial, °F outside and °C inside, one
// needle turning about the dial's centre.
#include "airtemp_dial.h"
#include "engine_dials.h"
#include "gauges.h"

namespace {

extern NeedleElement AirTempNeedle;

double GAUGE_CALL AirTempValue(Element* needle);

Element* AirTempFaceChildren[] = {&AirTempNeedle.base, nullptr};

const FailureRecord AirTempNeedleFailures[] = {{failurekey::kElectrical, 2, 0}, {0, 0, 0}};

// depth 0: AIR TEMP face, -60 to 160 °F clockwise from lower left
StaticImageElement AirTempFace = {
    {kStaticImage, kAirTempFaceBitmap, {0, 0}, {}, {}, &TempAirGauge, nullptr, AirTempFaceChildren, nullptr, 0x1, 0, 0}};
// depth 1: needle
NeedleElement AirTempNeedle = {
    {kNeedle, kAirTempNeedleBitmap, kAirTempPivot, {}, kAirTempNeedleHub, &TempAirGauge, nullptr, nullptr, AirTempNeedleFailures, 0x3, 0, 0},
    Token(tokenvar::kOutsideAirTemperature), AirTempScale, DialEntries(AirTempScale), 6, AirTempValue};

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
