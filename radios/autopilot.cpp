// RadioAP: the autopilot control head. A button is lit while the simulator
// reports its mode engaged; the window shows the lateral and heading modes,
// the selected altitude and the selected vertical speed. Every click is a
// host key event, so the gauge keeps nothing between updates.
#include <cstdio>

#include "records.h"
#include "text.h"

namespace radios {
namespace {

using namespace autopilot;

double GAUGE_CALL ApHeadingModeText(Element* element);
double GAUGE_CALL ApLateralModeText(Element* element);
double GAUGE_CALL ApAltitudeText(Element* element);
double GAUGE_CALL ApVerticalSpeedText(Element* element);

struct AutopilotRecords {
  StaticImageElement face;
  Element* face_children[11];
  IconElement800 ap, hdg, nav, apr, rev, alt;
  StringElement heading, lateral, altitude, vertical_speed;
  FailureRecord failures[3];
  Element* top[2];
  MouseRect mouse[27];
};

constexpr Element LitButton(const ModeButton& b, GaugeHeader* gauge, const FailureRecord* failures) {
  return Base(kIcon, b.lit_bitmap, Corner(b.icon), gauge, nullptr, failures, drawflags::kLitDisplay);
}
// A mode button's help area and the press zone inside it.
constexpr MouseRect ButtonArea(const ModeButton& b, uint32_t help_id) {
  return Parent(At(Corner(b.icon), kButtonArea), help_id);
}

constinit AutopilotRecords Ap = {
    .face = StaticImage(Base(kStaticImage, kFaceBitmap, {0, 0}, &RadioAPGauge, Ap.face_children, nullptr, drawflags::kBlackTransparent)),
    .face_children = {&Ap.ap.icon.base, &Ap.hdg.icon.base, &Ap.nav.icon.base, &Ap.apr.icon.base,
                      &Ap.rev.icon.base, &Ap.alt.icon.base, &Ap.heading.base, &Ap.lateral.base,
                      &Ap.altitude.base, &Ap.vertical_speed.base, nullptr},
    .ap = Icon(LitButton(kAp, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotMaster, 1, VarMinusOne),            // lit AP button
    .hdg = Icon(LitButton(kHdg, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotHeadingHold, 1, VarMinusOne),     // lit HDG button
    .nav = Icon(LitButton(kNav, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotNavHold, 1, VarMinusOne),         // lit NAV button
    .apr = Icon(LitButton(kApr, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotApproachHold, 1, VarMinusOne),    // lit APR button
    .rev = Icon(LitButton(kRev, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotBackCourseHold, 1, VarMinusOne),  // lit REV button
    .alt = Icon(LitButton(kAlt, &RadioAPGauge, Ap.failures), tokenvar::kAutopilotAltitudeHold, 1, VarMinusOne),    // lit ALT button
    .heading = Text(Base(kString, -1, Corner(kHeadingText), &RadioAPGauge, nullptr, Ap.failures, drawflags::kDisplayText, 0x2),
                    tokenvar::kAutopilotHeadingHold, 0, 0, SizeOf(kHeadingText), 3, nullptr, ApHeadingModeText),  // lower left
    .lateral = Text(Base(kString, -1, Corner(kLateralText), &RadioAPGauge, nullptr, Ap.failures, drawflags::kDisplayText),
                    tokenvar::kAutopilotNavHold, tokenvar::kAutopilotApproachHold, tokenvar::kAutopilotBackCourseHold,
                    SizeOf(kLateralText), 3, nullptr, ApLateralModeText),  // upper left
    .altitude = Text(Base(kString, -1, Corner(kAltitudeText), &RadioAPGauge, nullptr, Ap.failures, drawflags::kDisplayText, 0x1),
                     tokenvar::kAutopilotSelectedAltitude, 0, 0, SizeOf(kAltitudeText), 9, nullptr, ApAltitudeText),  // upper right
    .vertical_speed = Text(Base(kString, -1, Corner(kVerticalSpeedText), &RadioAPGauge, nullptr, Ap.failures, drawflags::kDisplayText),
                           tokenvar::kAutopilotSelectedVerticalSpeed, 0, 0, SizeOf(kVerticalSpeedText), 9, nullptr,
                           ApVerticalSpeedText),  // lower right
    .failures = {Failure(failurekey::kElectrical, failureaction::kCover),
                 Failure(failurekey::kAvionicsBus, failureaction::kCover),
                 kEndFailures},
    .top = {&Ap.face.base, nullptr},
    .mouse = {
        Parent(kWholeGauge, 0),
        ButtonArea(kNav, helpid::kAutopilotNav),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApNavHold),   // press NAV
        kEndParent,
        ButtonArea(kApr, helpid::kAutopilotApproach),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApAprHold),   // press APR
        kEndParent,
        ButtonArea(kRev, helpid::kAutopilotBackCourse),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApBcHold),   // press REV
        kEndParent,
        ButtonArea(kAp, helpid::kAutopilotMaster),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApMaster),   // press AP
        kEndParent,
        ButtonArea(kAlt, helpid::kAutopilotAltitudeHold),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApAltHold),   // press ALT
        kEndParent,
        ButtonArea(kHdg, helpid::kAutopilotHeading),
        EventChild(kButtonPress, cursors::kPush, mouseflags::kClick, keyevent::kApHdgHold),   // press HDG
        kEndParent,
        Parent(kAltitudeArea, helpid::kSelectedAltitude),                                               // over the altitude digits
        EventChild(kAltitudeDown, cursors::kLower, mouseflags::kClickHold, keyevent::kApAltitudeDown),  // left half: lowers the altitude
        EventChild(kAltitudeUp, cursors::kRaise, mouseflags::kClickHold, keyevent::kApAltitudeUp),      // right half: raises it
        kEndParent,
        EventChild(kUpButton, cursors::kRaise, mouseflags::kClickHold, keyevent::kApVerticalSpeedUp),    // UP button
        EventChild(kDnButton, cursors::kLower, mouseflags::kClickHold, keyevent::kApVerticalSpeedDown),  // DN button
        kEndParent,
        kEndList,
    },
};

// Writes the label and the value as at least five digits, a minus sign
// counted in the five. The nine places hold -9999 to 99999; any other value
// (NaN and the infinities among them) shows the label with five dashes, so
// the display never shows a wrong number.
void WriteSelection(StringElement* s, const char* label, double value) {
  char text[32];
  if (value > -10000.0 && value < 100000.0)
    std::snprintf(text, sizeof text, "%s%05d", label, TruncToInt32(value));
  else
    std::snprintf(text, sizeof text, "%s-----", label);
  WriteElementText(s, text);
}

double GAUGE_CALL ApAltitudeText(Element* element) {
  auto* s = reinterpret_cast<StringElement*>(element);
  const double altitude = VarDouble(s->vars[0]);
  WriteSelection(s, "ALT ", altitude);
  return altitude;
}

double GAUGE_CALL ApVerticalSpeedText(Element* element) {
  auto* s = reinterpret_cast<StringElement*>(element);
  const double vertical_speed = VarDouble(s->vars[0]);
  WriteSelection(s, "VS  ", vertical_speed);  // two blanks: both texts are nine places
  return vertical_speed;
}

// NAV before APR before back course: the first engaged mode wins.
double GAUGE_CALL ApLateralModeText(Element* element) {
  auto* s = reinterpret_cast<StringElement*>(element);
  const double nav = VarDouble(s->vars[0]);
  if (nav > 0.0)
    WriteElementText(s, "NAV");
  else if (VarDouble(s->vars[1]) > 0.0)
    WriteElementText(s, "APR");
  else if (VarDouble(s->vars[2]) > 0.0)
    WriteElementText(s, "BC ");
  else
    WriteElementText(s, "  ");
  return nav;
}

double GAUGE_CALL ApHeadingModeText(Element* element) {
  auto* s = reinterpret_cast<StringElement*>(element);
  const double heading = VarDouble(s->vars[0]);
  WriteElementText(s, heading > 0.0 ? "HDG" : "   ");
  return heading;
}

}  // namespace
}  // namespace radios

constinit GaugeHeader RadioAPGauge = MakeGauge("RadioAP", radios::Ap.top, radios::kRadioWidthMm, radios::Ap.mouse);
