/*
 * Holds the host's catalogues as constant tables: token variables, key events, failure keys, help
 * texts by help id, and help texts for click areas that have none. Lookups by id or name scan
 * these tables one row at a time, so row order does not affect what they find. PrepareVariables
 * copies each variable's form and initial value into a VariableStore, and the avionics model reads
 * the min/max ranges through FindVariable to clamp its steps and levers. ChangedBy joins the key
 * events that the avionics tables say change a variable with the table's own "changed by" text.
 * CatalogueMarkdown renders every table, in row order, as one Markdown document.
 */
#include "model/catalogue.h"

#include <algorithm>
#include <cstdio>
#include <sstream>

#include "model/avionics.h"
#include "vocabulary.h"

namespace vantor {
namespace {

using enum VarForm;

// Who else moves a variable, besides the key events that change it.
constexpr std::string_view kWorld = "scenario or live simulator";
// Used for the values the person may also move: the two headings, flap position, elevator trim and
// pressure altitude. kWorld is for those only scenarios or a live simulator move.
constexpr std::string_view kWorldOrPerson = "scenario, live simulator or the person";
// What the aircraft systems model computes (docs/aircraft.md); a scenario
// track on it overrides it while the track plays.
constexpr std::string_view kModel = "aircraft systems model";
// The outside air dial's ends, -60 and 160 F, in the variable's unit.
constexpr double kDialLowOat = (-60 - 32) / 1.8 / 256, kDialHighOat = (160 - 32) / 1.8 / 256;

// Ordered by id. The key events that change a variable come from the
// avionics model's tables (ChangedBy); the last column says who else moves
// it. Radio frequencies keep four BCD digits in the low 16 bits
// with the leading 1 of the MHz left out: 0x2280 is 122.80.
constexpr VariableInfo kVariables[] = {
  // id                                        name                                 unit                                  form    initial     min          max         changed by, besides key events
  {tokenvar::kPanelLights,                     "PANEL_LIGHTS",                      "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kStrobeLights,                    "STROBE_LIGHTS",                     "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kPitotHeat,                       "PITOT_HEAT",                        "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kLandingLights,                   "LANDING_LIGHTS",                    "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAdfFrequency,                    "ADF_FREQUENCY",                     "BCD kHz",                            U32,    0x0350,     0x0100,      0x1799,     ""},
  {tokenvar::kCom1ActiveFrequency,             "COM1_ACTIVE_FREQUENCY",             "BCD MHz",                            U32,    0x2280,     0x1800,      0x3697,     ""},
  {tokenvar::kNav1ActiveFrequency,             "NAV1_ACTIVE_FREQUENCY",             "BCD MHz",                            U32,    0x1030,     0x0800,      0x1795,     ""},
  {tokenvar::kNav2ActiveFrequency,             "NAV2_ACTIVE_FREQUENCY",             "BCD MHz",                            U32,    0x1450,     0x0800,      0x1795,     ""},
  {tokenvar::kDme1Distance,                    "DME1_DISTANCE",                     "NM, -1 no station",                  Double, -1,         -1,          300,        kWorld},
  {tokenvar::kDme1Speed,                       "DME1_SPEED",                        "kt",                                 Double, 0,          0,           999,        kWorld},
  {tokenvar::kDme2Distance,                    "DME2_DISTANCE",                     "NM, -1 no station",                  Double, -1,         -1,          300,        kWorld},
  {tokenvar::kDme2Speed,                       "DME2_SPEED",                        "kt",                                 Double, 0,          0,           999,        kWorld},
  {tokenvar::kTransponderCode,                 "TRANSPONDER_CODE",                  "BCD code",                           U32,    0x1200,     0x0000,      0x7777,     ""},
  {tokenvar::kNav1CdiDeviation,                "NAV1_CDI_DEVIATION",                "full scale at -127 and 127",         Double, 0,          -127,        127,        kWorld},
  {tokenvar::kNav1ToFrom,                      "NAV1_TO_FROM",                      "0 none, 1 TO, 2 FROM",               U32,    0,          0,           2,          kWorld},
  {tokenvar::kNav1Obs,                         "NAV1_OBS",                          "degrees",                            Double, 0,          0,           359,        ""},
  {tokenvar::kNav2CdiDeviation,                "NAV2_CDI_DEVIATION",                "full scale at -127 and 127",         Double, 0,          -127,        127,        kWorld},
  {tokenvar::kNav2ToFrom,                      "NAV2_TO_FROM",                      "0 none, 1 TO, 2 FROM",               U16,    0,          0,           2,          kWorld},
  {tokenvar::kNav2Obs,                         "NAV2_OBS",                          "degrees",                            Double, 0,          0,           359,        ""},
  {tokenvar::kMagneticCompassHeading,          "MAGNETIC_COMPASS_HEADING",          "degrees",                            Double, 0,          0,           360,        kWorldOrPerson},
  {tokenvar::kGyroHeading,                     "GYRO_HEADING",                      "degrees",                            Double, 0,          0,           360,        kWorldOrPerson},
  {tokenvar::kAutopilotMaster,                 "AUTOPILOT_MASTER",                  "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotNavHold,                "AUTOPILOT_NAV_HOLD",                "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotHeadingHold,            "AUTOPILOT_HEADING_HOLD",            "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotHeadingBug,             "AUTOPILOT_HEADING_BUG",             "degrees",                            Double, 0,          0,           359,        ""},
  {tokenvar::kAutopilotAltitudeHold,           "AUTOPILOT_ALTITUDE_HOLD",           "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotSelectedAltitude,       "AUTOPILOT_SELECTED_ALTITUDE",       "ft",                                 Double, 3000,       0,           30000,      ""},
  {tokenvar::kAutopilotApproachHold,           "AUTOPILOT_APPROACH_HOLD",           "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotBackCourseHold,         "AUTOPILOT_BACK_COURSE_HOLD",        "0 off, 1 engaged",                   Double, 0,          0,           1,          ""},
  {tokenvar::kAutopilotSelectedVerticalSpeed,  "AUTOPILOT_SELECTED_VERTICAL_SPEED", "ft/min",                             Double, 0,          -2000,       2000,       ""},
  {tokenvar::kThrottleLever,                   "THROTTLE_LEVER",                    "0 idle, 16383 full",                 Double, 0,          0,           16383,      ""},
  {tokenvar::kPropellerLever,                  "PROPELLER_LEVER",                   "0 low rpm, 16383 high rpm",          Double, 16383,      0,           16383,      ""},
  {tokenvar::kMixtureLever,                    "MIXTURE_LEVER",                     "0 cut-off, 16383 rich",              Double, 0,          0,           16383,      ""},
  {tokenvar::kKeySwitch,                       "KEY_SWITCH",                        "0 OFF, 1 R, 2 L, 3 BOTH, 4 START",   U32,    0,          0,           4,          "START springs back to BOTH"},
  {tokenvar::kFuelRightMainQuantity,           "FUEL_RIGHT_MAIN_QUANTITY",          "US gal",                             Double, 0,          0,           40,         "aircraft systems model: the tank's contents while the main bus is alive, 0 without power"},
  {tokenvar::kFuelLeftMainQuantity,            "FUEL_LEFT_MAIN_QUANTITY",           "US gal",                             Double, 0,          0,           40,         "aircraft systems model: the tank's contents while the main bus is alive, 0 without power"},
  {tokenvar::kFuelSelector,                    "FUEL_SELECTOR",                     "0 LEFT, 1 BOTH, 3 RIGHT",            U32,    1,          0,           3,          ""},
  {tokenvar::kFlapsPosition,                   "FLAPS_POSITION",                    "0 up, 16383 full down",              Double, 0,          0,           16383,      kWorldOrPerson},
  {tokenvar::kOutsideAirTemperature,           "OUTSIDE_AIR_TEMPERATURE",           "degrees C / 256",                    Double, 15.0 / 256, kDialLowOat, kDialHighOat, "aircraft systems model: the day's temperature at PRESSURE_ALTITUDE; a value set from outside (the person, a live simulator) sets the day's temperature there"},
  {tokenvar::kMarkerBeacon,                    "MARKER_BEACON",                     "0 none, 1 outer, 2 middle, 3 inner", Double, 0,          0,           3,          kWorld},
  {tokenvar::kDmeSpareInput,                   "DME_SPARE_INPUT",                   "-",                                  Double, 0,          0,           0,          "nothing: the DME texts bind it but never read it"},
  {tokenvar::kEngineCombustion,                "ENGINE_COMBUSTION",                 "0 stopped, 1 running",               Double, 0,          0,           1,          kModel},
  {tokenvar::kAlternatorSwitch,                "ALTERNATOR_SWITCH",                 "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kBatterySwitch,                   "BATTERY_SWITCH",                    "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kCarbHeat,                        "CARB_HEAT",                         "0 cold, 1 hot",                      Double, 0,          0,           1,          ""},
  {tokenvar::kFuelPump,                        "FUEL_PUMP",                         "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kBeaconLights,                    "BEACON_LIGHTS",                     "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kLowVacuumWarning,                "LOW_VACUUM_WARNING",                "0 dark, 1 lit",                      Double, 0,          0,           1,          kModel},
  {tokenvar::kLowOilPressureWarning,           "LOW_OIL_PRESSURE_WARNING",          "0 dark, 1 lit",                      Double, 0,          0,           1,          kModel},
  {tokenvar::kLowVoltageWarning,               "LOW_VOLTAGE_WARNING",               "0 dark, 1 lit",                      Double, 0,          0,           1,          kModel},
  {tokenvar::kEngineRpm,                       "ENGINE_RPM",                        "rpm",                                Double, 0,          0,           3000,       kModel},
  {tokenvar::kManifoldPressure,                "MANIFOLD_PRESSURE",                 "lb/ft2",                             Double, 2116.2,     0,           2475,       kModel},
  {tokenvar::kExhaustGasTemperature,           "EXHAUST_GAS_TEMPERATURE",           "degrees Rankine",                    Double, 518.67,     419.67,      2159.67,    kModel},
  {tokenvar::kOilTemperature,                  "OIL_TEMPERATURE",                   "degrees Rankine",                    Double, 518.67,     419.67,      719.67,     kModel},
  {tokenvar::kOilPressure,                     "OIL_PRESSURE",                      "lb/ft2",                             Double, 0,          0,           12960,      kModel},
  {tokenvar::kFuelPressure,                    "FUEL_PRESSURE",                     "lb/ft2 x 10",                        Double, 0,          0,           14400,      kModel},
  {tokenvar::kNavLights,                       "NAV_LIGHTS",                        "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAvionicsMaster,                  "AVIONICS_MASTER",                   "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAmmeter,                         "AMMETER",                           "A",                                  Double, 0,          0,           60,         kModel},
  {tokenvar::kElevatorTrim,                    "ELEVATOR_TRIM",                     "rad, nose down negative",            Double, 0,          -0.40,       0.40,       kWorldOrPerson},
  {tokenvar::kGpsDrivesNav,                    "GPS_DRIVES_NAV",                    "0 NAV, 1 GPS",                       Double, 0,          0,           1,          ""},
  {tokenvar::kHsiGlideslopeDeviation,          "HSI_GLIDESLOPE_DEVIATION",          "full scale at -1 and 1",             Double, 0,          -1,          1,          kWorld},
  {tokenvar::kHsiGlideslopeFlag,               "HSI_GLIDESLOPE_FLAG",               "0 flag shown, -1 flag hidden",       Double, 0,          -1,          0,          kWorld},
  {tokenvar::kHsiGlideslopeValid,              "HSI_GLIDESLOPE_VALID",              "0 no signal, 1 receiving",           Double, 0,          0,           1,          kWorld},
  {tokenvar::kHsiCourse,                       "HSI_COURSE",                        "degrees",                            Double, 0,          0,           359,        ""},
  {tokenvar::kHsiHeadingBug,                   "HSI_HEADING_BUG",                   "degrees",                            Double, 0,          0,           359,        ""},
  {tokenvar::kCom2ActiveFrequency,             "COM2_ACTIVE_FREQUENCY",             "BCD MHz",                            U32,    0x2190,     0x1800,      0x3697,     ""},
  {tokenvar::kAudioCom1,                       "AUDIO_COM1",                        "0 off, 1 on",                        Double, 1,          0,           1,          ""},
  {tokenvar::kAudioCom2,                       "AUDIO_COM2",                        "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAudioNav1,                       "AUDIO_NAV1",                        "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAudioNav2,                       "AUDIO_NAV2",                        "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAudioDme,                        "AUDIO_DME",                         "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAudioAdf,                        "AUDIO_ADF",                         "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  {tokenvar::kAudioMarker,                     "AUDIO_MARKER",                      "0 off, 1 on",                        Double, 0,          0,           1,          ""},
  // Kept by the host alone: no gauge reads them; scenarios, the person
  // and a live simulator may.
  {tokenvar::kEnginePrimerStrokes,             "ENGINE_PRIMER_STROKES",             "strokes",                            Double, 0,          0,           6,          "the engine burns them when it fires, cranking with the throttle open clears them"},
  {tokenvar::kFuelLeftTank,                    "FUEL_LEFT_TANK",                    "US gal",                             Double, 20,         0,           40,         "aircraft systems model (burn) or the person"},
  {tokenvar::kFuelRightTank,                   "FUEL_RIGHT_TANK",                   "US gal",                             Double, 20,         0,           40,         "aircraft systems model (burn) or the person"},
  {tokenvar::kBatteryCharge,                   "BATTERY_CHARGE",                    "0 flat, 1 full",                     Double, 1,          0,           1,          "aircraft systems model or the person"},
  {tokenvar::kBusVoltage,                      "BUS_VOLTAGE",                       "V",                                  Double, 0,          0,           15,         kModel},
  {tokenvar::kVacuumSuction,                   "VACUUM_SUCTION",                    "inHg",                               Double, 0,          0,           6,          kModel},
  {tokenvar::kFuelFlow,                        "FUEL_FLOW",                         "US gal/h",                           Double, 0,          0,           25,         kModel},
  {tokenvar::kPressureAltitude,                "PRESSURE_ALTITUDE",                 "ft",                                 Double, 0,          -1000,       20000,      kWorldOrPerson},
  {tokenvar::kIsaDeviation,                    "ISA_DEVIATION",                     "degrees C above the standard atmosphere", Double, 0,     -40,         40,         "scenario or the person; the aircraft systems model takes it from an outside air temperature set from outside"},
};

// The effect texts only describe behaviour. The changes themselves are made by the tables in
// avionics.cpp, so a change there must be mirrored here by hand. A key event in those tables with
// no row here still works, but ChangedBy and the Markdown show its bare number instead of a name.
constexpr KeyEventInfo kKeyEvents[] = {
  // The highlight (hl) is the selection of the radio's string that lights while
  // the event tunes it, 0 for none: the COM strings light their MHz digits
  // (4) or their decimals (5), the NAV strings both together (1).
  // id                                name                           hl  effect
  {keyevent::kStrobeLightsToggle,      "STROBE_LIGHTS_TOGGLE",          0,  "STROBE_LIGHTS 0 <-> 1"},
  {keyevent::kCarbHeatToggle,          "CARB_HEAT_TOGGLE",              0,  "CARB_HEAT 0 <-> 1"},
  {keyevent::kApMaster,                "AP_MASTER",                     0,  "AUTOPILOT_MASTER 0 <-> 1; switching it off drops every mode"},
  {keyevent::kKeySwitchLeft,           "KEY_SWITCH_LEFT",               0,  "KEY_SWITCH one position left (START, BOTH, L, R, OFF), stops at OFF"},
  {keyevent::kKeySwitchRight,          "KEY_SWITCH_RIGHT",              0,  "KEY_SWITCH one position right, stops at START; START is held only while the key keeps being turned"},
  {keyevent::kCom1MhzDown,             "COM1_MHZ_DOWN",                 4,  "COM1_ACTIVE_FREQUENCY 1 MHz down, 118 wraps to 136, decimals kept"},
  {keyevent::kCom1MhzUp,               "COM1_MHZ_UP",                   4,  "COM1_ACTIVE_FREQUENCY 1 MHz up, 136 wraps to 118, decimals kept"},
  {keyevent::kCom1KhzDown,             "COM1_KHZ_DOWN",                 5,  "COM1_ACTIVE_FREQUENCY 25 kHz down, .00 wraps to .97 without a borrow"},
  {keyevent::kCom1KhzUp,               "COM1_KHZ_UP",                   5,  "COM1_ACTIVE_FREQUENCY 25 kHz up, .97 wraps to .00 without a carry"},
  {keyevent::kNav1MhzDown,             "NAV1_MHZ_DOWN",                 1,  "NAV1_ACTIVE_FREQUENCY 1 MHz down, 108 wraps to 117, decimals kept"},
  {keyevent::kNav1MhzUp,               "NAV1_MHZ_UP",                   1,  "NAV1_ACTIVE_FREQUENCY 1 MHz up, 117 wraps to 108, decimals kept"},
  {keyevent::kNav1KhzDown,             "NAV1_KHZ_DOWN",                 1,  "NAV1_ACTIVE_FREQUENCY 50 kHz down, .00 wraps to .95 without a borrow"},
  {keyevent::kNav1KhzUp,               "NAV1_KHZ_UP",                   1,  "NAV1_ACTIVE_FREQUENCY 50 kHz up, .95 wraps to .00 without a carry"},
  {keyevent::kNav2MhzDown,             "NAV2_MHZ_DOWN",                 1,  "NAV2_ACTIVE_FREQUENCY 1 MHz down, 108 wraps to 117, decimals kept"},
  {keyevent::kNav2MhzUp,               "NAV2_MHZ_UP",                   1,  "NAV2_ACTIVE_FREQUENCY 1 MHz up, 117 wraps to 108, decimals kept"},
  {keyevent::kNav2KhzDown,             "NAV2_KHZ_DOWN",                 1,  "NAV2_ACTIVE_FREQUENCY 50 kHz down, .00 wraps to .95 without a borrow"},
  {keyevent::kNav2KhzUp,               "NAV2_KHZ_UP",                   1,  "NAV2_ACTIVE_FREQUENCY 50 kHz up, .95 wraps to .00 without a carry"},
  {keyevent::kAdfTensUp,               "ADF_TENS_UP",                   0,  "ADF_FREQUENCY tens digit up, 9 wraps to 0 without a carry"},
  {keyevent::kAdfUnitsUp,              "ADF_UNITS_UP",                  0,  "ADF_FREQUENCY units digit up, 9 wraps to 0 without a carry"},
  {keyevent::kTransponderThousandsUp,  "TRANSPONDER_THOUSANDS_UP",      0,  "TRANSPONDER_CODE thousands digit up, 7 wraps to 0"},
  {keyevent::kTransponderHundredsUp,   "TRANSPONDER_HUNDREDS_UP",       0,  "TRANSPONDER_CODE hundreds digit up, 7 wraps to 0"},
  {keyevent::kTransponderTensUp,       "TRANSPONDER_TENS_UP",           0,  "TRANSPONDER_CODE tens digit up, 7 wraps to 0"},
  {keyevent::kTransponderUnitsUp,      "TRANSPONDER_UNITS_UP",          0,  "TRANSPONDER_CODE units digit up, 7 wraps to 0"},
  {keyevent::kNav1ObsDown,             "NAV1_OBS_DOWN",                 0,  "NAV1_OBS and HSI_COURSE 1 degree down, 0 wraps to 359"},
  {keyevent::kNav1ObsUp,               "NAV1_OBS_UP",                   0,  "NAV1_OBS and HSI_COURSE 1 degree up, 359 wraps to 0"},
  {keyevent::kNav2ObsDown,             "NAV2_OBS_DOWN",                 0,  "NAV2_OBS 1 degree down, 0 wraps to 359"},
  {keyevent::kNav2ObsUp,               "NAV2_OBS_UP",                   0,  "NAV2_OBS 1 degree up, 359 wraps to 0"},
  {keyevent::kAdfSet,                  "ADF_SET",                       0,  "ADF_FREQUENCY set to the event's value; anything but four BCD digits is refused"},
  {keyevent::kApAprHold,               "AP_APR_HOLD",                   0,  "AUTOPILOT_APPROACH_HOLD 0 <-> 1; engaging drops NAV and REV and engages the autopilot"},
  {keyevent::kApBcHold,                "AP_BC_HOLD",                    0,  "AUTOPILOT_BACK_COURSE_HOLD 0 <-> 1; engaging drops NAV and APR and engages the autopilot"},
  {keyevent::kApNavHold,               "AP_NAV_HOLD",                   0,  "AUTOPILOT_NAV_HOLD 0 <-> 1; engaging drops APR and REV and engages the autopilot"},
  {keyevent::kPanelLightsToggle,       "PANEL_LIGHTS_TOGGLE",           0,  "PANEL_LIGHTS 0 <-> 1"},
  {keyevent::kLandingLightsToggle,     "LANDING_LIGHTS_TOGGLE",         0,  "LANDING_LIGHTS 0 <-> 1"},
  {keyevent::kPropellerLeverSet,       "PROPELLER_LEVER_SET",           0,  "PROPELLER_LEVER set to the event's value, limited to 0..16383"},
  {keyevent::kApHdgHold,               "AP_HDG_HOLD",                   0,  "AUTOPILOT_HEADING_HOLD 0 <-> 1; engaging engages the autopilot"},
  {keyevent::kApAltHold,               "AP_ALT_HOLD",                   0,  "AUTOPILOT_ALTITUDE_HOLD 0 <-> 1; engaging engages the autopilot"},
  {keyevent::kThrottleLeverSet,        "THROTTLE_LEVER_SET",            0,  "THROTTLE_LEVER set to the event's value, limited to 0..16383"},
  {keyevent::kAudioNav1Toggle,         "AUDIO_NAV1_TOGGLE",             0,  "AUDIO_NAV1 0 <-> 1"},
  {keyevent::kAudioNav2Toggle,         "AUDIO_NAV2_TOGGLE",             0,  "AUDIO_NAV2 0 <-> 1"},
  {keyevent::kAudioDmeToggle,          "AUDIO_DME_TOGGLE",              0,  "AUDIO_DME 0 <-> 1"},
  {keyevent::kAudioAdfToggle,          "AUDIO_ADF_TOGGLE",              0,  "AUDIO_ADF 0 <-> 1"},
  {keyevent::kPitotHeatToggle,         "PITOT_HEAT_TOGGLE",             0,  "PITOT_HEAT 0 <-> 1"},
  {keyevent::kHeadingBugUp,            "HEADING_BUG_UP",                0,  "AUTOPILOT_HEADING_BUG and HSI_HEADING_BUG 1 degree up, 359 wraps to 0"},
  {keyevent::kHeadingBugDown,          "HEADING_BUG_DOWN",              0,  "AUTOPILOT_HEADING_BUG and HSI_HEADING_BUG 1 degree down, 0 wraps to 359"},
  {keyevent::kApAltitudeUp,            "AP_ALTITUDE_UP",                0,  "AUTOPILOT_SELECTED_ALTITUDE 100 ft up, stops at 30000"},
  {keyevent::kApAltitudeDown,          "AP_ALTITUDE_DOWN",              0,  "AUTOPILOT_SELECTED_ALTITUDE 100 ft down, stops at 0"},
  {keyevent::kApVerticalSpeedUp,       "AP_VERTICAL_SPEED_UP",          0,  "AUTOPILOT_SELECTED_VERTICAL_SPEED 100 ft/min up, stops at 2000"},
  {keyevent::kApVerticalSpeedDown,     "AP_VERTICAL_SPEED_DOWN",        0,  "AUTOPILOT_SELECTED_VERTICAL_SPEED 100 ft/min down, stops at -2000"},
  {keyevent::kMixtureLeverSet,         "MIXTURE_LEVER_SET",             0,  "MIXTURE_LEVER set to the event's value, limited to 0..16383"},
  {keyevent::kFuelSelectorLeft,        "FUEL_SELECTOR_LEFT",            0,  "FUEL_SELECTOR 0 (left tank)"},
  {keyevent::kFuelSelectorBoth,        "FUEL_SELECTOR_BOTH",            0,  "FUEL_SELECTOR 1 (both tanks)"},
  {keyevent::kFuelSelectorRight,       "FUEL_SELECTOR_RIGHT",           0,  "FUEL_SELECTOR 3 (right tank)"},
  {keyevent::kFuelPumpToggle,          "FUEL_PUMP_TOGGLE",              0,  "FUEL_PUMP 0 <-> 1"},
  {keyevent::kPrimer,                  "PRIMER",                        0,  "ENGINE_PRIMER_STROKES one more, at most 6"},
  {keyevent::kBeaconLightsToggle,      "BEACON_LIGHTS_TOGGLE",          0,  "BEACON_LIGHTS 0 <-> 1"},
  {keyevent::kBatteryToggle,           "BATTERY_TOGGLE",                0,  "BATTERY_SWITCH 0 <-> 1"},
  {keyevent::kAlternatorToggle,        "ALTERNATOR_TOGGLE",             0,  "ALTERNATOR_SWITCH 0 <-> 1"},
  {keyevent::kAvionicsMasterToggle,    "AVIONICS_MASTER_TOGGLE",        0,  "AVIONICS_MASTER 0 <-> 1"},
  {keyevent::kGpsNavToggle,            "GPS_NAV_TOGGLE",                0,  "GPS_DRIVES_NAV 0 <-> 1"},
  {keyevent::kNavLightsToggle,         "NAV_LIGHTS_TOGGLE",             0,  "NAV_LIGHTS 0 <-> 1"},
  {keyevent::kCom2MhzDown,             "COM2_MHZ_DOWN",                 4,  "COM2_ACTIVE_FREQUENCY 1 MHz down, 118 wraps to 136, decimals kept"},
  {keyevent::kCom2MhzUp,               "COM2_MHZ_UP",                   4,  "COM2_ACTIVE_FREQUENCY 1 MHz up, 136 wraps to 118, decimals kept"},
  {keyevent::kCom2KhzDown,             "COM2_KHZ_DOWN",                 5,  "COM2_ACTIVE_FREQUENCY 25 kHz down, .00 wraps to .97 without a borrow"},
  {keyevent::kCom2KhzUp,               "COM2_KHZ_UP",                   5,  "COM2_ACTIVE_FREQUENCY 25 kHz up, .97 wraps to .00 without a carry"},
  {keyevent::kAudioCom1Toggle,         "AUDIO_COM1_TOGGLE",             0,  "AUDIO_COM1 0 <-> 1"},
  {keyevent::kAudioCom2Toggle,         "AUDIO_COM2_TOGGLE",             0,  "AUDIO_COM2 0 <-> 1"},
  {keyevent::kAudioMarkerToggle,       "AUDIO_MARKER_TOGGLE",           0,  "AUDIO_MARKER 0 <-> 1"},
};

// What each key stands for, judged from the elements that carry it.
constexpr FailureKeyInfo kFailureKeys[] = {
  // key                               name                     system
  {failurekey::kEngine,                "ENGINE",                "engine and ignition: the engine stops and will not start; the key switch freezes, the carburettor heat knob and EGT needle vanish"},
  {failurekey::kComRadios,             "COM_RADIOS",            "both COM transceivers: their frequency displays freeze"},
  {failurekey::kEngineInstruments,     "ENGINE_INSTRUMENTS",    "engine instrument clusters and ammeter: their needles fall to the bottom of the dials"},
  {failurekey::kHeadingGyro,           "HEADING_GYRO",          "directional gyro behind the HSI: its card, bug, course pointer and deviation bar read 0"},
  {failurekey::kMagneticCompass,       "MAGNETIC_COMPASS",      "magnetic compass: the card stops at north"},
  {failurekey::kDme,                   "DME",                   "DME receiver: its texts freeze"},
  {failurekey::kNav1Receiver,          "NAV1_RECEIVER",         "NAV 1 receiver: its frequency freezes; the HSI course pointer, arrows, deviation bar and glideslope pointer vanish"},
  {failurekey::kNav2Receiver,          "NAV2_RECEIVER",         "NAV 2 receiver: its frequency freezes, the VOR 2 TO/FROM flag and needle vanish"},
  {failurekey::kTransponder,           "TRANSPONDER",           "transponder: its upper three code drums freeze"},
  {failurekey::kElectrical,            "ELECTRICAL",            "electrical system and panels: no power reaches the buses, and the powered instruments' faces vanish; set by the person"},
  {failurekey::kAvionicsBus,           "AVIONICS_BUS",          "avionics bus: set by the model while the avionics bus is dark (battery or avionics master off, flat battery, key 20)"},
  // Kept by the host alone: no gauge carries them, the systems model acts on them.
  {failurekey::kVacuumPump,            "VACUUM_PUMP",           "engine-driven vacuum pump: no suction, the VAC lamp lights", false},
  {failurekey::kAlternator,            "ALTERNATOR",            "alternator: it gives nothing, the battery carries the loads and the ALT lamp lights", false},
  {failurekey::kFuelSupply,            "FUEL_SUPPLY",           "fuel supply: nothing flows from the tanks, the engine stops once the lines are empty", false},
};

// Help text per help id. HelpText scans it from the top, so if an id were listed twice only its
// first row would ever be shown.
constexpr struct {
  // Compared by value with the help id the caller passes. Any id not listed here gets an empty
  // text.
  uint32_t id;
  // Points at a string literal, so the views HelpText returns stay valid for the whole run.
  std::string_view text;
} kHelpTexts[] = {
  {helpid::kCarbHeat,               "Carburettor heat: click to pull (hot) or push (cold)"},
  {helpid::kFlapPosition,           "Flap position"},
  {helpid::kElevatorTrim,           "Elevator trim position"},
  {helpid::kPrimer,                 "Primer: click to pull the plunger, click again to push and prime"},
  {helpid::kDme,                    "DME: switch at the bottom powers it, R1/R2 picks the station"},
  {helpid::kDmeSource,              "DME source: R1 or R2"},
  {helpid::kTransponder,            "Transponder code: each knob advances its digit, 0 to 7"},
  {helpid::kCom1,                   "COM 1 frequency: left knob MHz, right knob kHz; left half down, right half up"},
  {helpid::kCom2,                   "COM 2 frequency: left knob MHz, right knob kHz; left half down, right half up"},
  {helpid::kNav1,                   "NAV 1 frequency: left knob MHz, right knob kHz; left half down, right half up"},
  {helpid::kNav2,                   "NAV 2 frequency: left knob MHz, right knob kHz; left half down, right half up"},
  {helpid::kAdf,                    "ADF frequency: each knob advances its digit"},
  {helpid::kOutsideAirTemperature,  "Outside air temperature"},
  {helpid::kAlternatorSwitch,       "Alternator switch (ALT)"},
  {helpid::kAutopilotMaster,        "Autopilot master (AP)"},
  {helpid::kAvionicsMaster,         "Avionics master switch"},
  {helpid::kBatteryMaster,          "Battery master switch (BAT)"},
  {helpid::kExhaustGasTemperature,  "Exhaust gas temperature"},
  {helpid::kEngineLevers,           "Engine levers: throttle (black), propeller (blue), mixture (red); click at the height you want"},
  {helpid::kFuelSelector,           "Fuel selector: LEFT, BOTH, RIGHT"},
  {helpid::kHeadingBug,             "Heading bug: left half turns it left, right half right"},
  {helpid::kHsi,                    "Horizontal situation indicator"},
  {helpid::kCourse,                 "Course (OBS): left half turns it left, right half right"},
  {helpid::kAntiCollisionBeacon,    "Anti-collision beacon"},
  {helpid::kLandingLight,           "Landing light"},
  {helpid::kNavigationLights,       "Navigation lights"},
  {helpid::kPanelLights,            "Panel lights"},
  {helpid::kStrobeLights,           "Strobe lights"},
  {helpid::kIgnitionKey,            "Ignition key: OFF, R, L, BOTH, START; hold the right half to crank"},
  {helpid::kManifoldPressure,       "Manifold pressure: click to show or hide"},
  {helpid::kMiddleMarker,           "Middle marker"},
  {helpid::kInnerMarker,            "Inner marker"},
  {helpid::kOuterMarker,            "Outer marker"},
  {helpid::kHsiSource,              "HSI source: N for NAV 1, G for GPS"},
  {helpid::kPitotHeat,              "Pitot heat"},
  {helpid::kFuelPump,               "Fuel pump"},
  {helpid::kVor2Course,             "VOR 2 course (OBS): left half turns it left, right half right"},
  {helpid::kMagneticCompass,        "Magnetic compass"},
  {helpid::kAutopilotBackCourse,    "Autopilot back course (REV)"},
  {helpid::kAutopilotApproach,      "Autopilot approach (APR)"},
  {helpid::kAutopilotNav,           "Autopilot navigation (NAV)"},
  {helpid::kAutopilotHeading,       "Autopilot heading (HDG)"},
  {helpid::kAutopilotAltitudeHold,  "Autopilot altitude hold (ALT)"},
  {helpid::kSelectedAltitude,       "Selected altitude: left half 100 ft down, right half 100 ft up"},
};

// Areas whose gauge gives them no help id: a switch of the audio panel, the
// centre of the VOR 2 dial, the autopilot's UP and DN buttons, and the
// parts of the ALT and strobe switches' zones that reach past the areas
// carrying their help. Each row is the gauge, the key event its click
// sends (0 for the one area of the gauge that runs a handler of the
// module's own) and what a pilot reads over it.
constexpr AreaHelpInfo kAreaHelp[] = {
  {"Switch",     keyevent::kAlternatorToggle,    "Alternator switch (ALT)"},
  {"Switch",     keyevent::kStrobeLightsToggle,  "Strobe lights"},
  {"RadioAP",    keyevent::kApVerticalSpeedUp,   "Selected vertical speed: UP adds 100 ft/min (hold to keep going)"},
  {"RadioAP",    keyevent::kApVerticalSpeedDown, "Selected vertical speed: DN takes off 100 ft/min (hold to keep going)"},
  {"RadioAudio", keyevent::kAudioCom1Toggle,   "COM 1 audio: press to hear COM 1 on the speaker (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioCom2Toggle,   "COM 2 audio: press to hear COM 2 on the speaker (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioNav1Toggle,   "NAV 1 audio: press to hear the NAV 1 station's identifier (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioNav2Toggle,   "NAV 2 audio: press to hear the NAV 2 station's identifier (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioAdfToggle,    "ADF audio: press to hear the ADF station (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioDmeToggle,    "DME audio: press to hear the DME station's identifier (up) or not (down)"},
  {"RadioAudio", keyevent::kAudioMarkerToggle, "Marker audio: press to hear the marker beacons' tones (up) or not (down)"},
  {"Vor2rpm",    0,                            "Press to switch between VOR 2 and the tachometer (RPM)"},
};

// Shared lookup for every catalogue. `field` is a pointer to the member being searched, such as
// &VariableInfo::id or &KeyEventInfo::name, and `key` is compared with that member using ==. The
// scan is linear and returns the first matching row.
template <class Table, class Key, class Field>
auto FindIn(const Table& table, Key key, Field field) -> decltype(&table[0]) {
  // r.*field reads the chosen member of each row. For name lookups this compares text content, so
  // a match must be exact, including case.
  auto row = std::find_if(std::begin(table), std::end(table), [&](const auto& r) { return r.*field == key; });
  // Turns the iterator into a pointer into the static table, or nullptr when no row matches.
  // Callers must check for nullptr before using the result.
  return row == std::end(table) ? nullptr : &*row;
}

// Gives the lower-case form name shown in the Markdown "Form" column.
std::string_view FormName(VarForm form) {
  // Handles all three VarForm values the catalogue uses. Each case returns directly, so none of
  // them falls through.
  switch (form) {
    case Double: return "double";
    case U32: return "u32";
    case U16: return "u16";
  }
  // Reached only when `form` holds a value outside the three named forms, for example one produced
  // by a cast. It then prints "?" instead of failing.
  return "?";
}

// BCD values read best as the digits they hold.
std::string FormatValue(const VariableInfo& v, double value) {
  // Large enough for both formats: "0x%04X" of a 16-bit value takes six characters, and "%.10g" of
  // a double takes at most about seventeen, with a sign and exponent.
  char text[32];
  // A unit beginning with "BCD" marks the ADF, COM, NAV and transponder variables. For these, the
  // low 16 bits that IntegerBitsOf gives are printed as four hex digits: COM1's initial value
  // 0x2280 prints "0x2280", and the transponder's min prints "0x0000". Every other value uses up
  // to ten significant digits: 2116.2 prints "2116.2", and kDialLowOat, (-60 - 32) / 1.8 / 256,
  // prints "-0.1996527778".
  if (v.unit.starts_with("BCD"))
    std::snprintf(text, sizeof text, "0x%04X", static_cast<unsigned>(IntegerBitsOf(value) & 0xFFFF));
  else
    std::snprintf(text, sizeof text, "%.10g", value);
  // Copies the buffer into a std::string before it goes out of scope.
  return text;
}

}  // namespace

// The span covers the whole static array in table order and stays valid for the program's
// lifetime.
std::span<const VariableInfo> VariableCatalogue() { return kVariables; }
// Returns nullptr for an id that is not catalogued. The avionics model's Clamped then leaves the
// value unclamped instead of failing.
const VariableInfo* FindVariable(uint32_t id) { return FindIn(kVariables, id, &VariableInfo::id); }
// Needs the exact name as written in the table, e.g. "NAV1_OBS". Any other spelling or case gives
// nullptr.
const VariableInfo* FindVariable(std::string_view name) { return FindIn(kVariables, name, &VariableInfo::name); }

// Every catalogued variable gets its form declared before its initial value is stored, so the form
// is already in place when the first Set arrives. Calling it again stores each initial value over
// whatever the variable held. Variables missing from the catalogue are not touched.
void PrepareVariables(VariableStore& vars) {
  // Walks the table in row order. Each id is handled on its own, so the order has no effect on the
  // result.
  for (const VariableInfo& v : kVariables) {
    // DeclareForm comes first for the reason given at the top of this function.
    vars.DeclareForm(v.id, v.form);
    // Values such as 0x2280 for COM1 are doubles holding the BCD number. The Markdown shows them
    // as hex only because of the "BCD" unit.
    vars.Set(v.id, v.initial);
  }
}

// Spans the whole key event table in row order, for callers that list or render it.
std::span<const KeyEventInfo> KeyEventCatalogue() { return kKeyEvents; }
// Used by ChangedBy and the Markdown to turn the ids from the avionics tables into names. Returns
// nullptr for an id without a row.
const KeyEventInfo* FindKeyEvent(uint32_t id) { return FindIn(kKeyEvents, id, &KeyEventInfo::id); }
// Exact, case-sensitive lookup by the event's catalogue name, such as "AP_MASTER".
const KeyEventInfo* FindKeyEvent(std::string_view name) { return FindIn(kKeyEvents, name, &KeyEventInfo::name); }

// Includes the last three keys, which no gauge carries but the systems model acts on.
std::span<const FailureKeyInfo> FailureKeyCatalogue() { return kFailureKeys; }
// Failure keys can be looked up only by their numeric key. This file offers no lookup by name.
const FailureKeyInfo* FindFailureKey(uint32_t key) { return FindIn(kFailureKeys, key, &FailureKeyInfo::key); }

// Builds the Markdown "Changed by" cell. The key events come first, in the id order
// KeyEventsChanging sorts them into, followed by the table's own text. For KEY_SWITCH this gives
// "key events KEY_SWITCH_LEFT, KEY_SWITCH_RIGHT; START springs back to BOTH". For ENGINE_RPM,
// which no key event changes, only "aircraft systems model" is left.
std::string ChangedBy(const VariableInfo& v) {
  std::string text;
  // Includes events that change the variable as a side effect. For AUTOPILOT_MASTER these are
  // AP_MASTER plus every mode button. HSI_COURSE gets the two NAV1_OBS events because it follows
  // NAV1_OBS.
  const std::vector<uint32_t> events = KeyEventsChanging(v.id);
  // With an empty list the loop does nothing, and `text` stays empty for the check below.
  for (size_t i = 0; i < events.size(); ++i) {
    // The first item brings the prefix, singular or plural depending on the count, and every later
    // item brings ", ". One event gives "key event X", two give "key events X, Y".
    text += i == 0 ? (events.size() == 1 ? "key event " : "key events ") : ", ";
    // Each id from the avionics tables is looked up in this file's key event catalogue.
    const KeyEventInfo* event = FindKeyEvent(events[i]);
    // An event with no catalogue row shows as its decimal id, so the cell never silently drops it.
    text += event ? std::string(event->name) : std::to_string(events[i]);
  }
  // Adds the "; " separator only when both parts are present. The text then never starts or ends
  // with a stray separator.
  if (!text.empty() && !v.changed_by.empty()) text += "; ";
  // Appends the table's own text, which may be empty. If both parts are empty the whole cell is
  // empty.
  text += v.changed_by;
  return text;
}

// Compares the text, not a pointer. Only rows whose changed_by is exactly kModel count. Rows that
// begin "aircraft systems model:" or "aircraft systems model (burn)", such as the fuel quantities,
// outside air temperature and tanks, return false.
bool ComputedBySystemsModel(const VariableInfo& v) { return v.changed_by == kModel; }

// Linear scan of kHelpTexts by help id. The returned view points into static storage.
std::string_view HelpText(uint32_t help_id) {
  // The first row with the id wins, which matters only if an id appeared twice.
  for (const auto& h : kHelpTexts)
    if (h.id == help_id) return h.text;
  // An unknown id gives an empty view, so callers cannot tell it apart from a row with empty text.
  // No row here has empty text.
  return "";
}

// Exposes the area help rows in table order, for callers that list them.
std::span<const AreaHelpInfo> AreaHelpCatalogue() { return kAreaHelp; }

// A row matches only when both the gauge name and the key event match. Key event 0 finds the
// "Vor2rpm" row, whose area runs the module's own handler. A "Switch" area sending any event other
// than the two listed gets an empty text.
std::string_view AreaHelpText(std::string_view gauge, uint32_t key_event) {
  // Gauge names are compared as text, exactly and case-sensitively. The first row that matches is
  // returned.
  for (const AreaHelpInfo& a : kAreaHelp)
    if (a.gauge == gauge && a.key_event == key_event) return a.text;
  // Empty when no row matches. Every row in the table has text, so an empty result means no match.
  return "";
}

// Writes the four catalogues and the area help table as one Markdown document. Each section keeps
// its table's row order.
std::string CatalogueMarkdown() {
  // Collects the whole document in memory and returns it as a single string.
  std::ostringstream md;
  // Holds one formatted id at a time, at most "0x" plus eight hex digits plus the terminator, so
  // 16 bytes is enough.
  char id[16];
  md << "# Token variables, key events, failure keys and help texts\n\n"
        "Generated from host/model/catalogue.cpp by CatalogueMarkdown(); the catalogue tests fail\n"
        "when this file differs from it and write the expected file into the build directory.\n"
        "How the avionics model acts on these numbers is told in avionics.md.\n\n"
        "## Token variables\n\n"
        "Form is how a gauge reads the value: a double, or an unsigned integer in the low 32\n"
        "or 16 bits. BCD values are shown in hexadecimal: 0x2280 is 122.80 MHz, 0x0350 is\n"
        "350 kHz, 0x1200 is the code 1200.\n\n"
        "| Id | Name | Unit | Form | Initial | Min | Max | Changed by |\n"
        "|---|---|---|---|---|---|---|---|\n";
  // One row per variable, in table order. The rows are not sorted again here.
  for (const VariableInfo& v : kVariables) {
    // "%03x" pads to at least three hex digits, so an id of 60 prints as 0x03c. Wider ids print in
    // full.
    std::snprintf(id, sizeof id, "0x%03x", v.id);
    // Initial, min and max all go through FormatValue, so the BCD rows show hex digits while the
    // others show decimals.
    md << "| " << id << " | " << v.name << " | " << v.unit << " | " << FormName(v.form) << " | "
       << FormatValue(v, v.initial) << " | " << FormatValue(v, v.min) << " | " << FormatValue(v, v.max) << " | "
       << ChangedBy(v) << " |\n";
  }
  // The key event section. Its column order, with Effect before Highlight, differs from the order
  // of the struct's fields.
  md << "\n## Key events\n\nHighlight is the selection of its radio's string that an event lights while it\n"
        "tunes it.\n\n| Id | Name | Effect | Highlight |\n|---|---|---|---|\n";
  // Rows follow the kKeyEvents order, not their ids.
  for (const KeyEventInfo& k : kKeyEvents) {
    // Key event ids are padded to at least five hex digits, for example 0x0003c for 60.
    std::snprintf(id, sizeof id, "0x%05x", k.id);
    // A highlight of 0 leaves the cell empty. Otherwise the number is printed, e.g. 4 for the COM
    // MHz digits.
    md << "| " << id << " | " << k.name << " | " << k.effect << " | "
       << (k.highlight ? std::to_string(k.highlight) : "") << " |\n";
  }
  // Failure keys and help ids are streamed as plain decimal numbers, unlike the hex ids above.
  md << "\n## Failure keys\n\n| Key | Name | System |\n|---|---|---|\n";
  // Only key, name and system are printed. The trailing false on the last three rows does not
  // appear in the table.
  for (const FailureKeyInfo& f : kFailureKeys) md << "| " << f.key << " | " << f.name << " | " << f.system << " |\n";
  // One row per help id, in table order.
  md << "\n## Help texts\n\n| Help id | Text |\n|---|---|\n";
  // Help texts are written as they stand, so a "|" inside one would split its Markdown cell.
  for (const auto& h : kHelpTexts) md << "| " << h.id << " | " << h.text << " |\n";
  // The last section lists the area help rows.
  md << "\n## Help texts of areas without a help id\n\nA click area whose gauge gives it no help id reads\n"
        "its text from here, by its gauge and the key event its click sends (none: the area runs a\n"
        "handler of the gauge's own). A window button without either tells which window it opens\n"
        "or closes.\n\n| Gauge | Key event | Text |\n|---|---|---|\n";
  // Rows follow kAreaHelp's order, which is grouped by gauge.
  for (const AreaHelpInfo& a : kAreaHelp) {
    // The Vor2rpm row's key event 0 prints "none" as long as no catalogued key event has id 0.
    const KeyEventInfo* event = FindKeyEvent(a.key_event);
    // A catalogued key event shows by name. Any id without a row, including 0, shows as "none"
    // instead of its number.
    md << "| " << a.gauge << " | " << (event ? std::string(event->name) : std::string("none")) << " | " << a.text
       << " |\n";
  }
  // Returns the document. The catalogue tests compare it with the checked-in Markdown file.
  return md.str();
}

}  // namespace vantor
