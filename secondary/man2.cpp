// Man2: manifold pressure gauge that a click in its middle shows or hides.
// Hidden, nothing of it shows: its all-black base is transparent.
#include "dials.h"
#include "gauges.h"

// 0 hides face and needle, 1 shows them. Module-wide: every copy follows it.
static uint8_t ManifoldShown = 0;

namespace {

extern IconElement Man2Face;
extern NeedleElement Man2Needle;

Element* Man2BaseChildren[] = {&Man2Face.base, nullptr};
Element* Man2FaceChildren[] = {&Man2Needle.base, nullptr};

double GAUGE_CALL Man2PressureValue(Element* element);

// depth 0: all-black base, invisible
StaticImageElement Man2Base = StaticImage(
    Base(kStaticImage, bitmap::kBlackBase, {0, 0}, &Man2Gauge, Man2BaseChildren, nullptr, drawflags::kInstrumentFace));
// depth 1: face, 10 to 35 inches of mercury
IconElement Man2Face = Icon(
    Base(kIcon, bitmap::kManifoldFace, {0, 0}, &Man2Gauge, Man2FaceChildren, nullptr, drawflags::kInstrumentPart | drawflags::kSmooth),
    tokenvar::kNone, 0, 1, nullptr);
// depth 2: needle, the same picture as the tachometer's
NeedleElement Man2Needle = Needle(
    Base(kNeedle, bitmap::kDialNeedle, kDialPivot, &Man2Gauge, nullptr, nullptr, drawflags::kInstrumentPart),
    kDialNeedleHub, tokenvar::kManifoldPressure, ManifoldScale, Entries(ManifoldScale), 6, Man2PressureValue);

Element* Man2Elements[] = {&Man2Base.base, nullptr};

// The host reports manifold pressure in lb/ft²; the dial reads inches of
// mercury and the needle rests on its stops beyond 0 and 35.
double GAUGE_CALL Man2PressureValue(Element* element) {
  const double inhg = VarDouble(reinterpret_cast<NeedleElement*>(element)->var) * 0.014139;
  if (inhg > 35) return 35;
  if (inhg < 0) return 0;
  return inhg;
}

int32_t GAUGE_CALL Man2SwitchDisplay(MousePoint, uint32_t);

// The centre area stays live while the gauge is hidden, so a second click
// brings it back.
const MouseRect Man2Mouse[] = {
    Parent(kWholeGauge, helpid::kManifoldPressure),
    HandlerChild({50, 50, 200, 200}, cursors::kPush, mouseflags::kClick, Man2SwitchDisplay),  // centre: show or hide
    kEndParent,
    kEndList,
};

// The click only records the choice; the next gaugeservice::kUpdate shows it.
int32_t GAUGE_CALL Man2SwitchDisplay(MousePoint, uint32_t) {
  ManifoldShown = 1 - ManifoldShown;
  return 0;
}

// On gaugeservice::kUpdate face and needle (depths 1 and 2) follow ManifoldShown.
void GAUGE_CALL Man2GaugeCallback(GaugeHeader* gauge, uint32_t service_id, uint32_t) {
  if (service_id != gaugeservice::kUpdate) return;
  Element* top = gauge->elements[0];
  auto apply = ManifoldShown ? ClearChainElementFlags : SetChainElementFlags;
  for (uint32_t depth = 1; depth <= 2; ++depth) apply(top, depth, drawflags::kHidden);
}

}  // namespace

GaugeHeader Man2Gauge = MakeGauge("Man2", Man2Elements, 20, Man2Mouse, Man2GaugeCallback);
