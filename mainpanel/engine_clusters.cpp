// EngineL and EngineR: the two strips of five small engine dials, 800 x 109.
// EngineL shows oil temperature and oil pressure at places 2 and 4 with
// star plates between; EngineR shows left fuel, fuel pressure and right fuel
// at places 1, 3 and 5. Each gauge is a chain: the strip, its needles, and
// an overlay drawn last that repeats the strip's lower edge over the needles'
// pivots and tails.
#include "engine_dials.h"
#include "gauges.h"

namespace {

extern NeedleElement OilTempNeedle;
extern NeedleElement OilPressNeedle;
extern StaticImageElement EngineLOverlay;
extern NeedleElement FuelLeftNeedle;
extern NeedleElement FuelPressNeedle;
extern NeedleElement FuelRightNeedle;
extern StaticImageElement EngineROverlay;

double GAUGE_CALL OilTempValue(Element* needle);
double GAUGE_CALL OilPressValue(Element* needle);
double GAUGE_CALL FuelQuantityValue(Element* needle);
double GAUGE_CALL FuelPressValue(Element* needle);

// Every element of both strips fails alike.
const FailureRecord ClusterFailures[] = {
    Failure(failurekey::kElectrical, failureaction::kHide),
    Failure(failurekey::kEngineInstruments, failureaction::kReadZero),
    kEndFailures,
};

// ---------------------------------------------------------------------------
// EngineL

Element* EngineLFaceChildren[]     = {&OilTempNeedle.base, nullptr};
Element* OilTempNeedleChildren[]   = {&OilPressNeedle.base, nullptr};
Element* OilPressNeedleChildren[]  = {&EngineLOverlay.base, nullptr};

// depth 0: star plates at 1, 3, 5; OIL TEMP dial at 2; OIL PRESS dial at 4
StaticImageElement EngineLFace = StaticImage(
    Base(kStaticImage, kOilStripBitmap, {0, 0}, &EngineLGauge, EngineLFaceChildren, ClusterFailures, drawflags::kInstrumentDial));
// depth 1: oil temperature needle
NeedleElement OilTempNeedle = Needle(
    Base(kNeedle, kClusterNeedleBitmap, kOilTempPivot, &EngineLGauge, OilTempNeedleChildren, ClusterFailures, drawflags::kInstrumentPart),
    kClusterNeedleHub, tokenvar::kOilTemperature, OilTempScale, DialEntries(OilTempScale), 6, OilTempValue);
// depth 2: oil pressure needle
NeedleElement OilPressNeedle = Needle(
    Base(kNeedle, kClusterNeedleBitmap, kOilPressPivot, &EngineLGauge, OilPressNeedleChildren, ClusterFailures, drawflags::kInstrumentPart),
    kClusterNeedleHub, tokenvar::kOilPressure, OilPressScale, DialEntries(OilPressScale), 6, OilPressValue);
// depth 3: overlay over the pivots
StaticImageElement EngineLOverlay = StaticImage(
    Base(kStaticImage, kClusterOverlayBitmap, {0, 0}, &EngineLGauge, nullptr, ClusterFailures, drawflags::kInstrumentFace));

Element* EngineLElements[] = {&EngineLFace.base, nullptr};

// The oil temperature variable is in degrees Rankine; the dial reads °F.
double GAUGE_CALL OilTempValue(Element* needle) { return ClampToDial(NeedleReading(needle) - 459.67, 75, 260); }

// Oil pressure arrives in pounds per square foot; the dial reads psi.
double GAUGE_CALL OilPressValue(Element* needle) { return ClampToDial(NeedleReading(needle) / 144, 25, 90); }

// ---------------------------------------------------------------------------
// EngineR

Element* EngineRFaceChildren[]      = {&FuelLeftNeedle.base, nullptr};
Element* FuelLeftNeedleChildren[]   = {&FuelPressNeedle.base, nullptr};
Element* FuelPressNeedleChildren[]  = {&FuelRightNeedle.base, nullptr};
Element* FuelRightNeedleChildren[]  = {&EngineROverlay.base, nullptr};

// depth 0: FUEL LEFT MAIN at 1, FUEL PRESS at 3, FUEL RIGHT MAIN at 5; star plates at 2, 4
StaticImageElement EngineRFace = StaticImage(
    Base(kStaticImage, kFuelStripBitmap, {0, 0}, &EngineRGauge, EngineRFaceChildren, ClusterFailures, drawflags::kInstrumentDial));
// depth 1: left main tank needle
NeedleElement FuelLeftNeedle = Needle(
    Base(kNeedle, kClusterNeedleBitmap, kFuelLeftPivot, &EngineRGauge, FuelLeftNeedleChildren, ClusterFailures, drawflags::kInstrumentPart),
    kClusterNeedleHub, tokenvar::kFuelLeftMainQuantity, FuelLeftScale, DialEntries(FuelLeftScale), 6, FuelQuantityValue);
// depth 2: fuel pressure needle
NeedleElement FuelPressNeedle = Needle(
    Base(kNeedle, kClusterNeedleBitmap, kFuelPressPivot, &EngineRGauge, FuelPressNeedleChildren, ClusterFailures, drawflags::kInstrumentPart),
    kClusterNeedleHub, tokenvar::kFuelPressure, FuelPressScale, DialEntries(FuelPressScale), 6, FuelPressValue);
// depth 3: right main tank needle
NeedleElement FuelRightNeedle = Needle(
    Base(kNeedle, kClusterNeedleBitmap, kFuelRightPivot, &EngineRGauge, FuelRightNeedleChildren, ClusterFailures, drawflags::kInstrumentPart),
    kClusterNeedleHub, tokenvar::kFuelRightMainQuantity, FuelRightScale, DialEntries(FuelRightScale), 6, FuelQuantityValue);
// depth 4: overlay over the pivots
StaticImageElement EngineROverlay = StaticImage(
    Base(kStaticImage, kClusterOverlayBitmap, {0, 0}, &EngineRGauge, nullptr, ClusterFailures, drawflags::kInstrumentFace));

Element* EngineRElements[] = {&EngineRFace.base, nullptr};

// Both tanks report US gallons, which the dials read as they come.
double GAUGE_CALL FuelQuantityValue(Element* needle) { return ClampToDial(NeedleReading(needle), 0, 40); }

// The fuel pressure variable counts 1440 to the psi that the dial reads.
double GAUGE_CALL FuelPressValue(Element* needle) { return ClampToDial(NeedleReading(needle) / 1440, 0, 10); }

// ---------------------------------------------------------------------------

// Display only: a whole-gauge area without help text, for both strips.
const MouseRect ClusterMouse[] = {
    Parent(kWholeGauge, 0),
    kEndParent,
    kEndList,
};

}  // namespace

GaugeHeader EngineLGauge = MakeGauge("EngineL", EngineLElements, 250, ClusterMouse);

GaugeHeader EngineRGauge = MakeGauge("EngineR", EngineRElements, 250, ClusterMouse);
