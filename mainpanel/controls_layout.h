// Where the controls' pictures meet their click zones. The gauge records and
// the art both read these places, so a knob, handle or rocker is always
// drawn where the pointer finds it.
#pragma once

#include "gauge.h"
#include "record_builders.h"

namespace controls {

// The controls' pictures by bitmap id, for the records that show them and
// the art that draws them. A switch's "on" picture has the next id after
// its "off" one; a handle's or key's positions follow one another.
namespace bitmap {
inline constexpr int32_t kControlsBase     = 256;  // pure black, under the three levers
inline constexpr int32_t kThrottleKnob     = 257;
inline constexpr int32_t kPropKnob         = 258;
inline constexpr int32_t kMixtureKnob      = 259;
inline constexpr int32_t kSwitchPanel      = 276;
inline constexpr int32_t kAntiCollRocker   = 278;  // off; on next
inline constexpr int32_t kLandingRocker    = 280;  // off; on next
inline constexpr int32_t kPitotRocker      = 288;  // off; on next
inline constexpr int32_t kBatAltRocker     = 290;  // both off, BAT on, ALT on, both on
inline constexpr int32_t kFuelPumpRocker   = 294;  // off; on next
inline constexpr int32_t kPanelWheel       = 296;  // off; on next
inline constexpr int32_t kCarbHeatBase     = 304;  // pure black
inline constexpr int32_t kCarbHeatKnob     = 306;  // pushed in (cold); pulled (hot) next
inline constexpr int32_t kFuelSelectorBase = 320;  // pure black
inline constexpr int32_t kFuelHandle       = 322;  // pointing left, up, right
inline constexpr int32_t kFlapBase         = 339;  // pure black
inline constexpr int32_t kFlapMarker       = 340;
inline constexpr int32_t kPrimerBase       = 342;  // pure black
inline constexpr int32_t kPrimerKnob       = 343;  // in; pulled out next
inline constexpr int32_t kWindowButton     = 352;  // pure black hot spot, shared by all six
inline constexpr int32_t kToggleBase       = 354;  // pure black, under SWavionics and swnavlight
inline constexpr int32_t kToggle           = 356;  // down (off); up (on) next
inline constexpr int32_t kWarningStrip     = 368;
inline constexpr int32_t kVacLamp          = 370;  // lit caps over the strip
inline constexpr int32_t kAltLamp          = 371;
inline constexpr int32_t kOilLamp          = 372;
inline constexpr int32_t kKeyBezel         = 384;
inline constexpr int32_t kKey              = 386;  // OFF, R, L, BOTH, START
inline constexpr int32_t kTrimBase         = 400;  // pure black
inline constexpr int32_t kTrimMarker       = 401;
inline constexpr int32_t kNavGpsKey        = 404;  // N; G next
inline constexpr int32_t kStrobeToggle     = 407;  // down (off); up (on) next
}  // namespace bitmap

// Controls: each knob slides up its lever slot from top y 220 (idle) to 20
// (full); the art keeps each knob inside its lever's zone across the slot.
// A zone reaches the bottom of the gauge (326): a slot only 200 pixels
// deep ends at 205, above the knob at idle or cut-off, which could not be
// taken there. The handler holds every point below 202 at the lever's
// back stop, so the deeper zone sets nothing new.
inline constexpr Point32 kThrottleKnobAt = {-91, 220};
inline constexpr Point32 kPropKnobAt     = {50, 220};
inline constexpr Point32 kMixtureKnobAt  = {122, 220};
inline constexpr Box kThrottleZone = {5, 5, 50, 321};
inline constexpr Box kPropZone     = {51, 5, 50, 321};
inline constexpr Box kMixtureZone  = {102, 5, 60, 321};

// Carburettor heat: the knob strip sits 8 pixels in; the whole strip is the zone.
inline constexpr Point32 kCarbHeatKnobAt = {8, 0};
inline constexpr Box kCarbHeatZone = {0, 0, 49, 211};

// Fuel selector: the three ends the handle points to, each a click zone.
inline constexpr Box kFuelLeftEnd  = {0, 70, 70, 70};
inline constexpr Box kFuelUpEnd    = {80, 0, 70, 70};
inline constexpr Box kFuelRightEnd = {170, 80, 70, 70};

// Primer: the knob sits in the upper left corner and comes 16 pixels out
// towards the lower right when pulled; both places lie in the zone.
inline constexpr Box kPrimerZone = {0, 0, 50, 50};
inline constexpr int32_t kPrimerPull = 16;

// Key switch: the key picture's corner on the bezel, and the two halves
// that turn it left and right.
inline constexpr Point32 kKeyAt = {17, 37};
inline constexpr Box kKeyLeftHalf  = {0, 15, 35, 44};
inline constexpr Box kKeyRightHalf = {40, 15, 35, 44};

// Switch panel: where each switch picture lies on the panel.
inline constexpr Point32 kBatAltRockerAt   = {92, 26};
inline constexpr Point32 kFuelPumpRockerAt = {141, 26};
inline constexpr Point32 kLandingRockerAt  = {190, 26};
inline constexpr Point32 kAntiCollRockerAt = {235, 27};
inline constexpr Point32 kPitotRockerAt    = {280, 26};
inline constexpr Point32 kPanelWheelAt     = {324, 23};
inline constexpr Point32 kStrobeToggleAt   = {379, 24};

// Single switches: the large toggles and the N/G key.
inline constexpr Box kToggleZone = {10, 10, 50, 50};
inline constexpr Box kNavGpsKeyZone = {0, 0, 20, 20};

// Annunciator strip: where each lit cap covers its unlit one.
inline constexpr Point32 kVacLampAt = {10, 6};
inline constexpr Point32 kAltLampAt = {81, 6};
inline constexpr Point32 kOilLampAt = {151, 5};

// Window buttons: one pixel short of the 50-pixel picture each way.
inline constexpr Box kWindowButtonZone = {0, 0, 49, 49};

}  // namespace controls
