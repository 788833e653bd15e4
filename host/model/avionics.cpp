#include "model/avionics.h"

#include <algorithm>
#include <cmath>

#include "model/catalogue.h"
#include "vocabulary.h"

namespace vantor {
namespace {

// ---------------------------------------------------------------------------
// Two-position switches: each event flips its variable between 0 and 1.

constexpr struct {
  uint32_t event, var;
} kSwitches[] = {
  {keyevent::kStrobeLightsToggle,   tokenvar::kStrobeLights},      // strobe toggle
  {keyevent::kCarbHeatToggle,       tokenvar::kCarbHeat},          // carburettor heat knob
  {keyevent::kPanelLightsToggle,    tokenvar::kPanelLights},       // panel lights wheel
  {keyevent::kLandingLightsToggle,  tokenvar::kLandingLights},     // landing light
  {keyevent::kPitotHeatToggle,      tokenvar::kPitotHeat},         // pitot heat
  {keyevent::kFuelPumpToggle,       tokenvar::kFuelPump},          // fuel pump
  {keyevent::kBeaconLightsToggle,   tokenvar::kBeaconLights},      // anti-collision beacon
  {keyevent::kBatteryToggle,        tokenvar::kBatterySwitch},     // BAT half of the master rocker
  {keyevent::kAlternatorToggle,     tokenvar::kAlternatorSwitch},  // ALT half of the master rocker
  {keyevent::kAvionicsMasterToggle, tokenvar::kAvionicsMaster},    // avionics master
  {keyevent::kGpsNavToggle,         tokenvar::kGpsDrivesNav},      // N/G key: the HSI follows NAV 1 or the GPS
  {keyevent::kNavLightsToggle,      tokenvar::kNavLights},         // navigation lights
  {keyevent::kAudioCom1Toggle,      tokenvar::kAudioCom1},         // audio COM1
  {keyevent::kAudioCom2Toggle,      tokenvar::kAudioCom2},         // audio COM2
  {keyevent::kAudioNav1Toggle,      tokenvar::kAudioNav1},         // audio NAV1
  {keyevent::kAudioNav2Toggle,      tokenvar::kAudioNav2},         // audio NAV2
  {keyevent::kAudioDmeToggle,       tokenvar::kAudioDme},          // audio DME
  {keyevent::kAudioAdfToggle,       tokenvar::kAudioAdf},          // audio ADF
  {keyevent::kAudioMarkerToggle,    tokenvar::kAudioMarker},       // audio MKR
};

// Fuel selector handle positions. 2 is shown as BOTH too but no click sets it.
constexpr struct {
  uint32_t event, var;
  double position;
} kSelectors[] = {
  {keyevent::kFuelSelectorLeft,  tokenvar::kFuelSelector, 0},  // handle left: left tank
  {keyevent::kFuelSelectorBoth,  tokenvar::kFuelSelector, 1},  // handle up: both tanks
  {keyevent::kFuelSelectorRight, tokenvar::kFuelSelector, 3},  // handle right: right tank
};

// Levers take the value the lever handler computed from the click height.
constexpr struct {
  uint32_t event, var;
} kLevers[] = {
  {keyevent::kThrottleLeverSet,  tokenvar::kThrottleLever},   // throttle, black knob
  {keyevent::kPropellerLeverSet, tokenvar::kPropellerLever},  // propeller, blue knob
  {keyevent::kMixtureLeverSet,   tokenvar::kMixtureLever},    // mixture, red knob
};

// Steps that stop at the ends of the variable's catalogued range.
constexpr struct {
  uint32_t event, var;
  double step;
} kSteps[] = {
  {keyevent::kKeySwitchLeft,       tokenvar::kKeySwitch,                      -1},    // key one position left: START, BOTH, L, R, OFF
  {keyevent::kKeySwitchRight,      tokenvar::kKeySwitch,                      +1},    // key one position right
  {keyevent::kApAltitudeUp,        tokenvar::kAutopilotSelectedAltitude,      +100},  // selected altitude up
  {keyevent::kApAltitudeDown,      tokenvar::kAutopilotSelectedAltitude,      -100},  // selected altitude down
  {keyevent::kApVerticalSpeedUp,   tokenvar::kAutopilotSelectedVerticalSpeed, +100},  // vertical speed UP
  {keyevent::kApVerticalSpeedDown, tokenvar::kAutopilotSelectedVerticalSpeed, -100},  // vertical speed DN
  {keyevent::kPrimer,              tokenvar::kEnginePrimerStrokes,            +1},    // primer stroke
};

// Course and heading knobs turn through north. The HSI keeps its own copy
// of the course and the bug, which follows the knob.
constexpr struct {
  uint32_t event, var, follower;
  double step;
} kTurnKnobs[] = {
  {keyevent::kNav1ObsDown,    tokenvar::kNav1Obs,             tokenvar::kHsiCourse,     -1},  // HSI course knob, left half
  {keyevent::kNav1ObsUp,      tokenvar::kNav1Obs,             tokenvar::kHsiCourse,     +1},  // HSI course knob, right half
  {keyevent::kHeadingBugDown, tokenvar::kAutopilotHeadingBug, tokenvar::kHsiHeadingBug, -1},  // HSI heading knob, left half
  {keyevent::kHeadingBugUp,   tokenvar::kAutopilotHeadingBug, tokenvar::kHsiHeadingBug, +1},  // HSI heading knob, right half
  {keyevent::kNav2ObsDown,    tokenvar::kNav2Obs,             0,                        -1},  // VOR 2 course knob, left half
  {keyevent::kNav2ObsUp,      tokenvar::kNav2Obs,             0,                        +1},  // VOR 2 course knob, right half
};

// ---------------------------------------------------------------------------
// Radios. A band's decimals are channels: k of n per MHz lies k * 100 / n
// hundredths above the whole MHz, cut to two digits, so the COM's 25 kHz
// channels show .00 .02 .05 .07 .10 and so on.

struct Band {
  int low_mhz, high_mhz;
  int channels;  // per MHz
};
constexpr Band kComBand{118, 136, 40};
constexpr Band kNavBand{108, 117, 20};

enum class Knob { Mhz, Decimals };

constexpr struct {
  uint32_t event, var;
  const Band* band;
  Knob knob;
  int direction;
} kFrequencyKnobs[] = {
  {keyevent::kCom1MhzDown, tokenvar::kCom1ActiveFrequency, &kComBand, Knob::Mhz,      -1},  // COM 1
  {keyevent::kCom1MhzUp,   tokenvar::kCom1ActiveFrequency, &kComBand, Knob::Mhz,      +1},
  {keyevent::kCom1KhzDown, tokenvar::kCom1ActiveFrequency, &kComBand, Knob::Decimals, -1},
  {keyevent::kCom1KhzUp,   tokenvar::kCom1ActiveFrequency, &kComBand, Knob::Decimals, +1},
  {keyevent::kCom2MhzDown, tokenvar::kCom2ActiveFrequency, &kComBand, Knob::Mhz,      -1},  // COM 2
  {keyevent::kCom2MhzUp,   tokenvar::kCom2ActiveFrequency, &kComBand, Knob::Mhz,      +1},
  {keyevent::kCom2KhzDown, tokenvar::kCom2ActiveFrequency, &kComBand, Knob::Decimals, -1},
  {keyevent::kCom2KhzUp,   tokenvar::kCom2ActiveFrequency, &kComBand, Knob::Decimals, +1},
  {keyevent::kNav1MhzDown, tokenvar::kNav1ActiveFrequency, &kNavBand, Knob::Mhz,      -1},  // NAV 1
  {keyevent::kNav1MhzUp,   tokenvar::kNav1ActiveFrequency, &kNavBand, Knob::Mhz,      +1},
  {keyevent::kNav1KhzDown, tokenvar::kNav1ActiveFrequency, &kNavBand, Knob::Decimals, -1},
  {keyevent::kNav1KhzUp,   tokenvar::kNav1ActiveFrequency, &kNavBand, Knob::Decimals, +1},
  {keyevent::kNav2MhzDown, tokenvar::kNav2ActiveFrequency, &kNavBand, Knob::Mhz,      -1},  // NAV 2
  {keyevent::kNav2MhzUp,   tokenvar::kNav2ActiveFrequency, &kNavBand, Knob::Mhz,      +1},
  {keyevent::kNav2KhzDown, tokenvar::kNav2ActiveFrequency, &kNavBand, Knob::Decimals, -1},
  {keyevent::kNav2KhzUp,   tokenvar::kNav2ActiveFrequency, &kNavBand, Knob::Decimals, +1},
};

// Drum knobs advance one BCD digit; it wraps at the radix without a carry.
constexpr struct {
  uint32_t event, var;
  int digit;  // 0 units ... 3 thousands
  int radix;
} kDigitKnobs[] = {
  {keyevent::kTransponderThousandsUp, tokenvar::kTransponderCode, 3, 8},    // transponder thousands
  {keyevent::kTransponderHundredsUp,  tokenvar::kTransponderCode, 2, 8},    // transponder hundreds
  {keyevent::kTransponderTensUp,      tokenvar::kTransponderCode, 1, 8},    // transponder tens
  {keyevent::kTransponderUnitsUp,     tokenvar::kTransponderCode, 0, 8},    // transponder units
  {keyevent::kAdfTensUp,              tokenvar::kAdfFrequency,    1, 10},  // ADF tens
  {keyevent::kAdfUnitsUp,             tokenvar::kAdfFrequency,    0, 10},  // ADF units
};


// ---------------------------------------------------------------------------
// Autopilot. NAV, APR and REV steer the same way and exclude one another;
// a mode button pressed with the autopilot off engages it in that mode.

constexpr struct {
  uint32_t event, var;
  bool lateral;
} kApModes[] = {
  {keyevent::kApHdgHold, tokenvar::kAutopilotHeadingHold,    false},  // HDG
  {keyevent::kApNavHold, tokenvar::kAutopilotNavHold,        true},    // NAV
  {keyevent::kApAprHold, tokenvar::kAutopilotApproachHold,   true},    // APR
  {keyevent::kApBcHold,  tokenvar::kAutopilotBackCourseHold, true},    // REV (back course)
  {keyevent::kApAltHold, tokenvar::kAutopilotAltitudeHold,   false},  // ALT
};

// ---------------------------------------------------------------------------
// Key switch

constexpr double kKeyBoth = 3, kKeyStart = 4;

template <class Table>
auto Row(const Table& table, uint32_t event) -> decltype(&table[0]) {
  auto row = std::find_if(std::begin(table), std::end(table), [&](const auto& r) { return r.event == event; });
  return row == std::end(table) ? nullptr : &*row;
}

double Clamped(uint32_t var, double value) {
  const VariableInfo* info = FindVariable(var);
  return info ? std::clamp(value, info->min, info->max) : value;
}

uint32_t Bcd(const VariableStore& vars, uint32_t var) { return IntegerBitsOf(vars.Get(var)) & 0xFFFF; }
int DigitOf(uint32_t bcd, int digit) { return (bcd >> (4 * digit)) & 0xF; }
uint32_t WithDigit(uint32_t bcd, int digit, int value) {
  return (bcd & ~(0xFu << (4 * digit))) | (static_cast<uint32_t>(value) << (4 * digit));
}

// The leading 1 of the MHz is not stored; a tens nibble above 9 (no valid
// frequency) counts as outside the band and steps to its near end.
uint32_t StepMhz(uint32_t bcd, const Band& band, int direction) {
  const int mhz = 100 + 10 * DigitOf(bcd, 3) + DigitOf(bcd, 2);
  int next;
  if (direction > 0) next = (mhz < band.low_mhz || mhz >= band.high_mhz) ? band.low_mhz : mhz + 1;
  else next = (mhz <= band.low_mhz || mhz > band.high_mhz) ? band.high_mhz : mhz - 1;
  return WithDigit(WithDigit(bcd, 3, (next - 100) / 10), 2, next % 10);
}

// Steps to the next channel above or below the decimals shown, so that a
// frequency set off the channel grid joins it at the first click.
uint32_t StepDecimals(uint32_t bcd, const Band& band, int direction) {
  const int shown = 10 * DigitOf(bcd, 1) + DigitOf(bcd, 0);
  auto hundredths = [&](int k) { return k * 100 / band.channels; };
  int channel = direction > 0 ? 0 : band.channels - 1;  // the wrap, unless a channel lies beyond
  for (int k = 0; k < band.channels; ++k) {
    if (direction > 0 && hundredths(k) > shown) { channel = k; break; }
    if (direction < 0 && hundredths(k) < shown) channel = k;
  }
  const int h = hundredths(channel);
  return WithDigit(WithDigit(bcd, 1, h / 10), 0, h % 10);
}

bool ValidBcd(uint32_t value) {
  for (int d = 0; d < 4; ++d)
    if (DigitOf(value, d) > 9) return false;
  return true;
}

double Turned(double degrees, double step) {
  if (!std::isfinite(degrees)) degrees = 0;
  const double turned = std::fmod(degrees + step, 360.0);
  return turned < 0 ? turned + 360.0 : turned;
}

bool IsLateralMode(uint32_t var) {
  return std::any_of(std::begin(kApModes), std::end(kApModes), [&](const auto& m) { return m.lateral && m.var == var; });
}

bool IsApMode(uint32_t var) {
  return std::any_of(std::begin(kApModes), std::end(kApModes), [&](const auto& m) { return m.var == var; });
}

}  // namespace

std::vector<uint32_t> KeyEventsChanging(uint32_t var) {
  std::vector<uint32_t> events;
  auto add_if = [&](uint32_t event, bool changes) {
    if (changes) events.push_back(event);
  };
  for (const auto& r : kSwitches) add_if(r.event, r.var == var);
  for (const auto& r : kSelectors) add_if(r.event, r.var == var);
  for (const auto& r : kLevers) add_if(r.event, r.var == var);
  for (const auto& r : kSteps) add_if(r.event, r.var == var);
  for (const auto& r : kTurnKnobs) add_if(r.event, r.var == var || (r.follower != 0 && r.follower == var));
  for (const auto& r : kFrequencyKnobs) add_if(r.event, r.var == var);
  for (const auto& r : kDigitKnobs) add_if(r.event, r.var == var);
  add_if(keyevent::kAdfSet, var == tokenvar::kAdfFrequency);
  // The master drops every mode; a mode engages the master and drops the
  // other lateral modes.
  add_if(keyevent::kApMaster, var == tokenvar::kAutopilotMaster || IsApMode(var));
  for (const auto& m : kApModes)
    add_if(m.event, m.var == var || var == tokenvar::kAutopilotMaster || (m.lateral && IsLateralMode(var)));
  std::sort(events.begin(), events.end());
  events.erase(std::unique(events.begin(), events.end()), events.end());
  return events;
}

Avionics::Avionics(VariableStore& vars) : vars_(vars) {}

bool Avionics::KeyEvent(uint32_t event, uint32_t value) {
  auto toggle = [&](uint32_t var) { vars_.Set(var, vars_.Get(var) != 0 ? 0 : 1); };

  if (auto s = Row(kSwitches, event)) {
    toggle(s->var);
  } else if (auto s = Row(kSelectors, event)) {
    vars_.Set(s->var, s->position);
  } else if (auto l = Row(kLevers, event)) {
    vars_.Set(l->var, Clamped(l->var, static_cast<int32_t>(value)));
  } else if (auto s = Row(kSteps, event)) {
    vars_.Set(s->var, Clamped(s->var, vars_.Get(s->var) + s->step));
    if (s->var == tokenvar::kKeySwitch && vars_.Get(tokenvar::kKeySwitch) == kKeyStart) start_released_for_ = 0;
  } else if (auto k = Row(kTurnKnobs, event)) {
    const double turned = Turned(vars_.Get(k->var), k->step);
    vars_.Set(k->var, turned);
    if (k->follower != 0) vars_.Set(k->follower, turned);
  } else if (auto f = Row(kFrequencyKnobs, event)) {
    const uint32_t bcd = Bcd(vars_, f->var);
    vars_.Set(f->var, f->knob == Knob::Mhz ? StepMhz(bcd, *f->band, f->direction)
                                           : StepDecimals(bcd, *f->band, f->direction));
  } else if (auto d = Row(kDigitKnobs, event)) {
    const uint32_t bcd = Bcd(vars_, d->var);
    const int digit = DigitOf(bcd, d->digit) + 1;
    vars_.Set(d->var, WithDigit(bcd, d->digit, digit < d->radix ? digit : 0));
  } else if (event == keyevent::kAdfSet) {  // the ADF hundreds knob sends the whole frequency
    if (ValidBcd(value & 0xFFFF) && (value >> 16) == 0) vars_.Set(tokenvar::kAdfFrequency, value);
  } else if (event == keyevent::kApMaster) {
    toggle(tokenvar::kAutopilotMaster);
    if (vars_.Get(tokenvar::kAutopilotMaster) == 0)
      for (const auto& mode : kApModes) vars_.Set(mode.var, 0);
  } else if (auto m = Row(kApModes, event)) {
    toggle(m->var);
    if (vars_.Get(m->var) != 0) {
      vars_.Set(tokenvar::kAutopilotMaster, 1);
      if (m->lateral)
        for (const auto& other : kApModes)
          if (other.lateral && other.var != m->var) vars_.Set(other.var, 0);
    }
  } else {
    return false;
  }
  return true;
}

void Avionics::Tick(double seconds) {
  if (!(seconds > 0) || !std::isfinite(seconds)) return;
  if (vars_.Get(tokenvar::kKeySwitch) == kKeyStart) {
    start_released_for_ += seconds;
    if (start_released_for_ >= kStarterHoldSeconds) vars_.Set(tokenvar::kKeySwitch, kKeyBoth);
  }
}

}  // namespace vantor
