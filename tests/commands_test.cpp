// The panel's commands as every front end meets them: what each takes,
// and what it turns down, in which words and of which kind.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>

#include "app/session.h"
#include "panel/commands.h"
#include "panel/json_fields.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// How a command ends: taken, or refused as a field of the wrong type or
// out of range, or with one of CommandError's kinds.
enum class Outcome { Taken, Field, Invalid, Missing, Conflict };

// Gives the word put in a failure message when a row ends otherwise than expected. kNames is
// indexed by the enumerator's number, so it must list the names in the same order as Outcome, and
// a new outcome needs its name at the matching place.
const char* OutcomeName(Outcome o) {
  constexpr const char* kNames[] = {"taken", "field error", "invalid", "missing", "conflict"};
  return kNames[static_cast<int>(o)];
}

using Command = std::function<void(Panel&, const json&)>;

// Each Command first reads the fields with its Read function and then runs the result on the
// panel, so a row can be turned down at either step and Try catches both the same way. The second
// argument of ReadVariableSetting and ReadAdvance is the field name the reader looks under and
// quotes in its messages.
const Command kMouse = [](Panel& p, const json& f) { RunMouse(p, ReadMouse(f)); };
const Command kVariable = [](Panel& p, const json& f) { RunVariableSetting(p, ReadVariableSetting(f, "variable")); };
const Command kFailure = [](Panel& p, const json& f) { RunFailureSetting(p, ReadFailureSetting(f)); };
const Command kKeyEvent = [](Panel& p, const json& f) { RunKeyEvent(p, ReadKeyEvent(f)); };
const Command kAdvance = [](Panel& p, const json& f) { RunAdvance(p, ReadAdvance(f, "advance")); };
const Command kScenario = [](Panel& p, const json& f) { RunScenario(p, ReadScenario(f)); };
const Command kLighting = [](Panel& p, const json& f) { RunLighting(p, ReadLighting(f)); };
const Command kWindow = [](Panel& p, const json& f) { RunWindow(p, ReadWindow(f)); };

// Handlers are tried in order, so an exception that matches more than one of these types counts as
// the first one. An exception of any other type leaves Try and fails the test.
std::pair<Outcome, std::string> Try(const Command& run, Panel& panel, const json& fields) {
  try {
    run(panel, fields);
    return {Outcome::Taken, ""};
  } catch (const FieldError& e) {
    return {Outcome::Field, e.what()};
  } catch (const CommandError& e) {
    // Maps e.kind by its number onto an Outcome, so this array must follow the order of
    // CommandError's kinds: Invalid, Missing, Conflict.
    constexpr Outcome kOutcomes[] = {Outcome::Invalid, Outcome::Missing, Outcome::Conflict};
    return {kOutcomes[e.kind], e.what()};
  } catch (const std::invalid_argument& e) {
    // A plain std::invalid_argument counts as Invalid too, so a row cannot tell it apart from a
    // CommandError of kind Invalid.
    return {Outcome::Invalid, e.what()};
  }
}

// The default panel (window 0 open, 1280 x 560; window 10 closed) with no
// scenario. Each row runs on a panel of its own.
TEST(Commands, TakeOrRefuseInOneWording) {
  const struct {
    const char* command;
    // A reference to one of the Command constants above, which live for the whole program, so the
    // array never holds a dangling callable.
    const Command& run;
    json fields;
    Outcome outcome;
    // Compared with the start of the message, cut to this text's length. An empty text matches any
    // message, so a Taken row checks only its outcome.
    const char* says;  // the whole message, or its start
  } cases[] = {
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1}}, Outcome::Taken, ""},
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1}, {"action", "repeat"}, {"count", 20}}, Outcome::Taken, ""},
      {"click", kMouse, {{"window", 0}, {"action", "release"}}, Outcome::Taken, ""},
      {"click", kMouse, {{"window", 0}, {"x", -1}, {"y", 1}}, Outcome::Field, "\"x\" must be from 0 to 1048576, not -1"},
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1048577}}, Outcome::Field, "\"y\" must be from 0 to 1048576"},
      {"click", kMouse, {{"window", 0}, {"x", 1280}, {"y", 1}}, Outcome::Invalid,
       "the point lies outside window 0 (1280 x "},
      {"click", kMouse, {{"window", 0}, {"y", 1}}, Outcome::Field, "\"x\" is missing"},
      {"click", kMouse, {{"window", 99}, {"x", 1}, {"y", 1}}, Outcome::Missing, "the panel has no window 99"},
      {"click", kMouse, {{"window", 99}, {"action", "release"}}, Outcome::Missing, "the panel has no window 99"},
      {"click", kMouse, {{"window", 10}, {"x", 1}, {"y", 1}}, Outcome::Conflict, "window 10 is closed"},
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1}, {"action", "wiggle"}}, Outcome::Invalid,
       "\"action\" must be \"click\", \"repeat\", \"drag\" or \"release\", not \"wiggle\""},
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1}, {"count", 2}}, Outcome::Invalid,
       "\"count\" goes with \"repeat\" only"},
      {"click", kMouse, {{"window", 0}, {"x", 1}, {"y", 1}, {"action", "repeat"}, {"count", 21}}, Outcome::Field,
       "\"count\" must be from 1 to 20"},
      {"variable", kVariable, {{"variable", "COM1_ACTIVE_FREQUENCY"}, {"value", 0x2280}}, Outcome::Taken, ""},
      {"variable", kVariable, {{"variable", 23}, {"value", 0x2280}}, Outcome::Taken, ""},
      {"variable", kVariable, {{"variable", "0x17"}, {"value", 0x2280}}, Outcome::Taken, ""},
      {"variable", kVariable, {{"variable", 99999}, {"value", 1}}, Outcome::Invalid,
       "unknown variable 99999: no catalogue name or number (docs/variables.md lists them)"},
      {"variable", kVariable, {{"variable", "NO_SUCH_THING"}, {"value", 1}}, Outcome::Invalid,
       "unknown variable \"NO_SUCH_THING\": no catalogue name or number"},
      {"variable", kVariable, {{"variable", true}, {"value", 1}}, Outcome::Invalid,
       "\"variable\" must be a name or a whole number"},
      {"variable", kVariable, {{"variable", -1}, {"value", 1}}, Outcome::Field, "\"variable\" must be from 0"},
      {"variable", kVariable, {{"variable", "COM1_ACTIVE_FREQUENCY"}, {"value", 1e300}}, Outcome::Invalid,
       "COM1_ACTIVE_FREQUENCY takes values from"},
      {"variable", kVariable, {{"variable", "COM1_ACTIVE_FREQUENCY"}}, Outcome::Field, "\"value\" is missing"},
      {"failure", kFailure, {{"key", failurekey::kComRadios}, {"failed", true}}, Outcome::Taken, ""},
      {"failure", kFailure, {{"key", 21}, {"failed", true}}, Outcome::Invalid,
       "failure key 21 follows the avionics bus, which the power switches work: turn the battery or the avionics "
       "master off instead"},
      {"failure", kFailure, {{"key", 7}, {"failed", true}}, Outcome::Invalid, "unknown failure key 7"},
      {"failure", kFailure, {{"key", failurekey::kComRadios}, {"failed", "yes"}}, Outcome::Field,
       "\"failed\" must be true or false"},
      {"key event", kKeyEvent, {{"id", keyevent::kBatteryToggle}}, Outcome::Taken, ""},
      {"key event", kKeyEvent, {{"id", 12}}, Outcome::Invalid, "key event 12 is not one this aircraft has"},
      {"key event", kKeyEvent, {{"id", keyevent::kBatteryToggle}, {"value", 5000000000}}, Outcome::Field,
       "\"value\" must be from -2147483648 to 4294967295"},
      {"advance", kAdvance, 0.5, Outcome::Taken, ""},
      {"advance", kAdvance, -1, Outcome::Invalid, "\"advance\" must be above 0 and at most 3600 seconds (send more for longer)"},
      {"advance", kAdvance, 86400, Outcome::Invalid, "\"advance\" must be above 0 and at most 3600 seconds (send more for longer)"},
      {"advance", kAdvance, 1e9, Outcome::Invalid, "\"advance\" must be above 0 and at most 3600 seconds (send more for longer)"},
      {"advance", kAdvance, "soon", Outcome::Field, "\"advance\" must be a number"},
      {"scenario", kScenario, {{"action", "pause"}}, Outcome::Taken, ""},
      {"scenario", kScenario, {{"action", "speed"}, {"value", 2}}, Outcome::Taken, ""},
      {"scenario", kScenario, {{"action", "play"}}, Outcome::Conflict, "no scenario is loaded"},
      {"scenario", kScenario, {{"action", "seek"}, {"value", 10}}, Outcome::Conflict, "no scenario is loaded"},
      {"scenario", kScenario, {{"action", "speed"}, {"value", 0.09}}, Outcome::Invalid,
       "the speed must be from 0.1 to 100 times"},
      {"scenario", kScenario, {{"action", "speed"}, {"value", 100.5}}, Outcome::Invalid,
       "the speed must be from 0.1 to 100 times"},
      {"scenario", kScenario, {{"action", "play"}, {"value", 2}}, Outcome::Invalid, "\"play\" takes no \"value\""},
      {"scenario", kScenario, {{"action", "rewind"}}, Outcome::Invalid,
       "\"action\" must be \"play\", \"pause\", \"seek\" or \"speed\", not \"rewind\""},
      {"lighting", kLighting, {{"night", true}}, Outcome::Taken, ""},
      {"lighting", kLighting, json::object(), Outcome::Invalid, "give \"night\", \"panel_lights\" or both"},
      {"lighting", kLighting, {{"panel_lights", 1}}, Outcome::Field, "\"panel_lights\" must be true or false"},
      {"window", kWindow, {{"window", 10}, {"visible", true}}, Outcome::Taken, ""},
      {"window", kWindow, {{"window", 99}, {"visible", true}}, Outcome::Missing, "the panel has no window 99"},
      {"window", kWindow, {{"window", 10}, {"visible", "yes"}}, Outcome::Field, "\"visible\" must be true or false"},
  };
  // The click rows rely on this width: x 1 lies inside a 1280-wide window, while x 1280 is one
  // pixel past its last column, 1279.
  auto panel = OpenSession({"", VANTOR_MODULE_DIR, "none"});
  ASSERT_EQ(panel->Window(0)->config->width, 1280);
  for (const auto& c : cases) {
    // Each row gets a fresh panel, so nothing one row does reaches the next. For example, the row
    // that opens window 10 would otherwise turn the "window 10 is closed" click into a taken one
    // if it ran earlier.
    panel = OpenSession({"", VANTOR_MODULE_DIR, "none"});
    const auto [outcome, message] = Try(c.run, *panel, c.fields);
    EXPECT_EQ(outcome, c.outcome) << c.command << " " << c.fields.dump() << ": " << OutcomeName(outcome) << " "
                                  << message;
    // Checks that the message begins with the expected text, so rows may give only the stable
    // start of a longer message.
    EXPECT_EQ(message.substr(0, std::string(c.says).size()), c.says) << c.command << " " << c.fields.dump();
  }
}

// What the commands that are taken do.
TEST(Commands, RepeatsReleasesAndOwners) {
  // Unlike the table above, this session has a flight to play, since the play command further down
  // is expected to be taken.
  auto panel = OpenSession({"", VANTOR_MODULE_DIR, ""});
  // The COM 1 MHz knob's right half on the radio stack, held: every repeat
  // is one key event.
  RunWindow(*panel, ReadWindow({{"window", 10}, {"visible", true}}));
  // Window 10 must be opened first, because a click on a closed window is refused as a Conflict.
  const PanelWindow& stack = *panel->Window(10);
  const auto placed = std::ranges::find_if(stack.gauges, [](const PlacedGauge& g) { return g.placement->gauge == "RadioComNav1"; });
  ASSERT_NE(placed, stack.gauges.end());
  const PlacedGauge& radio = *placed;
  // The point is (100, 120) in the gauge's own pixels, scaled to the window and offset by where
  // the gauge sits. With a scale of 0.5 it lands 50 and 60 pixels from the gauge's corner.
  // Rounding up keeps a fractional result from falling short of the point.
  const json knob = {{"window", 10},
                     {"x", radio.rect.x + static_cast<int>(std::ceil(100 * radio.scale_x))},
                     {"y", radio.rect.y + static_cast<int>(std::ceil(120 * radio.scale_y))},
                     {"action", "repeat"},
                     {"count", 5}};
  // A repeat with count 5 must report exactly five key events, each the COM 1 MHz step up with
  // value 0.
  EXPECT_EQ(RunMouse(*panel, ReadMouse(knob)).key_events,
            (std::vector<std::pair<uint32_t, uint32_t>>(5, {keyevent::kCom1MhzUp, 0})));

  // A release is answered with nothing hit and lets go of a held lever.
  const ClickReport released = RunMouse(*panel, ReadMouse({{"window", 0}, {"action", "release"}}));
  // A release needs no x or y, so it hits nothing and sends no key event, even with no lever held.
  EXPECT_EQ(released.hit, MouseHit::None);
  EXPECT_TRUE(released.key_events.empty());

  // Who owns what the person sets: the flight's tracks once it plays.
  auto owner = [&](const char* name) {
    // RunVariableSetting returns the Source that owns the variable once the value is set. The
    // field is named "var" here to show that the reader looks under whatever name it is given.
    return RunVariableSetting(*panel, ReadVariableSetting({{"var", name}, {"value", 0}}, "var"));
  };
  // Before the flight plays, a lever set by hand stays the person's.
  EXPECT_EQ(owner("THROTTLE_LEVER"), Source::Person);
  // The engine's speed belongs to the systems model even just after a hand setting.
  EXPECT_EQ(owner("ENGINE_RPM"), Source::SystemsModel);
  // The values just set by hand go: play says so.
  RunScenario(*panel, ReadScenario({{"action", "play"}, {"reset", true}}));
  // Play with reset hands the throttle to the flight's tracks.
  EXPECT_EQ(owner("THROTTLE_LEVER"), Source::Scenario);
  // A variable the flight does not drive stays the person's after play.
  EXPECT_EQ(owner("ADF_FREQUENCY"), Source::Person);
}

}  // namespace
}  // namespace vantor::test
