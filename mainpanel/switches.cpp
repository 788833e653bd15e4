// Electrical switches and warning lights: the switch panel with its split
// battery/alternator rocker, the avionics, nav light and NAV/GPS switches,
// and the VAC, ALT and OIL annunciators.
#include "controls_layout.h"
#include "gauges.h"

using namespace controls;

// The split rocker reads both halves itself, afresh on every update.
static ModuleVar BatteryVar = Token(tokenvar::kBatterySwitch);        // value 0 at load
static ModuleVar AlternatorVar = Token(tokenvar::kAlternatorSwitch);  // value 0 at load

static double GAUGE_CALL BatAltFrame(Element* element);

static const FailureRecord LampFailures[] = {
    Failure(failurekey::kElectrical, failureaction::kCover),
    Failure(failurekey::kAvionicsBus, failureaction::kCover),
    kEndFailures,
};

// ---------------------------------------------------------------------------
// Switch: the row of rockers, the panel lights wheel and the strobe toggle

static IconElement BatAltRocker = Icon(
    Base(kIcon, bitmap::kBatAltRocker, kBatAltRockerAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kNone, 0, 4, BatAltFrame);  // frames: both off, BAT on, ALT on, both on
static IconElement FuelPumpRocker = Icon(
    Base(kIcon, bitmap::kFuelPumpRocker, kFuelPumpRockerAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kFuelPump, 0, 2, nullptr);  // frame 0 off, 1 on, for every switch below
static IconElement LandingLightRocker = Icon(
    Base(kIcon, bitmap::kLandingRocker, kLandingRockerAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kLandingLights, 0, 2, nullptr);
static IconElement AntiCollisionRocker = Icon(
    Base(kIcon, bitmap::kAntiCollRocker, kAntiCollRockerAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kBeaconLights, 0, 2, nullptr);
static IconElement PitotHeatRocker = Icon(
    Base(kIcon, bitmap::kPitotRocker, kPitotRockerAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kPitotHeat, 0, 2, nullptr);
static IconElement PanelLightsWheel = Icon(
    Base(kIcon, bitmap::kPanelWheel, kPanelWheelAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kPanelLights, 0, 2, nullptr);  // mark low when off, high when on
static IconElement StrobeToggle = Icon(
    Base(kIcon, bitmap::kStrobeToggle, kStrobeToggleAt, &SwitchGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kStrobeLights, 0, 2, nullptr);  // lever down when off, up when on
static Element* SwitchParts[] = {&BatAltRocker.base,     &FuelPumpRocker.base,  &LandingLightRocker.base,
                                 &AntiCollisionRocker.base, &PitotHeatRocker.base, &PanelLightsWheel.base,
                                 &StrobeToggle.base,     nullptr};
static StaticImageElement SwitchBase = StaticImage(
    Base(kStaticImage, bitmap::kSwitchPanel, {0, 0}, &SwitchGauge, SwitchParts, nullptr, drawflags::kBlackTransparent));
static Element* SwitchElements[] = {&SwitchBase.base, nullptr};

// Each switch has its own area for its help text. The BAT and ALT areas
// overlap, the ALT zone is wider than its area and the strobe zone taller:
// the panel has always been laid out so.
static const MouseRect SwitchMouse[] = {
    Parent(kWholeGauge, 0),
    Parent({92, 26, 28, 60}, helpid::kBatteryMaster),         // BAT half
        EventChild({0, 0, 19, 59}, cursors::kPush, mouseflags::kClick, keyevent::kBatteryToggle), kEndParent,
    Parent({111, 26, 15, 60}, helpid::kAlternatorSwitch),     // ALT half
        EventChild({0, 0, 19, 59}, cursors::kPush, mouseflags::kClick, keyevent::kAlternatorToggle), kEndParent,
    Parent({141, 26, 41, 66}, helpid::kFuelPump),             // fuel pump
        EventChild({1, 1, 40, 65}, cursors::kPush, mouseflags::kClick, keyevent::kFuelPumpToggle), kEndParent,
    Parent({190, 26, 38, 61}, helpid::kLandingLight),         // landing light
        EventChild({1, 1, 37, 60}, cursors::kPush, mouseflags::kClick, keyevent::kLandingLightsToggle), kEndParent,
    Parent({235, 27, 39, 62}, helpid::kAntiCollisionBeacon),  // anti-collision
        EventChild({1, 1, 38, 61}, cursors::kPush, mouseflags::kClick, keyevent::kBeaconLightsToggle), kEndParent,
    Parent({280, 26, 41, 63}, helpid::kPitotHeat),            // pitot heat
        EventChild({1, 1, 40, 62}, cursors::kPush, mouseflags::kClick, keyevent::kPitotHeatToggle), kEndParent,
    Parent({324, 23, 40, 63}, helpid::kPanelLights),          // panel lights
        EventChild({1, 1, 30, 60}, cursors::kPush, mouseflags::kClick, keyevent::kPanelLightsToggle), kEndParent,
    Parent({379, 24, 36, 36}, helpid::kStrobeLights),         // strobe
        EventChild({1, 1, 34, 64}, cursors::kPush, mouseflags::kClick, keyevent::kStrobeLightsToggle), kEndParent,
    kEndParent,
    kEndList,
};
GaugeHeader SwitchGauge = MakeGauge("Switch", SwitchElements, 184, SwitchMouse);

// Each half counts only when exactly off (0, -0.0 too) or exactly on (1.0):
// anything else leaves the slot empty rather than show a wrong rocker.
static double GAUGE_CALL BatAltFrame(Element*) {
  ForwardLookupVar(&BatteryVar);
  ForwardLookupVar(&AlternatorVar);
  const double battery = VarDouble(BatteryVar);
  const double alternator = VarDouble(AlternatorVar);
  const bool battery_known = battery == 0 || battery == 1.0;
  const bool alternator_known = alternator == 0 || alternator == 1.0;
  if (!battery_known || !alternator_known) return -1;
  return (battery == 1.0 ? 1 : 0) + (alternator == 1.0 ? 2 : 0);
}

// ---------------------------------------------------------------------------
// SWavionics and swnavlight: a large toggle each over a see-through base

static IconElement AvionicsToggle = Icon(
    Base(kIcon, bitmap::kToggle, {0, 0}, &SWavionicsGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kAvionicsMaster, 0, 2, nullptr);  // frames: down (off), up (on)
static Element* AvionicsParts[] = {&AvionicsToggle.base, nullptr};
static StaticImageElement AvionicsBase = StaticImage(
    Base(kStaticImage, bitmap::kToggleBase, {0, 0}, &SWavionicsGauge, AvionicsParts, nullptr, drawflags::kBlackTransparent));
static Element* AvionicsElements[] = {&AvionicsBase.base, nullptr};

static const MouseRect AvionicsMouse[] = {
    Parent(kWholeGauge, helpid::kAvionicsMaster),
    EventChild(kToggleZone, cursors::kPush, mouseflags::kClick, keyevent::kAvionicsMasterToggle),
    kEndParent,
    kEndList,
};
GaugeHeader SWavionicsGauge = MakeGauge("SWavionics", AvionicsElements, 50, AvionicsMouse);

static IconElement NavLightToggle = Icon(
    Base(kIcon, bitmap::kToggle, {0, 0}, &swnavlightGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kNavLights, 0, 2, nullptr);  // frames: down (off), up (on)
static Element* NavLightParts[] = {&NavLightToggle.base, nullptr};
static StaticImageElement NavLightBase = StaticImage(
    Base(kStaticImage, bitmap::kToggleBase, {0, 0}, &swnavlightGauge, NavLightParts, nullptr, drawflags::kBlackTransparent));
static Element* NavLightElements[] = {&NavLightBase.base, nullptr};

static const MouseRect NavLightMouse[] = {
    Parent(kWholeGauge, helpid::kNavigationLights),
    EventChild(kToggleZone, cursors::kPush, mouseflags::kClick, keyevent::kNavLightsToggle),
    kEndParent,
    kEndList,
};
GaugeHeader swnavlightGauge = MakeGauge("swnavlight", NavLightElements, 30, NavLightMouse);

// ---------------------------------------------------------------------------
// swgpsnav: the N cap underneath, covered by the G cap when GPS drives

static IconElement NavGpsKey = Icon(
    Base(kIcon, bitmap::kNavGpsKey, {0, 0}, &swgpsnavGauge, nullptr, nullptr, drawflags::kPanelPart),
    tokenvar::kGpsDrivesNav, 0, 2, nullptr);  // frames: N, G
static Element* NavGpsParts[] = {&NavGpsKey.base, nullptr};
static StaticImageElement NavGpsBase = StaticImage(
    Base(kStaticImage, bitmap::kNavGpsKey, {0, 0}, &swgpsnavGauge, NavGpsParts, nullptr, drawflags::kBlackTransparent));
static Element* NavGpsElements[] = {&NavGpsBase.base, nullptr};

static const MouseRect NavGpsMouse[] = {
    Parent(kWholeGauge, helpid::kHsiSource),
    EventChild(kNavGpsKeyZone, cursors::kPush, mouseflags::kClick, keyevent::kGpsNavToggle),
    kEndParent,
    kEndList,
};
GaugeHeader swgpsnavGauge = MakeGauge("swgpsnav", NavGpsElements, 30, NavGpsMouse);

// ---------------------------------------------------------------------------
// Warning: three lit caps over the unlit strip; a lamp lights at 1

static IconElement VacuumLamp = Icon(
    Base(kIcon, bitmap::kVacLamp, kVacLampAt, &WarningGauge, nullptr, LampFailures, drawflags::kLitDisplay),
    tokenvar::kLowVacuumWarning, 0, 1, VarMinusOne);  // VAC
static IconElement AlternatorLamp = Icon(
    Base(kIcon, bitmap::kAltLamp, kAltLampAt, &WarningGauge, nullptr, LampFailures, drawflags::kLitDisplay),
    tokenvar::kLowVoltageWarning, 0, 1, VarMinusOne);  // ALT
static IconElement OilLamp = Icon(
    Base(kIcon, bitmap::kOilLamp, kOilLampAt, &WarningGauge, nullptr, LampFailures, drawflags::kLitDisplay),
    tokenvar::kLowOilPressureWarning, 0, 1, VarMinusOne);  // OIL
static Element* WarningLamps[] = {&VacuumLamp.base, &AlternatorLamp.base, &OilLamp.base, nullptr};
static StaticImageElement WarningBase = StaticImage(
    Base(kStaticImage, bitmap::kWarningStrip, {0, 0}, &WarningGauge, WarningLamps, nullptr, drawflags::kPanelPart));
static Element* WarningElements[] = {&WarningBase.base, nullptr};

static const MouseRect WarningMouse[] = {
    Parent(kWholeGauge, 0),  // the lights do not react to clicks
    kEndParent,
    kEndList,
};
GaugeHeader WarningGauge = MakeGauge("Warning", WarningElements, 100, WarningMouse);
