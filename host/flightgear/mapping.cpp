/*
 * Translates between host variables and FlightGear property texts, driven by a constant table of
 * rows. Each row names up to kMostProperties paths, a conversion with its parameters a and b, and
 * whether the panel may write it back. ReadRow turns the answer texts of a row's paths into the
 * host's value. WriteRow does the reverse, turning a host value into property writes; the KAP 140
 * mode rows expand into the lock settings of kModeLocks, some of which copy another property's
 * current text. PropertiesRead lists every path to fetch once each, and MappingMarkdown renders
 * the table as a document.
 */
#include "flightgear/mapping.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "model/catalogue.h"
#include "vocabulary.h"

namespace vantor::flightgear {
namespace {

using enum Conversion;
using namespace tokenvar;

// Factors used as a row's a or b for Scaled rows, which compute value × a + b: a manifold pressure
// of 30 inHg reads as 30 × 70.7262 = 2121.786 lb/ft².
constexpr double kInHgToPsf = 70.7262;   // lb/ft² per inch of mercury
constexpr double kPsiToPsf = 144;        // lb/ft² per lb/in²
// Used as b with an a of 1, so it is added rather than multiplied: an exhaust gas temperature of
// 100 °F reads as 559.67 °R.
constexpr double kFahrenheitToRankine = 459.67;


// Ordered as the catalogue. Paths are the c172p's as FlightGear 2020.3
// ships it; the first three properties of a row feed its conversion.
constexpr PropertyRow kRows[] = {
  // variable                        properties                                                                                                                    conversion    a        b                     writes
  {kPanelLights,                     {"/controls/lighting/instruments-norm"},                                                                                    AtLeast,      0.05,    0,                    true},
  {kStrobeLights,                    {"/controls/lighting/strobe"},                                                                                              Switch,       1,       0,                    true},
  {kPitotHeat,                       {"/controls/anti-ice/pitot-heat"},                                                                                          Switch,       1,       0,                    true},
  {kLandingLights,                   {"/controls/lighting/landing-lights"},                                                                                      Switch,       1,       0,                    true},
  {kAdfFrequency,                    {"/instrumentation/adf/frequencies/selected-khz"},                                                                          AdfFrequency, 1,       0,                    true},
  {kCom1ActiveFrequency,             {"/instrumentation/comm[0]/frequencies/selected-mhz"},                                                                      ComFrequency, 1,       0,                    true},
  {kNav1ActiveFrequency,             {"/instrumentation/nav[0]/frequencies/selected-mhz"},                                                                       NavFrequency, 1,       0,                    true},
  {kNav2ActiveFrequency,             {"/instrumentation/nav[1]/frequencies/selected-mhz"},                                                                       NavFrequency, 1,       0,                    true},
  // One DME, listening to the NAV receiver its source property names.
  {kDme1Distance,                    {"/instrumentation/dme/indicated-distance-nm", "/instrumentation/dme/in-range", "/instrumentation/dme/frequencies/source"},  DmeDistance,  0,       0,                    false},
  {kDme1Speed,                       {"/instrumentation/dme/indicated-ground-speed-kt", "/instrumentation/dme/in-range", "/instrumentation/dme/frequencies/source"}, DmeSpeed,  0,       0,                    false},
  {kDme2Distance,                    {"/instrumentation/dme/indicated-distance-nm", "/instrumentation/dme/in-range", "/instrumentation/dme/frequencies/source"},  DmeDistance,  1,       0,                    false},
  {kDme2Speed,                       {"/instrumentation/dme/indicated-ground-speed-kt", "/instrumentation/dme/in-range", "/instrumentation/dme/frequencies/source"}, DmeSpeed,  1,       0,                    false},
  {kTransponderCode,                 {"/instrumentation/transponder/id-code"},                                                                                   SquawkCode,   1,       0,                    true},
  // FlightGear's needles are -1..1 of full scale, right and up positive.
  {kNav1CdiDeviation,                {"/instrumentation/nav[0]/heading-needle-deflection-norm"},                                                                 Scaled,       127,     0,                    false},
  {kNav1ToFrom,                      {"/instrumentation/nav[0]/to-flag", "/instrumentation/nav[0]/from-flag", "/instrumentation/nav[0]/in-range"},               ToFrom,       1,       0,                    false},
  {kNav1Obs,                         {"/instrumentation/nav[0]/radials/selected-deg"},                                                                           Heading,      1,       0,                    true},
  {kNav2CdiDeviation,                {"/instrumentation/nav[1]/heading-needle-deflection-norm"},                                                                 Scaled,       127,     0,                    false},
  {kNav2ToFrom,                      {"/instrumentation/nav[1]/to-flag", "/instrumentation/nav[1]/from-flag", "/instrumentation/nav[1]/in-range"},               ToFrom,       1,       0,                    false},
  {kNav2Obs,                         {"/instrumentation/nav[1]/radials/selected-deg"},                                                                           Heading,      1,       0,                    true},
  {kMagneticCompassHeading,          {"/instrumentation/magnetic-compass/indicated-heading-deg"},                                                                Heading,      1,       0,                    false},
  {kGyroHeading,                     {"/instrumentation/heading-indicator/indicated-heading-deg"},                                                                Heading,      1,       0,                    false},
  // The KAP 140: the locks its controllers run on are its modes, and the
  // roll axis its master. NAV, APR and REV steer through the heading lock
  // too, so HDG is the heading lock alone. A mode written sets the locks as
  // the KAP 140's own buttons do (kModeLocks below).
  {kAutopilotMaster,                 {"/autopilot/KAP140/locks/roll-axis"},                                                                                                         ModeLock,     1,       0,                    true},
  {kAutopilotNavHold,                {"/autopilot/KAP140/locks/nav-hold"},                                                                                                          ModeLock,     1,       0,                    true},
  {kAutopilotHeadingHold,            {"/autopilot/KAP140/locks/hdg-hold", "/autopilot/KAP140/locks/nav-hold", "/autopilot/KAP140/locks/apr-hold", "/autopilot/KAP140/locks/rev-hold"},                                                ModeLock,     1,       0,                    true},
  // Made by the first set: the panel's bug goes to FlightGear on connecting.
  {kAutopilotHeadingBug,             {"/autopilot/settings/heading-bug-deg"},                                                                                    Heading,      1,       0,                    true, true},
  {kAutopilotAltitudeHold,           {"/autopilot/KAP140/locks/alt-hold"},                                                                                                          ModeLock,     1,       0,                    true},
  {kAutopilotSelectedAltitude,       {"/autopilot/KAP140/settings/target-alt-ft"},                                                                               Scaled,       1,       0,                    true},
  {kAutopilotApproachHold,           {"/autopilot/KAP140/locks/apr-hold"},                                                                                                          ModeLock,     1,       0,                    true},
  {kAutopilotBackCourseHold,         {"/autopilot/KAP140/locks/rev-hold"},                                                                                                          ModeLock,     1,       0,                    true},
  {kThrottleLever,                   {"/controls/engines/current-engine/throttle"},                                                                              Scaled,       16383,   0,                    true},
  {kMixtureLever,                    {"/controls/engines/current-engine/mixture"},                                                                               Scaled,       16383,   0,                    true},
  {kKeySwitch,                       {"/controls/switches/magnetos", "/controls/switches/starter"},                                                              KeySwitch,    1,       0,                    true},
  {kFuelSelector,                    {"/consumables/fuel/tank[0]/selected", "/consumables/fuel/tank[1]/selected"},                                               FuelSelector, 1,       0,                    true},
  {kFlapsPosition,                   {"/surface-positions/flap-pos-norm"},                                                                                       Scaled,       16383,   0,                    false},
  {kOutsideAirTemperature,           {"/environment/temperature-degc"},                                                                                          Scaled,       1.0 / 256, 0,                  false},
  {kMarkerBeacon,                    {"/instrumentation/marker-beacon/outer", "/instrumentation/marker-beacon/middle", "/instrumentation/marker-beacon/inner"},  MarkerBeacon, 1,       0,                    false},
  {kEngineCombustion,                {"/engines/engine/running"},                                                                                                Switch,       1,       0,                    false},
  {kAlternatorSwitch,                {"/controls/switches/master-alt"},                                                                                          Switch,       1,       0,                    true},
  {kBatterySwitch,                   {"/controls/switches/master-bat"},                                                                                          Switch,       1,       0,                    true},
  {kCarbHeat,                        {"/controls/anti-ice/engine/carb-heat"},                                                                                    Switch,       1,       0,                    true},
  {kBeaconLights,                    {"/controls/lighting/beacon"},                                                                                              Switch,       1,       0,                    true},
  // The c172p has no annunciator panel: the lamps light as the host's
  // own model lights them, from FlightGear's readings (a 28 V system,
  // where the host's is 14 V).
  {kLowVacuumWarning,                {"/systems/vacuum/suction-inhg"},                                                                                           Below,        3.0,     0,                    false},
  {kLowOilPressureWarning,           {"/engines/engine/oil-pressure-psi"},                                                                                       Below,        20,      0,                    false},
  {kLowVoltageWarning,               {"/systems/electrical/volts"},                                                                                              Below,        25,      0,                    false},
  {kEngineRpm,                       {"/engines/engine/rpm"},                                                                                                    Scaled,       1,       0,                    false},
  {kManifoldPressure,                {"/engines/engine/mp-osi"},                                                                                                 Scaled,       kInHgToPsf, 0,                 false},
  {kExhaustGasTemperature,           {"/engines/engine/egt-degf"},                                                                                               Scaled,       1,       kFahrenheitToRankine, false},
  {kOilTemperature,                  {"/engines/engine/oil-temperature-degf"},                                                                                   Scaled,       1,       kFahrenheitToRankine, false},
  {kOilPressure,                     {"/engines/engine/oil-pressure-psi"},                                                                                       Scaled,       kPsiToPsf, 0,                  false},
  {kNavLights,                       {"/controls/lighting/nav-lights"},                                                                                          Switch,       1,       0,                    true},
  {kAvionicsMaster,                  {"/controls/switches/master-avionics"},                                                                                     Switch,       1,       0,                    true},
  {kAmmeter,                         {"/systems/electrical/amps"},                                                                                               Scaled,       1,       0,                    false},
  // Full trim either way is the indicator's full travel; FlightGear's
  // positive trim is nose up, as the host's.
  {kElevatorTrim,                    {"/controls/flight/elevator-trim"},                                                                                         Scaled,       0.40,    0,                    false},
  {kHsiGlideslopeDeviation,          {"/instrumentation/nav[0]/gs-needle-deflection-norm"},                                                                      Scaled,       1,       0,                    false},
  {kHsiGlideslopeFlag,               {"/instrumentation/nav[0]/gs-in-range"},                                                                                    Scaled,       -1,      0,                    false},
  {kHsiGlideslopeValid,              {"/instrumentation/nav[0]/gs-in-range"},                                                                                    Scaled,       1,       0,                    false},
  {kHsiCourse,                       {"/instrumentation/nav[0]/radials/selected-deg"},                                                                           Heading,      1,       0,                    true},
  {kHsiHeadingBug,                   {"/autopilot/settings/heading-bug-deg"},                                                                                    Heading,      1,       0,                    true, true},
  {kCom2ActiveFrequency,             {"/instrumentation/comm[1]/frequencies/selected-mhz"},                                                                      ComFrequency, 1,       0,                    true},
  // The KMA 20 audio panel: any position but 0 is on.
  {kAudioCom1,                       {"/instrumentation/kma20/com1"},                                                                                            Switch,       1,       0,                    true},
  {kAudioCom2,                       {"/instrumentation/kma20/com2"},                                                                                            Switch,       1,       0,                    true},
  {kAudioNav1,                       {"/instrumentation/kma20/nav1"},                                                                                            Switch,       1,       0,                    true},
  {kAudioNav2,                       {"/instrumentation/kma20/nav2"},                                                                                            Switch,       1,       0,                    true},
  {kAudioDme,                        {"/instrumentation/kma20/dme"},                                                                                             Switch,       1,       0,                    true},
  {kAudioAdf,                        {"/instrumentation/kma20/adf"},                                                                                             Switch,       1,       0,                    true},
  {kAudioMarker,                     {"/instrumentation/kma20/mkr"},                                                                                             Switch,       1,       0,                    true},
  // A stroke count in both: the c172p burns it 5 s after the starter stops.
  {kEnginePrimerStrokes,             {"/controls/engines/engine/primer"},                                                                                        Scaled,       1,       0,                    true},
  {kFuelLeftTank,                    {"/consumables/fuel/tank[0]/level-gal_us"},                                                                                 Scaled,       1,       0,                    false},
  {kFuelRightTank,                   {"/consumables/fuel/tank[1]/level-gal_us"},                                                                                 Scaled,       1,       0,                    false},
  {kBatteryCharge,                   {"/systems/electrical/battery-charge-percent"},                                                                             Scaled,       1,       0,                    false},
  {kBusVoltage,                      {"/systems/electrical/volts"},                                                                                              Scaled,       0.5,     0,                    false},
  {kVacuumSuction,                   {"/systems/vacuum/suction-inhg"},                                                                                           Scaled,       1,       0,                    false},
  {kFuelFlow,                        {"/engines/engine/fuel-flow-gph"},                                                                                          Scaled,       1,       0,                    false},
  {kPressureAltitude,                {"/instrumentation/altimeter/pressure-alt-ft"},                                                                             Scaled,       1,       0,                    false},
};

// What each of the KAP 140's modes sets when the panel turns it on or off,
// as its own buttons do. The link sends what modes turn off before what
// modes turn on, so a mode that replaces another in one click keeps the
// heading lock the other let go.
struct Setting {
  // The value is the text written. When copied_from is not empty, the value is left empty and the
  // link fills it from the last batch's text of that property as it queues the write.
  // PropertiesRead adds these paths so the text is at hand. The default lets two-element
  // initializers below leave it empty.
  std::string_view property, value, copied_from = {};
};
// Found by matching var against the row's variable in WriteRow. Entries past the listed ones are
// value-initialized with an empty property, and WriteRow skips those. Eight is the most one list
// holds: the master's off list uses all eight.
struct ModeLocks {
  uint32_t var;
  std::array<Setting, 8> on, off;  // the first few; the rest empty
};
// Every ModeLock row in kRows has an entry here. A ModeLock row without one would write only its
// first property as 1 or 0.
constexpr ModeLocks kModeLocks[] = {
  // Engaged alone it holds the wings level and the vertical speed at 0.
  {kAutopilotMaster,
   {{{"/autopilot/KAP140/locks/roll-axis", "1"}, {"/autopilot/KAP140/locks/pitch-axis", "1"},
     {"/autopilot/KAP140/settings/target-turn-rate", "0"}, {"/autopilot/KAP140/settings/target-pressure-rate", "0"}}},
   {{{"/autopilot/KAP140/locks/roll-axis", "0"}, {"/autopilot/KAP140/locks/pitch-axis", "0"},
     {"/autopilot/KAP140/locks/hdg-hold", "0"}, {"/autopilot/KAP140/locks/nav-hold", "0"},
     {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"},
     {"/autopilot/KAP140/locks/alt-hold", "0"}, {"/autopilot/KAP140/locks/gs-hold", "0"}}}},
  {kAutopilotHeadingHold,
   {{{"/autopilot/KAP140/locks/hdg-hold", "1"}, {"/autopilot/KAP140/locks/nav-hold", "0"},
     {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"},
     {"/autopilot/KAP140/settings/target-intercept-angle", "0"}}},
   {{{"/autopilot/KAP140/locks/hdg-hold", "0"}, {"/autopilot/KAP140/settings/target-turn-rate", "0"}}}},
  // NAV, APR and REV turn towards the needle through the heading lock.
  {kAutopilotNavHold,
   {{{"/autopilot/KAP140/locks/nav-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
     {"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"}}},
   {{{"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/hdg-hold", "0"},
     {"/autopilot/KAP140/settings/target-intercept-angle", "0"}, {"/autopilot/KAP140/settings/target-turn-rate", "0"}}}},
  {kAutopilotApproachHold,
   {{{"/autopilot/KAP140/locks/apr-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
     {"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/rev-hold", "0"}}},
   {{{"/autopilot/KAP140/locks/apr-hold", "0"}, {"/autopilot/KAP140/locks/hdg-hold", "0"},
     {"/autopilot/KAP140/settings/target-intercept-angle", "0"}, {"/autopilot/KAP140/settings/target-turn-rate", "0"}}}},
  {kAutopilotBackCourseHold,
   {{{"/autopilot/KAP140/locks/rev-hold", "1"}, {"/autopilot/KAP140/locks/hdg-hold", "1"},
     {"/autopilot/KAP140/locks/nav-hold", "0"}, {"/autopilot/KAP140/locks/apr-hold", "0"}}},
   {{{"/autopilot/KAP140/locks/rev-hold", "0"}, {"/autopilot/KAP140/locks/hdg-hold", "0"},
     {"/autopilot/KAP140/settings/target-intercept-angle", "0"}, {"/autopilot/KAP140/settings/target-turn-rate", "0"}}}},
  // ALT holds the static pressure of the moment it is pressed; off, the
  // vertical speed goes back to 0.
  {kAutopilotAltitudeHold,
   {{{"/autopilot/KAP140/locks/alt-hold", "1"}, {"/autopilot/KAP140/locks/pitch-axis", "1"},
     {"/autopilot/KAP140/settings/target-alt-pressure", "", "/systems/static[0]/pressure-inhg"}}},
   {{{"/autopilot/KAP140/locks/alt-hold", "0"}, {"/autopilot/KAP140/settings/target-pressure-rate", "0"}}}},
};

// A property's text as a number: FlightGear prints booleans as words.
std::optional<double> Number(const std::string& text) {
  // FlightGear's boolean words are matched before strtod sees them, since strtod would reject
  // them.
  if (text == "true") return 1.0;
  if (text == "false") return 0.0;
  // Empty text would otherwise pass the end check below with nothing parsed. The 64-character cap
  // bounds what strtod is handed.
  if (text.empty() || text.size() > 64) return std::nullopt;
  char* end = nullptr;
  const double v = std::strtod(text.c_str(), &end);
  // The whole text must be consumed, so "12abc" gives nothing. strtod accepts "nan" and "inf", and
  // isfinite turns those away.
  if (end != text.c_str() + text.size() || !std::isfinite(v)) return std::nullopt;
  return v;
}

// Four decimal digits as four BCD nibbles; nothing outside 0..9999.
std::optional<double> Bcd(double digits) {
  // The negated comparison also rejects NaN. The cast truncates any fraction (12.7 becomes 12), so
  // callers round first where they need to.
  if (!(digits >= 0 && digits <= 9999)) return std::nullopt;
  auto n = static_cast<uint32_t>(digits), bcd = uint32_t{0};
  // Each pass moves the lowest decimal digit into the next nibble up. For 1234 that is 4, then 3
  // << 4, 2 << 8 and 1 << 12, giving 0x1234. Four passes cover the 0..9999 range checked above.
  for (int shift = 0; shift < 16; shift += 4, n /= 10) bcd |= (n % 10) << shift;
  return bcd;
}

// Four BCD nibbles as their decimal number; nothing when a nibble is no digit.
std::optional<uint32_t> Digits(double bcd, uint32_t highest_digit = 9) {
  // The input must be a whole number within 16 bits, or there is no answer.
  if (!(bcd >= 0 && bcd <= 0xffff) || bcd != std::floor(bcd)) return std::nullopt;
  auto b = static_cast<uint32_t>(bcd), n = uint32_t{0};
  // Reads nibbles from the highest down, building the decimal number: 0x2297 gives 2, 22, 229,
  // 2297. Passing a highest_digit of 7 rejects any nibble of 8 or 9, as octal squawk digits need.
  for (int shift = 12; shift >= 0; shift -= 4) {
    const uint32_t digit = (b >> shift) & 0xf;
    if (digit > highest_digit) return std::nullopt;
    n = n * 10 + digit;
  }
  return n;
}

// Formats one double with a printf format. snprintf truncates anything longer than the 63
// characters the buffer holds.
std::string Text(const char* format, double v) {
  char buf[64];
  std::snprintf(buf, sizeof buf, format, v);
  return buf;
}

// A radio frequency in MHz keeps its 10 kHz digits with the leading 1 of
// the MHz left out, as the host holds it: 122.975 is 0x2297.
std::optional<double> FrequencyBcd(double mhz) {
  // Multiplying by 100 counts 10 kHz steps, and subtracting 10000 drops the leading 1. For 122.975
  // that is floor(12297.5) − 10000 = 2297, which becomes 0x2297. The 1e-3 nudge keeps a product
  // that lands just under a whole number from flooring one step low. Frequencies under 100 MHz go
  // negative, and those of 200 MHz and up exceed 9999, so Bcd gives nothing for either.
  return Bcd(std::floor(mhz * 100 + 1e-3) - 10000);
}

// Which NAV receiver the DME's source property names, -1 for neither.
int DmeSource(const std::string& source) {
  // "nav[1]" must be tested first because it also contains "nav"; any other text with "nav" counts
  // as receiver 0. The result is compared with the row's a.
  if (source.find("nav[1]") != std::string::npos) return 1;
  if (source.find("nav") != std::string::npos) return 0;
  return -1;
}

}  // namespace

// A view over the static table, valid for the whole program.
std::span<const PropertyRow> PropertyTable() { return kRows; }

// Counts the non-empty paths. Callers index properties[0] up to this count, so a row's paths must
// be its leading entries.
size_t PropertyCount(const PropertyRow& row) {
  return static_cast<size_t>(std::count_if(row.properties.begin(), row.properties.end(),
                                           [](std::string_view p) { return !p.empty(); }));
}

// Keeps each path once, in the order first seen: all row paths in table order, then copy sources.
// A path such as the DME's in-range flag, read by four rows, appears only once.
std::vector<std::string> PropertiesRead(std::span<const PropertyRow> rows) {
  std::vector<std::string> out;
  auto add = [&](std::string_view p) {
    if (!p.empty() && std::find(out.begin(), out.end(), p) == out.end()) out.emplace_back(p);
  };
  for (const PropertyRow& row : rows)
    for (size_t i = 0; i < PropertyCount(row); ++i) add(row.properties[i]);
  // What a write copies must be at hand when it goes out.
  for (const ModeLocks& mode : kModeLocks)
    for (const Setting& s : mode.on) add(s.copied_from);
  return out;
}

// Built on first call. Function-local static initialization runs once, even when several threads
// call at the same time.
const std::vector<std::string>& PropertiesRead() {
  static const std::vector<std::string> properties = PropertiesRead(kRows);
  return properties;
}

// texts holds one answer per path, in the row's order. Any other count gives nothing rather than a
// value read from misplaced answers.
std::optional<double> ReadRow(const PropertyRow& row, std::span<const std::string> texts) {
  if (texts.size() != PropertyCount(row)) return std::nullopt;
  // The DME's source is a path, not a number.
  if (row.conversion == DmeDistance || row.conversion == DmeSpeed) {
    // Only the reading and the in-range flag are numbers. The third text is the source path, which
    // DmeSource matches by its words.
    const auto value = Number(texts[0]), in_range = Number(texts[1]);
    if (!value || !in_range) return std::nullopt;
    // The row reads the DME only while it is in range and its source names the receiver given in
    // the row's a. DME1 rows have an a of 0 and DME2 rows an a of 1.
    const bool receiving = *in_range != 0 && DmeSource(texts[2]) == static_cast<int>(row.a);
    // Without a station, distance reads −1 and speed reads 0. A received reading below zero is
    // clamped to 0.
    if (row.conversion == DmeDistance) return receiving ? std::max(*value, 0.0) : -1.0;
    return receiving ? std::max(*value, 0.0) : 0.0;
  }
  // Zero-filled so that unused slots hold 0. texts.size() matches PropertyCount here, which is at
  // most kMostProperties.
  double v[kMostProperties] = {};
  for (size_t i = 0; i < texts.size(); ++i) {
    const auto n = Number(texts[i]);
    if (!n) return std::nullopt;
    v[i] = *n;
  }
  switch (row.conversion) {
    case Switch: return v[0] != 0 ? 1.0 : 0.0;
    case Scaled: return v[0] * row.a + row.b;
    // The inner fmod keeps the sign of the input, so adding 360 and taking fmod again brings
    // negatives into range: −10 gives 350, and 370 gives 10.
    case Heading: return std::fmod(std::fmod(v[0], 360.0) + 360.0, 360.0);
    // A threshold in a: the panel lights row reads 1 once the dimmer reaches 0.05.
    case AtLeast: return v[0] >= row.a ? 1.0 : 0.0;
    // The warning rows read 1 when the reading falls under a, for example oil pressure under 20
    // psi.
    case Below: return v[0] < row.a ? 1.0 : 0.0;
    case ComFrequency:
    case NavFrequency: return FrequencyBcd(v[0]);
    // Rounded to whole kHz before encoding: 350.4 kHz becomes 350, which becomes 0x0350.
    case AdfFrequency: return Bcd(std::round(v[0]));
    case SquawkCode: {
      const auto bcd = Bcd(std::round(v[0]));
      // 7700 passes, but 1280 has an 8 and gives nothing.
      if (!bcd || !Digits(*bcd, 7)) return std::nullopt;  // a squawk has octal digits only
      return bcd;
    }
    case ToFrom:
      // The third flag is in-range; out of range shows neither TO nor FROM.
      if (v[2] == 0) return 0.0;
      // 1 is TO and 2 is FROM. If both flags are set, TO wins.
      return v[0] != 0 ? 1.0 : v[1] != 0 ? 2.0 : 0.0;
    case KeySwitch:
      // The starter engaged reads as key position 4, whatever the magnetos say.
      if (v[1] != 0) return 4.0;
      // Otherwise the magneto setting is the key position, and it must be a whole number from 0 to
      // 3.
      if (v[0] < 0 || v[0] > 3 || v[0] != std::floor(v[0])) return std::nullopt;
      return v[0];
    case FuelSelector:
      // Both tanks open reads as 1, the left alone as 0, and the right alone as 3. WriteRow
      // accepts the same three values.
      if (v[0] != 0 && v[1] != 0) return 1.0;
      if (v[0] != 0) return 0.0;
      if (v[1] != 0) return 3.0;
      return std::nullopt;  // both shut: the host's selector has no OFF
    // The innermost lit lamp wins: inner 3, middle 2, outer 1, none 0.
    case MarkerBeacon: return v[2] != 0 ? 3.0 : v[1] != 0 ? 2.0 : v[0] != 0 ? 1.0 : 0.0;
    // On only when the first lock is set and every other lock the row lists is clear. The heading
    // row thus reads 1 only while NAV, APR and REV are all off. For one-path rows the range is
    // empty, so all_of is true and the first lock decides alone.
    case ModeLock: return v[0] != 0 && std::all_of(v + 1, v + texts.size(), [](double other) { return other == 0; }) ? 1.0 : 0.0;
    case DmeDistance:
    // Both DME conversions return above, so they never reach this case.
    case DmeSpeed: break;
  }
  return std::nullopt;
}

// Empty means nothing to send: a row not written back, a value that is not finite, or a value that
// does not fit the conversion.
std::vector<PropertyWrite> WriteRow(const PropertyRow& row, double value) {
  if (!row.writes || !std::isfinite(value)) return {};
  // A single write of the given text to the row's first path.
  auto one = [&](std::string text) { return std::vector<PropertyWrite>{{std::string(row.properties[0]), std::move(text)}}; };
  // Switch, AtLeast and ModeLock rows treat any value from 0.5 up as on.
  const bool on = value >= 0.5;
  switch (row.conversion) {
    case Switch:
    case AtLeast: return one(on ? "1" : "0");
    // Undoes value × a + b: a throttle of 8191.5 with an a of 16383 writes 0.5. %.9g keeps nine
    // significant digits.
    case Scaled: return one(Text("%.9g", (value - row.b) / row.a));
    case Heading: return one(Text("%.9g", std::fmod(std::fmod(value, 360.0) + 360.0, 360.0)));
    case ComFrequency:
    case NavFrequency: {
      const auto digits = Digits(value);
      if (!digits) return {};
      // 0x2297 gives 2297, then 12297 / 100 = 122.97 MHz.
      double mhz = (10000 + *digits) / 100.0;
      // 122.97 on the display is the 122.975 channel.
      if (row.conversion == ComFrequency && (*digits % 10 == 2 || *digits % 10 == 7)) mhz += 0.005;
      return one(Text("%.3f", mhz));
    }
    case AdfFrequency: {
      const auto digits = Digits(value);
      // The BCD digits are written as a plain integer: 0x0350 becomes "350".
      return digits ? one(std::to_string(*digits)) : std::vector<PropertyWrite>{};
    }
    case SquawkCode: {
      const auto digits = Digits(value, 7);
      if (!digits) return {};
      char code[8];
      // Digits with 7 as the highest allows at most 7777, so four digits always fit. %04u keeps
      // leading zeros: 0x0123 is written as "0123".
      std::snprintf(code, sizeof code, "%04u", *digits);
      return one(code);
    }
    case KeySwitch: {
      // Key positions are whole numbers from 0 to 4. Position 4 writes magnetos 3 and starter 1,
      // and every other position writes its own magneto setting and starter 0.
      if (value < 0 || value > 4 || value != std::floor(value)) return {};
      const int key = static_cast<int>(value);
      return {{std::string(row.properties[0]), std::to_string(std::min(key, 3))},
              {std::string(row.properties[1]), key == 4 ? "1" : "0"}};
    }
    case FuelSelector: {
      // Only the three values ReadRow produces are written. 0 opens only the left tank, 3 only the
      // right, and 1 both.
      if (value != 0 && value != 1 && value != 3) return {};
      return {{std::string(row.properties[0]), value != 3 ? "1" : "0"},
              {std::string(row.properties[1]), value != 0 ? "1" : "0"}};
    }
    case ModeLock: {
      // The row's variable picks its entry, and on or off picks the list. Each non-empty setting
      // is passed along with its copy source, so the link can fill it in.
      const auto mode = std::find_if(std::begin(kModeLocks), std::end(kModeLocks), [&](const ModeLocks& m) { return m.var == row.var; });
      if (mode == std::end(kModeLocks)) return one(on ? "1" : "0");
      std::vector<PropertyWrite> writes;
      for (const Setting& s : on ? mode->on : mode->off)
        if (!s.property.empty()) writes.push_back({std::string(s.property), std::string(s.value), std::string(s.copied_from)});
      return writes;
    }
    case Below:
    case ToFrom:
    case DmeDistance:
    case DmeSpeed:
    // These conversions are read only, so they fall through to the empty result.
    case MarkerBeacon: break;  // read only
  }
  return {};
}

namespace {

// Indexed by the Conversion value's integer, so the order here must follow the order of
// Conversion's values.
constexpr std::string_view kConversionNames[] = {
  "switch", "× a + b", "heading", "1 when ≥ a", "1 when < a", "COM MHz ↔ BCD", "NAV MHz ↔ BCD",
  "ADF kHz ↔ BCD", "squawk ↔ BCD", "TO/FROM from flags", "DME NM, -1 without station",
  "DME kt, 0 without station", "magnetos + starter ↔ key", "tank selection ↔ selector", "marker lamps → 1, 2, 3",
  "KAP 140 mode locks",
};

}  // namespace

// Writes a Markdown table with one line per row. The variable's catalogue name is used, or "?"
// when the catalogue lacks it, and the row's paths are joined by <br>. a and b go through the
// stream's default six significant digits: 1.0 / 256 prints as 0.00390625.
std::string MappingMarkdown() {
  std::ostringstream out;
  out << "| variable | FlightGear properties | conversion | a | b | written back |\n";
  out << "|---|---|---|---|---|---|\n";
  for (const PropertyRow& row : kRows) {
    const VariableInfo* v = FindVariable(row.var);
    out << "| " << (v ? v->name : "?") << " | ";
    for (size_t i = 0; i < PropertyCount(row); ++i) out << (i ? "<br>" : "") << "`" << row.properties[i] << "`";
    // Seeded is tested before writes, so the heading bug rows get the longer note.
    out << " | " << kConversionNames[static_cast<int>(row.conversion)] << " | " << row.a << " | " << row.b << " | "
        << (row.seeded ? "yes; made by the panel's value" : row.writes ? "yes" : "") << " |\n";
  }
  out << "\nLeft to the host's own models:\n\n";
  // Lists each catalogue variable that no row maps; these are left to the host's own models.
  for (const VariableInfo& v : VariableCatalogue())
    if (std::none_of(std::begin(kRows), std::end(kRows), [&](const PropertyRow& r) { return r.var == v.id; }))
      out << "- " << v.name << "\n";
  return out.str();
}

}  // namespace vantor::flightgear
