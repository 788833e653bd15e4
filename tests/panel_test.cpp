// The running panel, with nothing drawn: clicks through placed, scaled
// gauges, window buttons, levers, power, highlights and scenario time.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <map>
#include <numeric>

#include "app/session.h"
#include "model/catalogue.h"
#include "model/live_link.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

std::unique_ptr<Panel> DefaultPanel(const std::string& scenario = "none") {
  // Opens a session on the module directory with the named scenario. Tests that need the scripted
  // flight pass an empty name, and they assert that a scenario is present.
  return OpenSession({"", VANTOR_MODULE_DIR, scenario});
}

const PlacedGauge& Placed(const Panel& panel, const std::string& gauge) {
  // Returns the first placement with this gauge name, searching windows and then their gauges in
  // order; throws if no window places it.
  for (const PanelWindow& w : panel.windows())
    for (const PlacedGauge& g : w.gauges)
      if (g.placement->gauge == gauge) return g;
  throw std::runtime_error("the default panel does not place " + gauge);
}

uint32_t WindowOf(const Panel& panel, const std::string& gauge) {
  // The same search as Placed, returning the id of the window that holds the first placement.
  for (const PanelWindow& w : panel.windows())
    for (const PlacedGauge& g : w.gauges)
      if (g.placement->gauge == gauge) return w.config->id;
  throw std::runtime_error("the default panel does not place " + gauge);
}

// The window point over a gauge point, taking the placement's scale.
std::pair<int, int> WindowPoint(const PlacedGauge& g, double gx, double gy) {
  // Scales a gauge point by the placement and rounds up, then offsets by the gauge's place in the
  // window. With scale_x 0.5, rect.x 10 and gx 101: 10 + ceil(50.5) = 61.
  return {g.rect.x + static_cast<int>(std::ceil(gx * g.scale_x)), g.rect.y + static_cast<int>(std::ceil(gy * g.scale_y))};
}

// The centre of the first child of a gauge's mouse list with these flags.
std::pair<int, int> ChildCentre(const PlacedGauge& g, uint32_t flags, size_t nth = 0) {
  // A child matches only if it has every bit in flags. seen counts matches alone, so nth 6 gives
  // the seventh matching child, not the seventh child.
  size_t seen = 0;
  for (const PlacedArea& c : g.mouse->children())
    if ((c.rect->mouse_flags & flags) == flags && seen++ == nth)
      return WindowPoint(g, c.box.x + c.box.w / 2.0, c.box.y + c.box.h / 2.0);
  throw std::runtime_error("no such child");
}

// The first mouse child of a gauge that follows drags: a lever.
const PlacedArea* FirstLever(const PlacedGauge& g) {
  // Any child with the drag bit counts. The pointer returned points into the gauge's own child
  // list.
  for (const PlacedArea& c : g.mouse->children())
    if (c.rect->mouse_flags & mouseflags::kDrag) return &c;
  return nullptr;
}

TEST(Panel, TuningARadioThroughItsScaledPlacement) {
  auto panel = DefaultPanel();
  const PlacedGauge& radio = Placed(*panel, "RadioComNav1");
  // Asserts the radios are shown scaled, so the click below really goes through WindowPoint's
  // scaling.
  ASSERT_NE(radio.scale_x, 1.0) << "the radio stack shows the radios scaled";
  const uint32_t window = WindowOf(*panel, "RadioComNav1");
  const double before = panel->vars().Get(tokenvar::kCom1ActiveFrequency);
  const auto [x, y] = WindowPoint(radio, 100, 120);  // COM MHz, right half
  const ClickReport r = panel->Click(window, x, y);
  EXPECT_EQ(r.hit, MouseHit::Event);
  EXPECT_EQ(r.key_events, (std::vector<std::pair<uint32_t, uint32_t>>{{keyevent::kCom1MhzUp, 0}}));
  EXPECT_EQ(r.pointer.cursor, 1);
  EXPECT_FALSE(r.pointer.help_text.empty());
  // The click must move the active frequency by exactly 0x100 and report one key event with
  // argument 0.
  EXPECT_EQ(panel->vars().Get(tokenvar::kCom1ActiveFrequency), before + 0x100) << "one MHz up";
  EXPECT_EQ(radio.selections, std::set<int>{4}) << "the MHz digits light while tuned";
  // Waits just past the highlight time, after which the lit digits must be cleared.
  panel->Advance(kHighlightSeconds + 0.1);
  EXPECT_TRUE(radio.selections.empty());
}

TEST(Panel, WindowButtonsOpenAndCloseTheirWindows) {
  auto panel = DefaultPanel();
  for (const char* button : {"Toggle10", "Toggle20", "Toggle30", "Toggle75", "Toggle125", "Toggle200"}) {
    SCOPED_TRACE(button);
    // The window id is the name after "Toggle": "Toggle125".substr(6) gives "125", which parses to
    // window 125.
    const uint32_t id = static_cast<uint32_t>(std::stoul(std::string(button).substr(6)));
    const PlacedGauge& g = Placed(*panel, button);
    const auto [x, y] = ChildCentre(g, mouseflags::kLeftSingle);
    const bool was = panel->Window(id)->visible;
    const uint64_t layout = panel->layout_version();
    ClickReport r = panel->Click(WindowOf(*panel, button), x, y);
    ASSERT_EQ(r.windows.size(), 1u);
    EXPECT_EQ(r.windows[0].op, "toggle");
    EXPECT_EQ(r.windows[0].id, id);
    EXPECT_EQ(r.result, 1) << "the handler passes the service's result on";
    EXPECT_NE(panel->Window(id)->visible, was);
    // Showing or hiding a window must raise the layout version. The second click below must
    // restore the visibility found at the start.
    EXPECT_GT(panel->layout_version(), layout);
    panel->Click(WindowOf(*panel, button), x, y);
    EXPECT_EQ(panel->Window(id)->visible, was);
  }
}

TEST(Panel, MagnifierSwapsTheMainPanelForItsCloseUp) {
  auto panel = DefaultPanel();
  ASSERT_TRUE(panel->Window(0)->visible);
  ASSERT_FALSE(panel->Window(21)->visible);
  const PlacedGauge& open = Placed(*panel, "ToggleOpen");
  auto [x, y] = ChildCentre(open, mouseflags::kLeftSingle);
  ClickReport r = panel->Click(WindowOf(*panel, "ToggleOpen"), x, y);
  // One click reports two window operations in order: the main panel is closed, then the close-up
  // is opened.
  ASSERT_EQ(r.windows.size(), 2u);
  EXPECT_EQ(r.windows[0].op, "close");
  EXPECT_EQ(r.windows[1].op, "open");
  EXPECT_FALSE(panel->Window(0)->visible);
  EXPECT_TRUE(panel->Window(21)->visible);
  const PlacedGauge& close = Placed(*panel, "ToggleClose");
  std::tie(x, y) = ChildCentre(close, mouseflags::kLeftSingle);
  // Sent to window 21, the close-up opened above, which must swap the two windows back.
  panel->Click(21, x, y);
  EXPECT_TRUE(panel->Window(0)->visible);
  EXPECT_FALSE(panel->Window(21)->visible);
}

TEST(Panel, LeversFollowThePointerWhileDragged) {
  auto panel = DefaultPanel();
  const PlacedGauge& controls = Placed(*panel, "Controls");
  const uint32_t window = WindowOf(*panel, "Controls");
  const PlacedArea* lever = FirstLever(controls);
  ASSERT_NE(lever, nullptr);
  std::vector<double> readings;
  // Drags at 10%, 50% and 90% of the lever's height, halfway across. Each drag must give exactly
  // one key event, whose argument is the lever reading.
  for (double f : {0.1, 0.5, 0.9}) {
    auto [x, y] = WindowPoint(controls, lever->box.x + lever->box.w / 2.0, lever->box.y + f * lever->box.h);
    const ClickReport r = panel->Click(window, x, y, mouseflags::kDrag);
    ASSERT_EQ(r.key_events.size(), 1u);
    readings.push_back(r.key_events[0].second);
  }
  EXPECT_NE(readings[0], readings[1]);
  EXPECT_NE(readings[1], readings[2]);
  // The readings must change strictly one way as the pointer moves down, whichever direction that
  // is.
  EXPECT_EQ(readings[0] > readings[1], readings[1] > readings[2]) << "the lever moves one way as the pointer does";
}

TEST(Panel, AHeldLeverFollowsThePointerPastItsZone) {
  auto panel = DefaultPanel();
  const PlacedGauge& controls = Placed(*panel, "Controls");
  const uint32_t window = WindowOf(*panel, "Controls");
  const PlacedArea* lever = FirstLever(controls);
  ASSERT_NE(lever, nullptr);
  const double cx = lever->box.x + lever->box.w / 2.0;
  auto [x, y] = WindowPoint(controls, cx, lever->box.y + lever->box.h / 2.0);
  ASSERT_TRUE(panel->Click(window, x, y).acted);  // the press holds the lever
  std::vector<uint32_t> ends;
  // Drags 40 units beyond each end of the zone and 30 to the side, well outside the lever's
  // rectangle.
  for (double gy : {lever->box.y - 40.0, lever->box.y + lever->box.h + 40.0}) {
    std::tie(x, y) = WindowPoint(controls, cx + 30, gy);  // off the zone, and off to the side
    const ClickReport r = panel->Click(window, x, y, mouseflags::kDrag);
    ASSERT_EQ(r.key_events.size(), 1u) << "the held lever still takes the drag";
    ends.push_back(r.key_events[0].second);
  }
  // The two ends may come in either order; one must read 0 and the other 16383.
  EXPECT_EQ(std::min(ends[0], ends[1]), 0u) << "past one end the lever stops closed";
  EXPECT_EQ(std::max(ends[0], ends[1]), 16383u) << "past the other it stops fully open";
  // A click elsewhere lets go: a drag over nothing moves nothing.
  panel->Click(window, controls.rect.x - 5, controls.rect.y - 5);
  EXPECT_TRUE(panel->Click(window, x, y, mouseflags::kDrag).key_events.empty());
}

TEST(Panel, ADarkBusDarkensTheRadios) {
  auto panel = DefaultPanel();
  panel->Window(10);  // the radio stack
  // Forces an update, then reads the failure effect of element 1 of the COM1 radio instance.
  auto com_failure = [&] {
    panel->Update(true);
    const PlacedGauge& radio = Placed(*panel, "RadioComNav1");
    return radio.instance->elements()[1].failure;
  };
  panel->vars().Set(tokenvar::kBatterySwitch, 0);  // battery off
  // With the battery off the COM radio must show some failure. Once battery and avionics master
  // are on it must show none, and a COM radio failure must freeze it.
  EXPECT_NE(com_failure(), FailureEffect::None);
  panel->vars().Set(tokenvar::kBatterySwitch, 1);
  panel->vars().Set(tokenvar::kAvionicsMaster, 1);  // avionics master on
  EXPECT_EQ(com_failure(), FailureEffect::None);
  panel->failures().Set(failurekey::kComRadios, true);  // the person fails the COM radios
  EXPECT_EQ(com_failure(), FailureEffect::Freeze);
}

TEST(Panel, ThePanelLightsAreOneSwitchHoweverTheyAreTurned) {
  // The wheel on the switch panel, its key event, the variable and the
  // viewer's button each turn the lights; every other way then agrees.
  const struct {
    const char* how;
    std::function<void(Panel&)> turn;
  } ways[] = {
      {"the wheel clicked", [](Panel& p) {
         const PlacedGauge& g = Placed(p, "Switch");
         const auto [x, y] = ChildCentre(g, mouseflags::kLeftSingle, 6);  // the seventh zone: the wheel
         EXPECT_EQ(p.Click(WindowOf(p, "Switch"), x, y).key_events,
                   (std::vector<std::pair<uint32_t, uint32_t>>{{keyevent::kPanelLightsToggle, 0}}));
       }},
      {"its key event", [](Panel& p) { p.avionics().KeyEvent(keyevent::kPanelLightsToggle, 0); }},
      {"the variable set", [](Panel& p) { p.vars().Set(tokenvar::kPanelLights, p.panel_lights() ? 0 : 1); }},
      {"the viewer's button", [](Panel& p) { p.SetPanelLights(!p.panel_lights()); }},
  };
  // A fresh panel for each way, so the lights start off and each way must turn them on and then
  // off again.
  for (const auto& way : ways) {
    auto panel = DefaultPanel();
    const PlacedGauge& wheel = Placed(*panel, "Switch");
    for (bool on : {true, false}) {
      way.turn(*panel);
      panel->Update();
      EXPECT_EQ(panel->panel_lights(), on) << way.how;
      EXPECT_EQ(panel->vars().Get(tokenvar::kPanelLights), on ? 1 : 0) << way.how;
      // Element 6 of the switch panel is the wheel; its frame must follow the lights, 1 when on.
      EXPECT_EQ(wheel.instance->elements()[6].frame, on ? 1 : 0) << way.how << ": the wheel shows another position";
    }
  }
  // A variable that is not a number leaves the lights off.
  auto panel = DefaultPanel();
  // A NaN value must leave the lights reading off.
  panel->vars().Set(tokenvar::kPanelLights, std::nan(""));
  EXPECT_FALSE(panel->panel_lights());
}

TEST(Panel, EachPanelNumbersItsOwnGaugesFromOne) {
  auto first = DefaultPanel();
  auto second = DefaultPanel();
  for (const Panel* panel : {first.get(), second.get()}) {
    std::vector<uint32_t> serials;
    for (const PanelWindow& w : panel->windows())
      for (const PlacedGauge& g : w.gauges) serials.push_back(g.instance->serial());
    // Serials must run 1, 2, 3 … in window-then-placement order on each panel. The second panel
    // must restart at 1 rather than continue from the first.
    std::vector<uint32_t> placing_order(serials.size());
    std::iota(placing_order.begin(), placing_order.end(), 1u);
    EXPECT_EQ(serials, placing_order) << (panel == first.get() ? "first" : "second") << " panel";
  }
}

TEST(Panel, ScenarioTimeLoopsAndRejectsNonsense) {
  auto panel = DefaultPanel("");
  ASSERT_TRUE(panel->scenario().has_value());
  const double end = panel->scenario()->duration();
  ASSERT_GT(end, 60);
  // Seeking past either end clamps, to the duration or to 0.
  panel->Seek(end + 100);
  EXPECT_EQ(panel->time(), end);
  panel->Seek(-5);
  EXPECT_EQ(panel->time(), 0);
  panel->Play();
  panel->SetSpeed(10);
  // At ten times speed, end / 10 + 1 real seconds covers end + 10 scenario seconds. With end = 300
  // that is 31 × 10 = 310, which wraps to 10.
  panel->Advance(end / 10 + 1);
  EXPECT_NEAR(panel->time(), 10, 1e-6) << "playback loops at the end";
  // A zero or NaN speed, and a NaN seek time, are rejected with invalid_argument.
  EXPECT_THROW(panel->SetSpeed(0), std::invalid_argument);
  EXPECT_THROW(panel->SetSpeed(std::nan("")), std::invalid_argument);
  EXPECT_THROW(panel->Seek(std::nan("")), std::invalid_argument);
}

// The default flight played through the systems model: the readings the
// flight once scripted now come from the engine and the electrical system.
TEST(Panel, TheDefaultFlightFliesThroughTheModel) {
  auto panel = DefaultPanel("");
  ASSERT_TRUE(panel->scenario().has_value());
  const double end = panel->scenario()->duration();
  auto value = [&](const char* name) { return panel->vars().Get(FindVariable(name)->id); };
  // For each instrument, the lowest and highest values seen while the flight plays.
  std::map<std::string, std::pair<double, double>> seen;  // name → lowest, highest
  const char* instruments[] = {"ENGINE_RPM", "MANIFOLD_PRESSURE", "OIL_PRESSURE", "OIL_TEMPERATURE",
                               "EXHAUST_GAS_TEMPERATURE", "FUEL_PRESSURE", "AMMETER", "FUEL_LEFT_MAIN_QUANTITY",
                               "LOW_VACUUM_WARNING", "LOW_OIL_PRESSURE_WARNING", "LOW_VOLTAGE_WARNING",
                               "ENGINE_COMBUSTION", "KEY_SWITCH"};
  // What the flight's moments must show.
  const struct {
    // Each moment requires the named variable to lie between low and high, inclusive, for every
    // step whose time falls in from to to. Bounds are written in the variable's own units.
    double from, to;
    const char* name;
    double low, high;
  } moments[] = {
      {0, 14, "ENGINE_RPM", 0, 0},             // parked
      {26, 58, "ENGINE_RPM", 600, 1300},       // idle and taxi after the start
      {26, 58, "LOW_OIL_PRESSURE_WARNING", 0, 0},
      {64, 82, "ENGINE_RPM", 1500, 1900},      // run-up
      {110, 128, "ENGINE_RPM", 2550, 2700},    // take-off power, governed
      {110, 128, "MANIFOLD_PRESSURE", 27 * 70.7262, 29.92 * 70.7262},
      {200, 226, "ENGINE_RPM", 2200, 2500},    // cruise
      // The air follows the altitude on a day 7 C warmer than standard: the
      // climb shows on the outside air and the manifold pressure dials.
      {0, 100, "OUTSIDE_AIR_TEMPERATURE", 21.95 / 256, 22.05 / 256},  // the sea-level ramp
      {176, 228, "OUTSIDE_AIR_TEMPERATURE", 12.95 / 256, 13.25 / 256},  // cruise at 4500 ft
      {180, 228, "MANIFOLD_PRESSURE", 22 * 70.7262, 23.2 * 70.7262},  // 26.7 inHg at sea level
      {end - 1, end, "ENGINE_RPM", 0, 0},      // shut down
      {end - 1, end, "KEY_SWITCH", 0, 0},
  };
  panel->Play();
  // Steps of 0.1 seconds. The 0.05 margin stops rounding in the sum from adding a step past the
  // end.
  for (double t = 0; t < end - 0.05; t += 0.1) {
    panel->Advance(0.1);
    for (const char* n : instruments) {
      // emplace inserts only on the first step; after that the pair is widened to take in the
      // newest value.
      auto [it, fresh] = seen.emplace(n, std::make_pair(value(n), value(n)));
      it->second = {std::min(it->second.first, value(n)), std::max(it->second.second, value(n))};
    }
    for (const auto& m : moments)
      if (panel->time() >= m.from && panel->time() <= m.to) {
        EXPECT_GE(value(m.name), m.low) << m.name << " at " << panel->time();
        EXPECT_LE(value(m.name), m.high) << m.name << " at " << panel->time();
      }
  }
  // Each engine and electrical instrument comes alive over its dial.
  const struct {
    const char* name;
    double low_at_most, high_at_least;
  } sweeps[] = {
      {"ENGINE_RPM", 0, 2600},        {"MANIFOLD_PRESSURE", 14 * 70.7262, 28 * 70.7262},
      {"OIL_PRESSURE", 0, 60 * 144},  {"OIL_TEMPERATURE", 459.67 + 80, 459.67 + 110},
      {"EXHAUST_GAS_TEMPERATURE", 459.67 + 80, 459.67 + 1250}, {"FUEL_PRESSURE", 0, 4 * 1440},
      {"AMMETER", 0, 10},             {"FUEL_LEFT_MAIN_QUANTITY", 0, 19},
      {"LOW_VACUUM_WARNING", 0, 1},   {"LOW_OIL_PRESSURE_WARNING", 0, 1},
      {"LOW_VOLTAGE_WARNING", 0, 1},  {"ENGINE_COMBUSTION", 0, 1},
      {"KEY_SWITCH", 0, 4},
  };
  // Every sweep name is in the instruments list, so each lookup finds a recorded range. Over the
  // flight, the lowest value must reach at most low_at_most and the highest at least
  // high_at_least.
  for (const auto& s : sweeps) {
    EXPECT_LE(seen[s.name].first, s.low_at_most) << s.name;
    EXPECT_GE(seen[s.name].second, s.high_at_least) << s.name;
  }
}

TEST(Panel, APausedFlightHoldsTheAircraftUntilBackAtItsStart) {
  auto panel = DefaultPanel("");
  auto value = [&](const char* name) { return panel->vars().Get(FindVariable(name)->id); };
  const struct {
    const char* moment;
    std::function<void()> go;
    bool models_run;
  } cases[] = {
      {"loaded, never played: the panel is the person's", [] {}, true},
      {"sought to the climb", [&] { panel->Seek(150); }, false},
      {"played, then paused", [&] { panel->Play(), panel->Advance(1), panel->Pause(); }, false},
      {"sought back to the start", [&] { panel->Seek(0); }, true},
  };
  // The cases run in order on one panel, each continuing from the state the case before left
  // behind.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.moment);
    c.go();
    panel->vars().Set(FindVariable("BATTERY_SWITCH")->id, 1);  // the person's hand on the master
    const double volts = value("BUS_VOLTAGE"), oil = value("OIL_TEMPERATURE");
    panel->Advance(2);
    // If either reading moves over two seconds, the models are running. Only the never-played
    // panel and the panel sought back to 0 must let them run.
    EXPECT_EQ(value("BUS_VOLTAGE") != volts || value("OIL_TEMPERATURE") != oil, c.models_run);
  }
}

// A live simulator that supplies one variable, always with the same value.
class OneValueLink : public LiveLink {
 public:
  // Send ignores the store; Take writes the fixed value every time it is called; Supplies is true
  // for one variable only; the state is always Connected.
  OneValueLink(uint32_t var, double value) : var_(var), value_(value) {}
  void Send(const VariableStore&) override {}
  void Take(VariableStore& vars) override { vars.Set(var_, value_); }
  bool Supplies(uint32_t var) const override { return var == var_; }
  LinkState State() const override { return LinkState::Connected; }

 private:
  uint32_t var_;
  double value_;
};

// Each variable has one owner at a time, and after a step of the models
// the owner's value is the one that stands, whatever the person set.
TEST(Panel, TheOwnerOfAVariableHasTheLastWord) {
  auto panel = DefaultPanel("");
  auto id = [](const char* name) { return FindVariable(name)->id; };
  const struct {
    const char* moment;
    std::function<void()> go;
    const char* variable;
    Source owner;
  } cases[] = {
      {"parked", [] {}, "COM1_ACTIVE_FREQUENCY", Source::Person},
      {"parked", [] {}, "THROTTLE_LEVER", Source::Person},
      {"parked", [] {}, "ENGINE_RPM", Source::SystemsModel},
      {"the flight plays", [&] { panel->Play(); }, "THROTTLE_LEVER", Source::Scenario},
      {"the flight plays", [] {}, "ENGINE_RPM", Source::SystemsModel},
      {"the flight plays", [] {}, "ADF_FREQUENCY", Source::Person},
      {"a simulator supplies the rpm",
       [&] { panel->SetLink(std::make_unique<OneValueLink>(tokenvar::kEngineRpm, 1234)); }, "ENGINE_RPM",
       Source::Link},
      {"a simulator supplies the rpm", [] {}, "THROTTLE_LEVER", Source::Scenario},
      {"paused", [&] { panel->Pause(); }, "THROTTLE_LEVER", Source::Person},
  };
  // The cases share one panel and run in order. An entry with an empty step relies on the change
  // made by the entry before it, such as Play or SetLink.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.moment) + ": " + c.variable);
    c.go();
    EXPECT_EQ(panel->Owner(id(c.variable)), c.owner) << SourceName(panel->Owner(id(c.variable)));
    // The person's hand, then a step: only the person's own variables keep it.
    constexpr double kByHand = 5;
    // Writes 5 by hand, then advances one model step. The hand value must survive exactly when the
    // person owns the variable.
    panel->vars().Set(id(c.variable), kByHand);
    panel->Advance(AircraftSystems::kStepSeconds);
    EXPECT_EQ(panel->vars().Get(id(c.variable)) == kByHand, c.owner == Source::Person)
        << panel->vars().Get(id(c.variable));
  }
}

// A linked simulator's outside air is the day's temperature at its
// altitude: the model keeps it and takes the day's deviation from it.
TEST(Panel, ALinkedSimulatorsOutsideAirIsTheDays) {
  auto panel = DefaultPanel("");
  auto value = [&](const char* name) { return panel->vars().Get(FindVariable(name)->id); };
  // Pressure altitude 5000, with the link supplying a fixed outside-air value.
  panel->vars().Set(tokenvar::kPressureAltitude, 5000);
  panel->SetLink(std::make_unique<OneValueLink>(tokenvar::kOutsideAirTemperature, 10.0 / 256));
  panel->Advance(0.5);
  EXPECT_EQ(panel->Owner(tokenvar::kOutsideAirTemperature), Source::Link);
  EXPECT_EQ(value("OUTSIDE_AIR_TEMPERATURE"), 10.0 / 256);
  // The deviation must be 4.9: the link's 10 less the 5.1 that is standard at 5000 ft.
  EXPECT_NEAR(value("ISA_DEVIATION"), 10 - 5.1, 0.01) << "5.1 C is standard at 5000 ft";
}

TEST(Assignments, ByNameOrNumber) {
  // A variable is given by name, by decimal id or by 0x hex id, then '=' and a number.
  EXPECT_EQ(ParseAssignment("COM1_ACTIVE_FREQUENCY=8832"), (std::pair<uint32_t, double>{0x17, 8832}));
  EXPECT_EQ(ParseAssignment("0x17=1.5"), (std::pair<uint32_t, double>{0x17, 1.5}));
  EXPECT_EQ(ParseAssignment("23=2"), (std::pair<uint32_t, double>{23, 2}));
  // The largest 32-bit id is accepted in both hex and decimal.
  EXPECT_EQ(ParseAssignment("0xFFFFFFFF=3"), (std::pair<uint32_t, double>{0xFFFFFFFF, 3}));
  EXPECT_EQ(ParseAssignment("4294967295=4"), (std::pair<uint32_t, double>{0xFFFFFFFF, 4}));
  // Ids are 32 bits written plainly: no sign, no spaces, nothing that wraps.
  for (const char* bad : {"COM1", "NO_SUCH_VAR=1", "0x17=", "0x17=abc", "0x17=nan", "0x17=1e999", "=3", "0x1FFFFFFFF=1",
                          "4294967296=1", "-1=1", "-4294967295=1", "+23=1", " 23=1", "23 =1", "0x=1", "0x-1=1"})
    EXPECT_THROW(ParseAssignment(bad), std::invalid_argument) << bad;
}

}  // namespace
}  // namespace vantor::test
