// Wiskey: the magnetic compass. Its card strip slides sideways behind a
// small window with a lubber line; the rest of the gauge is see-through.
#include <cmath>

#include "compass_card.h"
#include "gauges.h"

namespace {

extern MovingImageElement CompassCard;

double GAUGE_CALL CompassCardX(Element* card);
double GAUGE_CALL CompassCardY(Element* card);

Element* CompassFaceChildren[] = {&CompassCard.base, nullptr};

const FailureRecord CompassCardFailures[] = {
    Failure(failurekey::kMagneticCompass, failureaction::kReadZero),
    kEndFailures,
};

// depth 0: all pure black, so only the panel shows round the card
StaticImageElement CompassFace = StaticImage(
    Base(kStaticImage, kCompassFaceBitmap, {0, 0}, &WiskeyGauge, CompassFaceChildren, nullptr, drawflags::kBlackTransparent));
// depth 1: the card, seen through its window at gauge x 22..96, y 41..70
MovingImageElement CompassCard = MovingImage(
    Base(kMovingImage, kCompassCardBitmap, {22, 41}, &WiskeyGauge, nullptr, CompassCardFailures, drawflags::kPanelPart),
    {.var = tokenvar::kMagneticCompassHeading, .min = 0, .max = kCompassCardRange, .value = CompassCardX},  // x: heading
    {.value = CompassCardY});  // y: bound to nothing, never moves

Element* CompassElements[] = {&CompassFace.base, nullptr};

// The card moves left as the value grows, so the value is 360 minus the
// heading: heading 0 brings the N at the card's right end under the lubber
// line. A heading the card cannot show, NaN among them, parks it at 0
// (the N at the left end), never at 360.
double GAUGE_CALL CompassCardX(Element* card) {
  const double travel = 360 - VarDouble(reinterpret_cast<MovingImageElement*>(card)->x_var);
  if (travel < 0) return 0;
  if (travel > 360) return 0;
  if (std::isnan(travel)) return 0;
  return travel;
}

// The card never moves vertically; with a y range of 0 to 0 any answer
// keeps it in place.
double GAUGE_CALL CompassCardY(Element*) { return 1; }

const MouseRect CompassMouse[] = {
    Parent(kWholeGauge, helpid::kMagneticCompass),
    kEndParent,
    kEndList,
};

}  // namespace

GaugeHeader WiskeyGauge = MakeGauge("Wiskey", CompassElements, 50, CompassMouse);
