// Pictures of the electrical switches and warning lights: the switch panel
// with its rockers, wheels and toggle, the large toggles, the N/G key caps
// and the annunciator strip.
#include <string>
#include <vector>

#include "controls_paint.h"

namespace controls {
namespace {

using art::Byte;
using art::Canvas;
using art::Rgb;
using art::SetColour;
using namespace paint;

// The white rockers. Each fills its picture but for the first row and
// column, which lie outside its click zone.
struct RockerPicture {
  int off_id, width, height;  // the "on" picture has the next id
  Point32 at;  // on the switch panel
  std::vector<std::string> legend;
};

const RockerPicture kRockers[] = {
    {bitmap::kFuelPumpRocker, 41, 66, kFuelPumpRockerAt, {"FUEL", "PUMP"}},
    {bitmap::kLandingRocker, 38, 61, kLandingRockerAt, {"LANDING", "LIGHT"}},
    {bitmap::kAntiCollRocker, 39, 62, kAntiCollRockerAt, {"ANTI", "COLL", "LIGHT"}},
    {bitmap::kPitotRocker, 41, 63, kPitotRockerAt, {"PITOT", "HEAT"}},
};

Box RockerBox(const RockerPicture& r, Point32 origin) {
  return {origin.x + 1, origin.y + 1, r.width - 1, r.height - 1};
}

// The master rocker's halves: BAT clicks land in its first 19 columns, ALT
// in the next 19, both down to row 58; the picture's last columns and rows
// stay empty so the slot behind shows round it.
constexpr int kBatAltWidth = 41, kBatAltHeight = 66;
constexpr Box kBatAltRocker = {0, 0, 38, 59};
constexpr int kBatPaddleWidth = 19;

constexpr int kWheelWidth = 29, kWheelHeight = 71;
constexpr Box kWheel = {1, 1, 28, 60};  // the lower rows lie below its click zone
constexpr int kStrobeWidth = 37, kStrobeHeight = 36;
constexpr Box kStrobe = {1, 1, 34, 35};

// The lettering of the panel's own placards: the panel is drawn at four
// fifths of its size on the default panel, where this is still 8 pixels.
constexpr double kPlacardSize = 10;

Box Moved(Box b, Point32 by) { return {b.x + by.x, b.y + by.y, b.w, b.h}; }

void DrawSwitchPanel(Canvas& c) {
  cairo_t* cr = c.cr();
  RecessedPanel(c, 3);

  // Left: the dimmer wheel for the nav and radio lights, no switch of ours.
  ThumbWheel(cr, {58, 24, 28, 66}, false);
  Lines(cr, {"NAV", "LIGHT"}, 30, 38, kPlacardSize, art::kMarkWhite);
  Lines(cr, {"RAD", "LIGHT"}, 30, 76, kPlacardSize, art::kMarkWhite);

  // The slot the master rocker sits in; it shows when the rocker cannot.
  art::RoundedRectPath(cr, kBatAltRockerAt.x, kBatAltRockerAt.y, kBatAltWidth, kBatAltHeight, 3);
  SetColour(cr, Byte(12, 12, 13));
  cairo_fill(cr);
  art::RoundedRectPath(cr, kBatAltRockerAt.x + 0.5, kBatAltRockerAt.y + 0.5, kBatAltWidth - 1, kBatAltHeight - 1, 3);
  SetColour(cr, Byte(90, 92, 96));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);

  for (const RockerPicture& r : kRockers) WhiteRocker(cr, RockerBox(r, r.at), false, r.legend);
  ThumbWheel(cr, Moved(kWheel, kPanelWheelAt), false);
  art::Label(cr, "PANEL LIGHTS", kPanelWheelAt.x + kWheelWidth / 2.0, 104, kPlacardSize, art::kMarkWhite);
  // Beside the toggle there is no room for a readable word: the label
  // stands under it, where the lever never reaches.
  Lines(cr, {"STROB", "LIGHTS"}, kStrobeToggleAt.x + kStrobeWidth / 2.0, kStrobeToggleAt.y + kStrobeHeight + 14,
        kPlacardSize, art::kMarkWhite);
}

struct LampPicture {
  int id;
  Point32 at;  // on the strip
  int width, height;
  const char* legend;
  Rgb colour;
};

const LampPicture kLamps[] = {
    {bitmap::kVacLamp, kVacLampAt, 48, 46, "VAC", Byte(240, 150, 20)},
    {bitmap::kAltLamp, kAltLampAt, 48, 46, "ALT", Byte(220, 36, 28)},
    {bitmap::kOilLamp, kOilLampAt, 47, 48, "OIL", Byte(220, 36, 28)},
};

void DrawWarningStrip(Canvas& c) {
  cairo_t* cr = c.cr();
  art::RoundedRectPath(cr, 0.5, 0.5, c.width() - 1, c.height() - 1, 5);
  VerticalGradient(cr, 0, c.height(), Byte(58, 58, 62), Byte(30, 30, 33));
  cairo_fill_preserve(cr);
  SetColour(cr, Byte(110, 110, 116));
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
  for (const LampPicture& l : kLamps) LampCap(cr, {l.at.x, l.at.y, l.width, l.height}, l.legend, l.colour, false);
}

}  // namespace

void DrawSwitchPictures(art::ArtBook& book) {
  DrawSwitchPanel(book.Add(bitmap::kSwitchPanel, 453, 116));
  for (int frame = 0; frame < 4; ++frame)  // both off, BAT on, ALT on, both on
    SplitRocker(book.Add(bitmap::kBatAltRocker + frame, kBatAltWidth, kBatAltHeight).cr(), kBatAltRocker, kBatPaddleWidth,
                frame & 1, frame & 2);
  for (const RockerPicture& r : kRockers) {
    WhiteRocker(book.Add(r.off_id, r.width, r.height).cr(), RockerBox(r, {0, 0}), false, r.legend);
    WhiteRocker(book.Add(r.off_id + 1, r.width, r.height).cr(), RockerBox(r, {0, 0}), true, r.legend);
  }
  ThumbWheel(book.Add(bitmap::kPanelWheel, kWheelWidth, kWheelHeight).cr(), kWheel, false);
  ThumbWheel(book.Add(bitmap::kPanelWheel + 1, kWheelWidth, kWheelHeight).cr(), kWheel, true);
  ToggleSwitch(book.Add(bitmap::kStrobeToggle, kStrobeWidth, kStrobeHeight).cr(), kStrobe, false);
  ToggleSwitch(book.Add(bitmap::kStrobeToggle + 1, kStrobeWidth, kStrobeHeight).cr(), kStrobe, true);

  book.Add(bitmap::kToggleBase, 75, 73);
  ToggleSwitch(book.Add(bitmap::kToggle, 75, 73).cr(), kToggleZone, false);
  ToggleSwitch(book.Add(bitmap::kToggle + 1, 75, 73).cr(), kToggleZone, true);

  KeyCap(book.Add(bitmap::kNavGpsKey, 20, 19).cr(), {0, 0, 20, 19}, "N");
  KeyCap(book.Add(bitmap::kNavGpsKey + 1, 20, 19).cr(), {0, 0, 20, 19}, "G");

  DrawWarningStrip(book.Add(bitmap::kWarningStrip, 204, 61));
  for (const LampPicture& l : kLamps)
    LampCap(book.Add(l.id, l.width, l.height).cr(), {0, 0, l.width, l.height}, l.legend, l.colour, true);
}

}  // namespace controls
