// RadioAudio: the audio and marker panel. The lamp of the marker that the
// simulator names is lit, and each receiver's switch is drawn flipped up
// toward SPEAKER while its variable reads 1. Clicks are host key events;
// the gauge holds no state and has no code of its own.
#include "records.h"

namespace radios {
namespace {

using namespace audio;

struct AudioRecords {
  StaticImageElement face;
  Element* face_children[9];
  IconElement800 markers;
  IconElement800 com1, com2, nav1, nav2, dme, adf, mkr;
  FailureRecord failures[3];
  Element* top[2];
  MouseRect mouse[16];
};

// A switch flipped up: one frame over the switch drawn at rest on the face.
constexpr IconElement800 FlippedUp(const AudioSwitch& sw, uint32_t var, const FailureRecord* failures) {
  return Icon(Base(kIcon, kSwitchBitmap, sw.at, &RadioAudioGauge, nullptr, failures, drawflags::kLitDisplay), var, 1, VarMinusOne);
}
// The click zone lies exactly over the switch.
constexpr MouseRect SwitchZone(const AudioSwitch& sw, uint32_t key_event) {
  return EventChild(At(sw.at, kSwitchZone), cursors::kPush, mouseflags::kClick, key_event);
}

// The element list holds the DME switch before the ADF switch, although
// the ADF switch sits to its left; the click list has ADF last.
constinit AudioRecords Audio = {
    .face = StaticImage(Base(kStaticImage, kFaceBitmap, {0, 0}, &RadioAudioGauge, Audio.face_children, nullptr, drawflags::kBlackTransparent)),
    .face_children = {&Audio.markers.icon.base, &Audio.com1.icon.base, &Audio.com2.icon.base,
                      &Audio.nav1.icon.base, &Audio.nav2.icon.base, &Audio.dme.icon.base,
                      &Audio.adf.icon.base, &Audio.mkr.icon.base, nullptr},
    // Marker variable 1, 2, 3 lights the blue, amber (M), white (I) lamp: the three bitmaps from kBlueLampBitmap.
    .markers = Icon(Base(kIcon, kBlueLampBitmap, Corner(kLamps), &RadioAudioGauge, nullptr, Audio.failures, drawflags::kLitDisplay),
                    tokenvar::kMarkerBeacon, 3, VarMinusOne),
    .com1 = FlippedUp(kCom1, tokenvar::kAudioCom1, Audio.failures),
    .com2 = FlippedUp(kCom2, tokenvar::kAudioCom2, Audio.failures),
    .nav1 = FlippedUp(kNav1, tokenvar::kAudioNav1, Audio.failures),
    .nav2 = FlippedUp(kNav2, tokenvar::kAudioNav2, Audio.failures),
    .dme = FlippedUp(kDme, tokenvar::kAudioDme, Audio.failures),
    .adf = FlippedUp(kAdf, tokenvar::kAudioAdf, Audio.failures),
    .mkr = FlippedUp(kMkr, tokenvar::kAudioMarker, Audio.failures),
    .failures = {Failure(failurekey::kElectrical, failureaction::kHide),
                 Failure(failurekey::kAvionicsBus, failureaction::kHide),
                 kEndFailures},
    .top = {&Audio.face.base, nullptr},
    .mouse = {
        Parent(kWholeGauge, 0),
        Parent(kLampAreas[0], helpid::kOuterMarker), kEndParent,   // blue lamp, help only
        Parent(kLampAreas[1], helpid::kMiddleMarker), kEndParent,  // amber lamp, help only
        Parent(kLampAreas[2], helpid::kInnerMarker), kEndParent,   // white lamp, help only
        SwitchZone(kCom1, keyevent::kAudioCom1Toggle),
        SwitchZone(kCom2, keyevent::kAudioCom2Toggle),
        SwitchZone(kNav1, keyevent::kAudioNav1Toggle),
        SwitchZone(kNav2, keyevent::kAudioNav2Toggle),
        SwitchZone(kDme, keyevent::kAudioDmeToggle),
        SwitchZone(kMkr, keyevent::kAudioMarkerToggle),
        SwitchZone(kAdf, keyevent::kAudioAdfToggle),
        kEndParent,
        kEndList,
    },
};

}  // namespace
}  // namespace radios

constinit GaugeHeader RadioAudioGauge = MakeGauge("RadioAudio", radios::Audio.top, radios::kRadioWidthMm, radios::Audio.mouse);
