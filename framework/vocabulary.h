// The numbers that modules and host exchange: token variables, key events,
// failure keys and actions, help ids, draw flags, mouse flags, cursors and
// gauge callback service ids, each named once. The
// modules build it into their records and the host reads them back with
// the same names, so neither side needs the catalogue to say what a number
// means. Names follow the catalogue's (BATTERY_SWITCH is
// tokenvar::kBatterySwitch); the catalogue adds units, ranges and texts.
//
// Constants only: a module carries its own copy of everything it uses.
#pragma once

#include <cstdint>

// The host's variables the gauges read, with the unit they hold.
namespace tokenvar {
inline constexpr uint32_t kNone                           = 0x000;   // binds nothing
inline constexpr uint32_t kPanelLights                    = 0x00a;   // 0 off, 1 on
inline constexpr uint32_t kStrobeLights                   = 0x00b;   // 0 off, 1 on
inline constexpr uint32_t kPitotHeat                      = 0x00d;   // 0 off, 1 on
inline constexpr uint32_t kLandingLights                  = 0x00e;   // 0 off, 1 on
inline constexpr uint32_t kAdfFrequency                   = 0x010;   // BCD kHz
inline constexpr uint32_t kCom1ActiveFrequency            = 0x017;   // BCD MHz
inline constexpr uint32_t kNav1ActiveFrequency            = 0x018;   // BCD MHz
inline constexpr uint32_t kNav2ActiveFrequency            = 0x01b;   // BCD MHz
inline constexpr uint32_t kDme1Distance                   = 0x01f;   // NM, -1 no station
inline constexpr uint32_t kDme1Speed                      = 0x020;   // kt
inline constexpr uint32_t kDme2Distance                   = 0x023;   // NM, -1 no station
inline constexpr uint32_t kDme2Speed                      = 0x024;   // kt
inline constexpr uint32_t kTransponderCode                = 0x026;   // BCD code
inline constexpr uint32_t kNav1CdiDeviation               = 0x028;   // full scale at -127 and 127
inline constexpr uint32_t kNav1ToFrom                     = 0x02b;   // 0 none, 1 TO, 2 FROM
inline constexpr uint32_t kNav1Obs                        = 0x02d;   // degrees
inline constexpr uint32_t kNav2CdiDeviation               = 0x032;   // full scale at -127 and 127
inline constexpr uint32_t kNav2ToFrom                     = 0x034;   // 0 none, 1 TO, 2 FROM
inline constexpr uint32_t kNav2Obs                        = 0x036;   // degrees
inline constexpr uint32_t kMagneticCompassHeading         = 0x053;   // degrees
inline constexpr uint32_t kGyroHeading                    = 0x054;   // degrees
inline constexpr uint32_t kAutopilotMaster                = 0x067;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotNavHold               = 0x069;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotHeadingHold           = 0x06a;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotHeadingBug            = 0x06b;   // degrees
inline constexpr uint32_t kAutopilotAltitudeHold          = 0x06c;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotSelectedAltitude      = 0x06d;   // ft
inline constexpr uint32_t kAutopilotApproachHold          = 0x070;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotBackCourseHold        = 0x071;   // 0 off, 1 engaged
inline constexpr uint32_t kAutopilotSelectedVerticalSpeed = 0x078;   // ft/min
inline constexpr uint32_t kThrottleLever                  = 0x080;   // 0 idle, 16383 full
inline constexpr uint32_t kPropellerLever                 = 0x081;   // 0 low rpm, 16383 high rpm
inline constexpr uint32_t kMixtureLever                   = 0x082;   // 0 cut-off, 16383 rich
inline constexpr uint32_t kKeySwitch                      = 0x084;   // 0 OFF, 1 R, 2 L, 3 BOTH, 4 START
inline constexpr uint32_t kFuelRightMainQuantity          = 0x12f;   // US gal
inline constexpr uint32_t kFuelLeftMainQuantity           = 0x130;   // US gal
inline constexpr uint32_t kFuelSelector                   = 0x133;   // 0 LEFT, 1 BOTH, 3 RIGHT
inline constexpr uint32_t kFlapsPosition                  = 0x14a;   // 0 up, 16383 full down
inline constexpr uint32_t kOutsideAirTemperature          = 0x15e;   // degrees C / 256
inline constexpr uint32_t kMarkerBeacon                   = 0x162;   // 0 none, 1 outer, 2 middle, 3 inner
inline constexpr uint32_t kDmeSpareInput                  = 0x163;   // -
inline constexpr uint32_t kEngineCombustion               = 0x169;   // 0 stopped, 1 running
inline constexpr uint32_t kAlternatorSwitch               = 0x16b;   // 0 off, 1 on
inline constexpr uint32_t kBatterySwitch                  = 0x16c;   // 0 off, 1 on
inline constexpr uint32_t kCarbHeat                       = 0x16d;   // 0 cold, 1 hot
inline constexpr uint32_t kFuelPump                       = 0x16f;   // 0 off, 1 on
inline constexpr uint32_t kBeaconLights                   = 0x170;   // 0 off, 1 on
inline constexpr uint32_t kLowVacuumWarning               = 0x17a;   // 0 dark, 1 lit
inline constexpr uint32_t kLowOilPressureWarning          = 0x17d;   // 0 dark, 1 lit
inline constexpr uint32_t kLowVoltageWarning              = 0x17e;   // 0 dark, 1 lit
inline constexpr uint32_t kEngineRpm                      = 0x186;   // rpm
inline constexpr uint32_t kManifoldPressure               = 0x187;   // lb/ft2
inline constexpr uint32_t kExhaustGasTemperature          = 0x19d;   // degrees Rankine
inline constexpr uint32_t kOilTemperature                 = 0x1a0;   // degrees Rankine
inline constexpr uint32_t kOilPressure                    = 0x1a2;   // lb/ft2
inline constexpr uint32_t kFuelPressure                   = 0x1a9;   // lb/ft2 x 10
inline constexpr uint32_t kNavLights                      = 0x26b;   // 0 off, 1 on
inline constexpr uint32_t kAvionicsMaster                 = 0x2e4;   // 0 off, 1 on
inline constexpr uint32_t kAmmeter                        = 0x2ee;   // A
inline constexpr uint32_t kElevatorTrim                   = 0x30f;   // rad, nose down negative
inline constexpr uint32_t kGpsDrivesNav                   = 0x350;   // 0 NAV, 1 GPS
inline constexpr uint32_t kHsiGlideslopeDeviation         = 0x352;   // full scale at -1 and 1
inline constexpr uint32_t kHsiGlideslopeFlag              = 0x353;   // 0 flag shown, -1 flag hidden
inline constexpr uint32_t kHsiGlideslopeValid             = 0x354;   // 0 no signal, 1 receiving
inline constexpr uint32_t kHsiCourse                      = 0x356;   // degrees
inline constexpr uint32_t kHsiHeadingBug                  = 0x357;   // degrees
inline constexpr uint32_t kCom2ActiveFrequency            = 0x366;   // BCD MHz
inline constexpr uint32_t kAudioCom1                      = 0x36a;   // 0 off, 1 on
inline constexpr uint32_t kAudioCom2                      = 0x36b;   // 0 off, 1 on
inline constexpr uint32_t kAudioNav1                      = 0x36d;   // 0 off, 1 on
inline constexpr uint32_t kAudioNav2                      = 0x36e;   // 0 off, 1 on
inline constexpr uint32_t kAudioDme                       = 0x36f;   // 0 off, 1 on
inline constexpr uint32_t kAudioAdf                       = 0x370;   // 0 off, 1 on
inline constexpr uint32_t kAudioMarker                    = 0x371;   // 0 off, 1 on
inline constexpr uint32_t kEnginePrimerStrokes            = 0x8001;  // strokes
// The host's aircraft systems model keeps these; no gauge reads them.
inline constexpr uint32_t kFuelLeftTank                   = 0x8002;  // US gal in the tank
inline constexpr uint32_t kFuelRightTank                  = 0x8003;  // US gal in the tank
inline constexpr uint32_t kBatteryCharge                  = 0x8004;  // 0 flat, 1 full
inline constexpr uint32_t kBusVoltage                     = 0x8005;  // V
inline constexpr uint32_t kVacuumSuction                  = 0x8006;  // inHg
inline constexpr uint32_t kFuelFlow                       = 0x8007;  // US gal/h
inline constexpr uint32_t kPressureAltitude               = 0x8008;  // ft
inline constexpr uint32_t kIsaDeviation                   = 0x8009;  // degrees C above the standard atmosphere
}  // namespace tokenvar

// The positions KEY_SWITCH and FUEL_SELECTOR hold, as the key switch and
// the selector handle set them.
namespace keyswitch {
enum Position : uint32_t {
  kOff   = 0,
  kRight = 1,  // right magneto alone
  kLeft  = 2,  // left magneto alone
  kBoth  = 3,
  kStart = 4,  // both magnetos and the starter; springs back to BOTH
};
}  // namespace keyswitch
namespace fuelselector {
enum Position : uint32_t {
  kLeft  = 0,
  kBoth  = 1,
  kRight = 3,
};
}  // namespace fuelselector

// What a click asks the host to do; the avionics model carries it out.
namespace keyevent {
inline constexpr uint32_t kStrobeLightsToggle     = 0x10018;
inline constexpr uint32_t kCarbHeatToggle         = 0x10023;
inline constexpr uint32_t kApMaster               = 0x1002c;
inline constexpr uint32_t kKeySwitchLeft          = 0x10062;
inline constexpr uint32_t kKeySwitchRight         = 0x10063;
inline constexpr uint32_t kCom1MhzDown            = 0x10064;
inline constexpr uint32_t kCom1MhzUp              = 0x10065;
inline constexpr uint32_t kCom1KhzDown            = 0x10066;
inline constexpr uint32_t kCom1KhzUp              = 0x10067;
inline constexpr uint32_t kNav1MhzDown            = 0x10068;
inline constexpr uint32_t kNav1MhzUp              = 0x10069;
inline constexpr uint32_t kNav1KhzDown            = 0x1006a;
inline constexpr uint32_t kNav1KhzUp              = 0x1006b;
inline constexpr uint32_t kNav2MhzDown            = 0x1006c;
inline constexpr uint32_t kNav2MhzUp              = 0x1006d;
inline constexpr uint32_t kNav2KhzDown            = 0x1006e;
inline constexpr uint32_t kNav2KhzUp              = 0x1006f;
inline constexpr uint32_t kAdfTensUp              = 0x10071;
inline constexpr uint32_t kAdfUnitsUp             = 0x10072;
inline constexpr uint32_t kTransponderThousandsUp = 0x10073;
inline constexpr uint32_t kTransponderHundredsUp  = 0x10074;
inline constexpr uint32_t kTransponderTensUp      = 0x10075;
inline constexpr uint32_t kTransponderUnitsUp     = 0x10076;
inline constexpr uint32_t kNav1ObsDown            = 0x1007e;
inline constexpr uint32_t kNav1ObsUp              = 0x1007f;
inline constexpr uint32_t kNav2ObsDown            = 0x10080;
inline constexpr uint32_t kNav2ObsUp              = 0x10081;
inline constexpr uint32_t kAdfSet                 = 0x100b2;
inline constexpr uint32_t kApAprHold              = 0x100bc;
inline constexpr uint32_t kApBcHold               = 0x100c0;
inline constexpr uint32_t kApNavHold              = 0x100c1;
inline constexpr uint32_t kPanelLightsToggle      = 0x100d6;
inline constexpr uint32_t kLandingLightsToggle    = 0x100d7;
inline constexpr uint32_t kPropellerLeverSet      = 0x100e7;
inline constexpr uint32_t kApHdgHold              = 0x10106;
inline constexpr uint32_t kApAltHold              = 0x10107;
inline constexpr uint32_t kThrottleLeverSet       = 0x1011c;
inline constexpr uint32_t kAudioNav1Toggle        = 0x10132;
inline constexpr uint32_t kAudioNav2Toggle        = 0x10133;
inline constexpr uint32_t kAudioDmeToggle         = 0x10134;
inline constexpr uint32_t kAudioAdfToggle         = 0x10136;
inline constexpr uint32_t kPitotHeatToggle        = 0x10142;
inline constexpr uint32_t kHeadingBugUp           = 0x10157;
inline constexpr uint32_t kHeadingBugDown         = 0x10158;
inline constexpr uint32_t kApAltitudeUp           = 0x10164;
inline constexpr uint32_t kApAltitudeDown         = 0x10165;
inline constexpr uint32_t kApVerticalSpeedUp      = 0x10166;
inline constexpr uint32_t kApVerticalSpeedDown    = 0x10167;
inline constexpr uint32_t kMixtureLeverSet        = 0x1017f;
inline constexpr uint32_t kFuelSelectorLeft       = 0x101a3;
inline constexpr uint32_t kFuelSelectorBoth       = 0x101a5;
inline constexpr uint32_t kFuelSelectorRight      = 0x101a6;
inline constexpr uint32_t kFuelPumpToggle         = 0x102bd;
inline constexpr uint32_t kPrimer                 = 0x102be;
inline constexpr uint32_t kBeaconLightsToggle     = 0x102bf;
inline constexpr uint32_t kBatteryToggle          = 0x102c1;
inline constexpr uint32_t kAlternatorToggle       = 0x102c2;
inline constexpr uint32_t kAvionicsMasterToggle   = 0x102f5;
inline constexpr uint32_t kGpsNavToggle           = 0x10347;
inline constexpr uint32_t kNavLightsToggle        = 0x1034b;
inline constexpr uint32_t kCom2MhzDown            = 0x10384;
inline constexpr uint32_t kCom2MhzUp              = 0x10385;
inline constexpr uint32_t kCom2KhzDown            = 0x10386;
inline constexpr uint32_t kCom2KhzUp              = 0x10388;
inline constexpr uint32_t kAudioCom1Toggle        = 0x1039f;
inline constexpr uint32_t kAudioCom2Toggle        = 0x103a0;
inline constexpr uint32_t kAudioMarkerToggle      = 0x103ad;
}  // namespace keyevent

// Systems that can fail: an element lists the keys that freeze, hide or
// cover it.
namespace failurekey {
inline constexpr uint32_t kEngine            = 2;
inline constexpr uint32_t kComRadios         = 9;
inline constexpr uint32_t kEngineInstruments = 10;
inline constexpr uint32_t kHeadingGyro       = 11;
inline constexpr uint32_t kMagneticCompass   = 12;
inline constexpr uint32_t kDme               = 13;
inline constexpr uint32_t kNav1Receiver      = 14;
inline constexpr uint32_t kNav2Receiver      = 15;
inline constexpr uint32_t kTransponder       = 17;
inline constexpr uint32_t kElectrical        = 20;  // the electrical system and panels
inline constexpr uint32_t kAvionicsBus       = 21;
// The host's own: no gauge carries them, its aircraft systems model acts on them.
inline constexpr uint32_t kVacuumPump        = 30;
inline constexpr uint32_t kAlternator        = 31;
inline constexpr uint32_t kFuelSupply        = 32;
}  // namespace failurekey

// What the host does to an element while one of its failure keys is
// reported.
namespace failureaction {
inline constexpr uint32_t kFreeze   = 0x0;  // it keeps showing what it showed
inline constexpr uint32_t kReadZero = 0x1;  // its variables read 0
inline constexpr uint32_t kHide     = 0x2;  // it disappears
inline constexpr uint32_t kCover    = 0x3;  // a dark cover lies over it
}  // namespace failureaction

// How the host draws an element. The modules set them in their records; a
// callback may set and clear kHidden afterwards.
namespace drawflags {
inline constexpr uint32_t kBlackTransparent = 0x00000001;  // pure black pixels are left out
inline constexpr uint32_t kFloodLit         = 0x00000002;  // lit by the panel flood light at night
inline constexpr uint32_t kSelfLuminous     = 0x00000004;  // a display or lamp that makes its own light
inline constexpr uint32_t kSmooth           = 0x00000080;  // resampled with an area-averaging filter
inline constexpr uint32_t kInstrumentLit    = 0x00004000;  // lit by the instrument's own lamps at night
inline constexpr uint32_t kHidden           = 0x40000000;  // this element is not drawn; its children are

// The sets the gauges carry, named after what wears them; kSmooth is added
// where a picture is scaled.
inline constexpr uint32_t kPanelPart      = kBlackTransparent | kFloodLit;                  // 0x3: switch, knob, marker
inline constexpr uint32_t kDisplayText    = kFloodLit | kSelfLuminous;                      // 0x6: text on its own dark window
inline constexpr uint32_t kLitDisplay     = kBlackTransparent | kFloodLit | kSelfLuminous;  // 0x7: display or lamp
inline constexpr uint32_t kInstrumentFace = kBlackTransparent | kInstrumentLit;             // 0x4001: dial face, cover
inline constexpr uint32_t kInstrumentDial = kFloodLit | kInstrumentLit;                     // 0x4002: opaque dial strip
inline constexpr uint32_t kInstrumentPart = kBlackTransparent | kFloodLit | kInstrumentLit; // 0x4003: needle, pointer
}  // namespace drawflags

// Why the host calls a gauge's callback: the module is told the service id
// and acts on the ones it knows.
namespace gaugeservice {
inline constexpr uint32_t kCreated = 0x2;  // the host has made an instance of the gauge
inline constexpr uint32_t kUpdate  = 0x6;  // an update begins, before any element is brought up to date
}  // namespace gaugeservice

// The help text over an area, named after what the area is.
namespace helpid {
inline constexpr uint32_t kCarbHeat              = 40975;
inline constexpr uint32_t kFlapPosition          = 40981;
inline constexpr uint32_t kElevatorTrim          = 41006;
inline constexpr uint32_t kPrimer                = 41021;
inline constexpr uint32_t kDme                   = 42756;
inline constexpr uint32_t kDmeSource             = 42760;
inline constexpr uint32_t kTransponder           = 42762;
inline constexpr uint32_t kCom1                  = 42768;
inline constexpr uint32_t kCom2                  = 42770;
inline constexpr uint32_t kNav1                  = 42772;
inline constexpr uint32_t kNav2                  = 42774;
inline constexpr uint32_t kAdf                   = 42776;
inline constexpr uint32_t kOutsideAirTemperature = 43546;
inline constexpr uint32_t kAlternatorSwitch      = 43780;
inline constexpr uint32_t kAutopilotMaster       = 43790;
inline constexpr uint32_t kAvionicsMaster        = 43791;
inline constexpr uint32_t kBatteryMaster         = 43795;
inline constexpr uint32_t kExhaustGasTemperature = 43805;
inline constexpr uint32_t kEngineLevers          = 43808;
inline constexpr uint32_t kFuelSelector          = 43821;
inline constexpr uint32_t kHeadingBug            = 43827;
inline constexpr uint32_t kHsi                   = 43830;
inline constexpr uint32_t kCourse                = 43832;
inline constexpr uint32_t kAntiCollisionBeacon   = 43837;
inline constexpr uint32_t kLandingLight          = 43838;
inline constexpr uint32_t kNavigationLights      = 43839;
inline constexpr uint32_t kPanelLights           = 43840;
inline constexpr uint32_t kStrobeLights          = 43842;
inline constexpr uint32_t kIgnitionKey           = 43845;
inline constexpr uint32_t kManifoldPressure      = 43846;
inline constexpr uint32_t kMiddleMarker          = 43847;
inline constexpr uint32_t kInnerMarker           = 43848;
inline constexpr uint32_t kOuterMarker           = 43849;
inline constexpr uint32_t kHsiSource             = 43853;
inline constexpr uint32_t kPitotHeat             = 43863;
inline constexpr uint32_t kFuelPump              = 43879;
inline constexpr uint32_t kVor2Course            = 43891;
inline constexpr uint32_t kMagneticCompass       = 43895;
inline constexpr uint32_t kAutopilotBackCourse   = 44418;
inline constexpr uint32_t kAutopilotApproach     = 44419;
inline constexpr uint32_t kAutopilotNav          = 44421;
inline constexpr uint32_t kAutopilotHeading      = 44423;
inline constexpr uint32_t kAutopilotAltitudeHold = 44428;
inline constexpr uint32_t kSelectedAltitude      = 44429;
}  // namespace helpid

// What a child of a mouse list answers to, and what the host reports to a
// handler: a click, and while the button stays down either repeats or
// moves of the pointer.
namespace mouseflags {
inline constexpr uint32_t kLeftSingle = 0x20000000;
inline constexpr uint32_t kRepeat     = 0x00200000;
inline constexpr uint32_t kDrag       = 0x00800000;

inline constexpr uint32_t kClick     = kLeftSingle;            // buttons, switches, handlers
inline constexpr uint32_t kClickHold = kLeftSingle | kRepeat;  // knobs that step while held
inline constexpr uint32_t kClickDrag = kLeftSingle | kDrag;    // levers that follow the pointer
}  // namespace mouseflags

// The pointer shape over a child; parents and end entries carry kNone.
namespace cursors {
inline constexpr int32_t kNone  = -1;
inline constexpr int32_t kRaise = 1;  // the half that turns a value up
inline constexpr int32_t kLower = 2;  // the half that turns it down
inline constexpr int32_t kPush  = 5;  // buttons, switches, levers
}  // namespace cursors
