// ToggleOpen and ToggleClose: the two magnifier buttons that swap panel
// window 0 for panel window 21 and back. One handler shape serves both.
#include <array>

#include "dials.h"
#include "gauges.h"

namespace {

// magnifier with a plus sign
StaticImageElement ToggleOpenBase = StaticImage(
    Base(kStaticImage, bitmap::kMagnifierPlus, {0, 0}, &ToggleOpenGauge, nullptr, nullptr, drawflags::kBlackTransparent));
// magnifier with a minus sign
StaticImageElement ToggleCloseBase = StaticImage(
    Base(kStaticImage, bitmap::kMagnifierMinus, {0, 0}, &ToggleCloseGauge, nullptr, nullptr, drawflags::kBlackTransparent));

Element* ToggleOpenElements[]  = {&ToggleOpenBase.base, nullptr};
Element* ToggleCloseElements[] = {&ToggleCloseBase.base, nullptr};

int32_t GAUGE_CALL ToggleOpenClick(MousePoint, uint32_t);
int32_t GAUGE_CALL ToggleCloseClick(MousePoint, uint32_t);

// The two lists differ only in the handler. The click area reaches beyond
// the 30 x 30 picture.
constexpr std::array<MouseRect, 4> ButtonMouse(MouseHandler click) {
  return {{
      Parent(kWholeGauge, 0),
      HandlerChild({0, 0, 49, 49}, cursors::kPush, mouseflags::kClick, click),
      kEndParent,
      kEndList,
  }};
}
constexpr auto ToggleOpenMouse = ButtonMouse(ToggleOpenClick);
constexpr auto ToggleCloseMouse = ButtonMouse(ToggleCloseClick);

// Close first, so the two windows never stand open together; the host's
// answer to the opening is the button's answer.
int32_t SwapWindows(uint32_t close_id, uint32_t open_id) {
  ForwardClosePanelWindow(close_id);
  return ForwardOpenPanelWindow(open_id);
}

int32_t GAUGE_CALL ToggleOpenClick(MousePoint, uint32_t) { return SwapWindows(0, 21); }
int32_t GAUGE_CALL ToggleCloseClick(MousePoint, uint32_t) { return SwapWindows(21, 0); }

}  // namespace

GaugeHeader ToggleOpenGauge = MakeGauge("ToggleOpen", ToggleOpenElements, 30, ToggleOpenMouse.data());
GaugeHeader ToggleCloseGauge = MakeGauge("ToggleClose", ToggleCloseElements, 30, ToggleCloseMouse.data());
