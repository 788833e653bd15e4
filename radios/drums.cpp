// RadioTrans and RadioAdf: BCD numbers on mechanical digit drums. The
// transponder shows the four-digit code of TRANSPONDER_CODE and each
// knob sends the event that advances its digit; the ADF shows the hundreds,
// tens and units of ADF_FREQUENCY, and its hundreds knob works out
// the new frequency itself.
#include "records.h"

namespace radios {
namespace {

// The ADF frequency as the hundreds knob reads it; refreshed on every click.
ModuleVar AdfFrequencyVar = Token(tokenvar::kAdfFrequency);

// The drums' callbacks: DrumDigit0 picks the units digit, DrumDigit3 the
// thousands.
template <int N>
double GAUGE_CALL DrumDigit(Element* element);
constexpr ValueCallback DrumDigit0 = DrumDigit<0>;
constexpr ValueCallback DrumDigit1 = DrumDigit<1>;
constexpr ValueCallback DrumDigit2 = DrumDigit<2>;
constexpr ValueCallback DrumDigit3 = DrumDigit<3>;
int32_t GAUGE_CALL AdfHundredsKnob(MousePoint point, uint32_t mouse_flags);

constexpr int32_t kStrip = drum::kStripBitmap;

// Each drum is the only child of the one before it.
struct TransponderRecords {
  StaticImageElement face;
  Element* face_children[2];
  MovingImageElement units;
  Element* units_children[2];
  MovingImageElement tens;
  Element* tens_children[2];
  MovingImageElement hundreds;
  Element* hundreds_children[2];
  MovingImageElement thousands;
  FailureRecord upper_failures[3];
  Element* top[2];
  MouseRect mouse[7];
};

constinit TransponderRecords Trans = {
    .face = StaticImage(Base(kStaticImage, transponder::kFaceBitmap, {0, 0}, &RadioTransGauge, Trans.face_children, nullptr, drawflags::kPanelPart)),
    .face_children = {&Trans.units.base, nullptr},
    .units = Drum(Base(kMovingImage, kStrip, transponder::kDrums[0], &RadioTransGauge,
                       Trans.units_children, nullptr, drawflags::kPanelPart),
                  tokenvar::kTransponderCode, DrumDigit0),  // units digit
    .units_children = {&Trans.tens.base, nullptr},
    .tens = Drum(Base(kMovingImage, kStrip, transponder::kDrums[1], &RadioTransGauge,
                      Trans.tens_children, Trans.upper_failures, drawflags::kPanelPart),
                 tokenvar::kTransponderCode, DrumDigit1),  // tens digit
    .tens_children = {&Trans.hundreds.base, nullptr},
    .hundreds = Drum(Base(kMovingImage, kStrip, transponder::kDrums[2], &RadioTransGauge,
                          Trans.hundreds_children, Trans.upper_failures, drawflags::kPanelPart),
                     tokenvar::kTransponderCode, DrumDigit2),  // hundreds digit
    .hundreds_children = {&Trans.thousands.base, nullptr},
    .thousands = Drum(Base(kMovingImage, kStrip, transponder::kDrums[3], &RadioTransGauge,
                           nullptr, Trans.upper_failures, drawflags::kPanelPart),
                      tokenvar::kTransponderCode, DrumDigit3),  // thousands digit
    // The units drum has no failure list; the three upper drums share this one.
    .upper_failures = {Failure(failurekey::kElectrical, failureaction::kFreeze),
                       Failure(failurekey::kTransponder, failureaction::kFreeze),
                       kEndFailures},
    .top = {&Trans.face.base, nullptr},
    .mouse = {
        Parent(kWholeGauge, helpid::kTransponder),
        EventChild(transponder::kKnobs[3], cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderThousandsUp),  // thousands knob
        EventChild(transponder::kKnobs[2], cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderHundredsUp),   // hundreds knob
        EventChild(transponder::kKnobs[1], cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderTensUp),       // tens knob
        EventChild(transponder::kKnobs[0], cursors::kRaise, mouseflags::kClickHold, keyevent::kTransponderUnitsUp),      // units knob
        kEndParent,
        kEndList,
    },
};

struct AdfRecords {
  StaticImageElement face;
  Element* face_children[2];
  MovingImageElement units;
  Element* units_children[2];
  MovingImageElement tens;
  Element* tens_children[2];
  MovingImageElement hundreds;
  FailureRecord failures[3];
  Element* top[2];
  MouseRect mouse[6];
};

constinit AdfRecords Adf = {
    .face = StaticImage(Base(kStaticImage, adf::kFaceBitmap, {0, 0}, &RadioAdfGauge, Adf.face_children, nullptr, drawflags::kPanelPart)),
    .face_children = {&Adf.units.base, nullptr},
    .units = Drum(Base(kMovingImage, kStrip, adf::kDrums[0], &RadioAdfGauge, Adf.units_children,
                       Adf.failures, drawflags::kPanelPart),
                  tokenvar::kAdfFrequency, DrumDigit0),  // units digit
    .units_children = {&Adf.tens.base, nullptr},
    .tens = Drum(Base(kMovingImage, kStrip, adf::kDrums[1], &RadioAdfGauge, Adf.tens_children,
                      Adf.failures, drawflags::kPanelPart),
                 tokenvar::kAdfFrequency, DrumDigit1),  // tens digit
    .tens_children = {&Adf.hundreds.base, nullptr},
    .hundreds = Drum(Base(kMovingImage, kStrip, adf::kDrums[2], &RadioAdfGauge, nullptr,
                          Adf.failures, drawflags::kPanelPart),
                     tokenvar::kAdfFrequency, DrumDigit2),  // hundreds digit
    .failures = {Failure(failurekey::kElectrical, failureaction::kHide),
                 Failure(failurekey::kAvionicsBus, failureaction::kHide),
                 kEndFailures},
    .top = {&Adf.face.base, nullptr},
    .mouse = {
        Parent(kWholeGauge, helpid::kAdf),
        HandlerChild(adf::kKnobs[2], cursors::kRaise, mouseflags::kClickHold, AdfHundredsKnob),      // hundreds knob
        EventChild(adf::kKnobs[1], cursors::kRaise, mouseflags::kClickHold, keyevent::kAdfTensUp),   // tens knob
        EventChild(adf::kKnobs[0], cursors::kRaise, mouseflags::kClickHold, keyevent::kAdfUnitsUp),  // units knob
        kEndParent,
        kEndList,
    },
};

// Digit N of the drum's BCD variable. A nibble above 9 is passed on as it
// is: how a drum shows a value past its range is the host's affair.
template <int N>
double GAUGE_CALL DrumDigit(Element* element) {
  const auto* drum = reinterpret_cast<MovingImageElement*>(element);
  return (VarU32(drum->y_var) >> (4 * N)) & 0xF;
}

// The hundreds digit never becomes 0: it runs 1 to 9 and then back to 1.
// The tens and units go back unchanged, the thousands as 0.
int32_t GAUGE_CALL AdfHundredsKnob(MousePoint, uint32_t) {
  // Read afresh on every click: a second quick click steps from whatever
  // the host holds by then.
  Services()->LookupVar(&AdfFrequencyVar);
  const uint32_t v = VarU32(AdfFrequencyVar);
  uint32_t hundreds = (v >> 8) & 0xF;
  const uint32_t tens = (v >> 4) & 0xF, units = v & 0xF;
  if (hundreds > 9) hundreds -= 10;  // an invalid digit A-F folds onto 0-5 first
  hundreds = hundreds == 9 ? 1 : hundreds + 1;
  Services()->TriggerKeyEvent(keyevent::kAdfSet, (hundreds << 8) | (tens << 4) | units);
  return 0;
}

}  // namespace
}  // namespace radios

constinit GaugeHeader RadioTransGauge = MakeGauge("RadioTrans", radios::Trans.top, radios::kRadioWidthMm, radios::Trans.mouse);
constinit GaugeHeader RadioAdfGauge = MakeGauge("RadioAdf", radios::Adf.top, radios::kRadioWidthMm, radios::Adf.mouse);
