// Scenarios: the track file's errors with file and line, how a track's value
// runs between and beyond its keys, and the default flight.
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <map>
#include <set>

#include "app/session.h"
#include "model/catalogue.h"
#include "scenario/scenario.h"
#include "vocabulary.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// A few names, as a catalogue would give them.
std::optional<uint32_t> LocalNames(std::string_view name) {
  // Three names resolve to ids; any other name gives nullopt, which the loader reports as an
  // unknown variable.
  static const std::map<std::string_view, uint32_t> names = {
      {"ENGINE_RPM", 0x186}, {"KEY_SWITCH", 0x84}, {"GYRO_HEADING", 0x54}};
  auto found = names.find(name);
  if (found == names.end()) return std::nullopt;
  return found->second;
}

class ScenarioFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder is named after the test only, with no process id, and TearDown removes it.
    dir_ = fs::temp_directory_path() /
           ("vantor_scenario_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::create_directories(dir_);
  }
  void TearDown() override { fs::remove_all(dir_); }

  std::string Write(const std::string& text) {
    // Every call writes the same flight.scn, so each call replaces the content of the one before.
    // Cases in a loop therefore reuse one path.
    const fs::path path = dir_ / "flight.scn";
    std::ofstream(path) << text;
    return path.string();
  }
  Scenario Load(const std::string& text) {
    // Load adds a key event resolver that knows only PRIMER. Tests that call LoadScenario with two
    // arguments pass no event resolver at all.
    return LoadScenario(Write(text), LocalNames, [](std::string_view name) -> std::optional<uint32_t> {
      if (name == "PRIMER") return 0x102be;
      return std::nullopt;
    });
  }

  fs::path dir_;
};

TEST_F(ScenarioFiles, EveryFaultNamesFileLineAndCause) {
  const struct {
    const char* what;
    const char* text;
    int line;
    std::string message;
  } cases[] = {
      {"unknown name", "# start\ntrack ENGINE_RPN linear\n0 0\n", 2, "unknown variable ENGINE_RPN"},
      {"not an id", "track 0x18G linear\n0 0\n", 1, "unknown variable 0x18G"},
      {"bad time", "track ENGINE_RPM linear\n0 0\n1O 800\n", 3, "bad number '1O' for the time"},
      {"bad value", "track ENGINE_RPM linear\n0 0\n10 8OO\n", 3, "bad number '8OO' for the value"},
      {"infinite value", "track ENGINE_RPM linear\n0 inf\n", 2, "bad number 'inf' for the value"},
      {"nan value", "track ENGINE_RPM linear\n0 nan\n", 2, "bad number 'nan' for the value"},
      {"bad hex value", "track 0x17 step\n0 0x22G0\n", 2, "bad number '0x22G0' for the value"},
      {"time going back", "track ENGINE_RPM linear\n0 0\n10 800\n9 900\n", 4,
       "time 9 comes before the previous key's (times must increase)"},
      {"time three times", "track ENGINE_RPM linear\n0 0\n5 1\n5 2\n5 3\n", 5,
       "time 5 is written a third time (twice makes a jump)"},
      {"negative time", "track ENGINE_RPM linear\n-1 0\n", 2, "time -1 is before the start"},
      {"empty track", "track ENGINE_RPM linear\n\ntrack KEY_SWITCH step\n0 1\n", 1, "track ENGINE_RPM has no keys"},
      {"empty last track", "track KEY_SWITCH step\n0 1\ntrack 0x186 linear # rpm\n", 3, "track 0x186 has no keys"},
      {"unknown keyword", "track ENGINE_RPM linear\n0 0\nhold 10\n", 3,
       "unknown keyword 'hold' (expected track, event, or a time and a value)"},
      {"key before any track", "0 0\n", 1, "a key before any track"},
      {"unknown key event", "event 3 PRIMR\n", 1, "unknown key event PRIMR"},
      {"event without a key event", "event 3\n", 1, "expected: event TIME KEY_EVENT [VALUE]"},
      {"event with two values", "event 3 PRIMER 1 2\n", 1, "expected: event TIME KEY_EVENT [VALUE]"},
      {"event before the start", "event -2 PRIMER\n", 1, "time -2 is before the start"},
      {"event value a fraction", "event 2 0x1011c 1.5\n", 1, "event value 1.5 is not a 32-bit whole number"},
      {"event value too large", "event 2 0x1011c 5000000000\n", 1, "event value 5000000000 is not a 32-bit whole number"},
      {"a key after an event", "track ENGINE_RPM linear\n0 0\nevent 1 0x102be\n2 5\n", 4, "a key before any track"},
      {"three numbers", "track ENGINE_RPM linear\n0 0 1\n", 2, "expected: time value"},
      {"no interpolation", "track ENGINE_RPM\n0 0\n", 1, "expected: track VARIABLE linear|step|angle"},
      {"unknown interpolation", "track ENGINE_RPM cubic\n0 0\n", 1,
       "unknown interpolation 'cubic' (expected linear, step or angle)"},
      {"second track", "track ENGINE_RPM linear\n0 0\ntrack 390 step\n0 1\n", 3,
       "second track for 390 (the first is at line 1)"},
      {"time beyond a day", "track ENGINE_RPM linear\n0 0\n86400.5 1\n", 3,
       "time 86400.5 is beyond 86400 s (24 h), the longest a scenario runs"},
      {"time of 1e308 s", "track ENGINE_RPM linear\n0 0\n1e308 1\n", 3, "time 1e308 is beyond 86400 s"},
      {"infinite time", "track ENGINE_RPM linear\n0 0\n-inf 1\n", 3, "bad number '-inf' for the time"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(c.text);
    try {
      LoadScenario(path, LocalNames);
      ADD_FAILURE() << c.what << ": loaded without an error";
    } catch (const ConfigError& e) {
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      // Only the start of the message is compared, so a message may say more. The 1e308 case
      // checks a shorter prefix of the same wording as the case before it.
      EXPECT_EQ(e.message().substr(0, c.message.size()), c.message) << c.what << ": " << e.what();
      // rfind with position 0 can match only at the very start. It therefore requires what() to
      // begin with the path, a colon, the line number and ": ".
      EXPECT_EQ(std::string(e.what()).rfind(path + ":" + std::to_string(c.line) + ": ", 0), 0u) << e.what();
    }
  }
}

TEST_F(ScenarioFiles, AFileWithoutTracksIsRefusedAsAWhole) {
  const std::string path = Write("# nothing to play\n\n");
  try {
    LoadScenario(path, LocalNames);
    ADD_FAILURE() << "loaded";
  } catch (const ConfigError& e) {
    // A file with only comments and blank lines is refused as a whole, with the path but no line
    // number. A missing file raises ConfigError as well.
    EXPECT_STREQ(e.what(), (path + ": no track in the file").c_str());
  }
  EXPECT_THROW(LoadScenario((dir_ / "absent.scn").string(), LocalNames), ConfigError);
}

// However long the word a fault is about, the error quotes its start only.
TEST_F(ScenarioFiles, ErrorsQuoteAtMostFortyCharacters) {
  // 10 << 20 gives 10485760 nines. With x appended, the word is no longer a number, and the
  // message quotes its first 40 characters followed by "...".
  const std::string huge(10 << 20, '9');
  const struct {
    const char* what;
    std::string text, message;
  } cases[] = {
      {"bad value", "track ENGINE_RPM linear\n0 " + huge + "x\n", "bad number '" + huge.substr(0, 40) + "...' for the value"},
      {"bad time", "track ENGINE_RPM linear\n" + huge + "x 0\n", "bad number '" + huge.substr(0, 40) + "...' for the time"},
      {"unknown variable", "track " + std::string(500, 'V') + " linear\n0 0\n", "unknown variable " + std::string(40, 'V') + "..."},
      {"unknown keyword", "track ENGINE_RPM linear\n0 0\n" + std::string(500, 'k') + "\n",
       "unknown keyword '" + std::string(40, 'k') + "...' (expected track, event, or a time and a value)"},
  };
  for (const auto& c : cases) {
    try {
      Load(c.text);
      ADD_FAILURE() << c.what << ": loaded";
    } catch (const ConfigError& e) {
      // Here the whole message is compared, so nothing beyond the forty quoted characters may
      // appear.
      EXPECT_EQ(e.message(), c.message) << c.what << ": " << std::string(e.what()).substr(0, 200);
    }
  }
}

TEST_F(ScenarioFiles, AByteOrderMarkIsAccepted) {
  // The mark before "track" is skipped, so the first word is still read as the keyword and the
  // variable still resolves to 0x186.
  Scenario s = Load("\xEF\xBB\xBFtrack ENGINE_RPM linear\n0 5\n");
  ASSERT_EQ(s.tracks().size(), 1u);
  EXPECT_EQ(s.tracks()[0].id, 0x186u);
  EXPECT_EQ(s.tracks()[0].keys[0].value, 5);
}

TEST_F(ScenarioFiles, VariablesByNameOrByNumber) {
  Scenario s = Load(
      "track ENGINE_RPM linear\n0 1\n"
      "track 0x17 step   # COM 1, BCD\n0 0x2280\n"
      "track 132 step\n0 3\n");
  ASSERT_EQ(s.tracks().size(), 3u);
  EXPECT_EQ(s.tracks()[0].id, 0x186u);
  EXPECT_EQ(s.tracks()[1].id, 0x17u);
  EXPECT_EQ(s.tracks()[1].keys[0].value, double(0x2280));
  EXPECT_EQ(s.tracks()[2].id, 132u);
  EXPECT_EQ(s.tracks()[2].line, 5);
  // Numbers are ids whatever the resolver knows.
  EXPECT_EQ(LoadScenario(Write("track 0x186 linear\n0 1\n"), nullptr).tracks()[0].id, 0x186u);
}

TEST_F(ScenarioFiles, EventsByNameOrNumberInTimeOrder) {
  const auto names = [](std::string_view name) -> std::optional<uint32_t> {
    if (name == "PRIMER") return 0x102be;
    return std::nullopt;
  };
  Scenario s = LoadScenario(Write("event 5 PRIMER\n"
                                  "event 2 0x1011c 1600   # throttle cracked\n"
                                  "event 5 65635\n"
                                  "event 9 0x1017f -1\n"
                                  "track ENGINE_RPM linear\n0 0\n7 1\n"),
                            LocalNames, names);
  const std::vector<ScriptedEvent>& e = s.events();
  ASSERT_EQ(e.size(), 4u);
  EXPECT_EQ(e[0].event, 0x1011cu);
  EXPECT_EQ(e[0].value, 1600u);
  EXPECT_EQ(e[1].event, 0x102beu) << "same time: file order";
  EXPECT_EQ(e[1].line, 1);
  EXPECT_EQ(e[2].event, 65635u);
  EXPECT_EQ(e[3].value, 0xFFFFFFFFu) << "negative values as two's complement";
  EXPECT_EQ(s.duration(), 9) << "the last event counts";
  // The end of each window is always included; the start is included only when from_included is
  // set. With events at 2, 5, 5 and 9, the window (2, 5] holds the two events at 5, and [2, 5]
  // adds the one at 2.
  const struct {
    double from, to;
    bool from_included;
    size_t first, count;
  } windows[] = {
      {0, 2, true, 0, 1}, {2, 5, false, 1, 2}, {2, 5, true, 0, 3}, {5, 8.9, false, 3, 0}, {5, 9, false, 3, 1},
      {9, 100, false, 4, 0},
  };
  for (auto w : windows) {
    const auto in = s.EventsIn(w.from, w.to, w.from_included);
    EXPECT_EQ(in.size(), w.count) << w.from << " to " << w.to;
    if (w.count) {
      // Comparing addresses requires EventsIn to return a view into events() itself rather than
      // copies.
      EXPECT_EQ(&in.front(), &e[w.first]) << w.from << " to " << w.to;
    }
  }
  // A file of events alone is a scenario too.
  EXPECT_EQ(LoadScenario(Write("event 1 PRIMER\n"), LocalNames, names).events().size(), 1u);
}

// One row per claim: a time and the value the track has then.
struct At {
  double time, value;
};

void ExpectValues(const Track& track, std::initializer_list<At> rows) {
  // Each claimed value may be off by at most 1e-9.
  for (const At& row : rows) EXPECT_NEAR(track.ValueAt(row.time), row.value, 1e-9) << track.variable << " at " << row.time;
}

TEST_F(ScenarioFiles, LinearTracksRunStraightBetweenKeysAndHoldBeyond) {
  // Two keys at 30 make a jump. Just before 30 the value runs toward 1500, for example 2000 - 500
  // * 0.999 = 1500.5 at 29.99; from 30 on it starts at 0. At 12.5 the value is 1000 + 1000 * 0.25
  // = 1250. Before the first key the track holds 1000, and after the last it holds 100.
  Scenario s = Load("track ENGINE_RPM linear\n10 1000\n20 2000\n30 1500\n30 0\n40 100\n");
  const Track& t = s.tracks()[0];
  ExpectValues(t, {{0, 1000},  {10, 1000}, {12.5, 1250}, {20, 2000}, {25, 1750},  // before, at and between keys
                   {29.99, 1500.5}, {30, 0}, {35, 50},                          // the jump at 30
                   {40, 100}, {1e9, 100}});                                   // beyond the last key
  // A NaN time gives the first key's value rather than NaN.
  EXPECT_EQ(t.ValueAt(std::numeric_limits<double>::quiet_NaN()), 1000);
  EXPECT_EQ(s.duration(), 40);
}

TEST_F(ScenarioFiles, StepTracksHoldEachKeyUntilTheNext) {
  // Before the first key at 5 the track already holds that key's value, 3. Each later key holds
  // until the next one.
  Scenario s = Load("track KEY_SWITCH step\n5 3\n6 4\n9 3\n");
  ExpectValues(s.tracks()[0], {{0, 3}, {5.9, 3}, {6, 4}, {8.99, 4}, {9, 3}, {100, 3}});
}

TEST_F(ScenarioFiles, AngleTracksTurnTheShorterWayRound) {
  // Values are kept within 0 to 360. From 350 to 10 the path goes forward 20°, so time 7.5 gives
  // 350 + 15 = 365, which is 5. From 10 to 270 it goes back 100°, so time 15 gives -40, which is
  // 320. From 270 to 400, that is to 40, it goes forward 130°, so time 35 gives 335.
  Scenario s = Load("track GYRO_HEADING angle\n0 350\n10 10\n20 270\n30 -90\n40 400\n");
  ExpectValues(s.tracks()[0], {{0, 350}, {5, 0}, {7.5, 5},        // across north, not back through south
                               {15, 320}, {20, 270}, {25, 270},  // 10 to 270 goes left; -90 is 270
                               {35, 335}, {40, 40}, {50, 40}});  // and 400 is 040
}

// Between two finite keys a track stays finite and between them, however
// far apart the keys are; the straightforward a + (b - a) * t overflows.
TEST(TrackValues, StayBetweenFarApartKeys) {
  // Here b - a reaches 2e308 and overflows. The correct results are still plain: halfway from
  // -1e308 to 1e308 is 0, and a quarter of the way from 1e308 to -1e308 is 5e307, which is kBig /
  // 2. At time 1 the alternating keys give exactly -kBig.
  constexpr double kBig = 1e308;
  const struct {
    const char* what;
    Interpolation kind;
    std::vector<TrackKey> keys;
    double time, value;  // NaN: no exact value claimed, only its range
  } cases[] = {
      {"midway from -1e308 to 1e308", Interpolation::Linear, {{0, -kBig}, {2, kBig}}, 1, 0},
      {"a quarter of the way", Interpolation::Linear, {{0, kBig}, {4, -kBig}}, 1, kBig / 2},
      {"alternating, at a key", Interpolation::Linear, {{0, kBig}, {1, -kBig}, {2, kBig}}, 1, -kBig},
      {"alternating, between keys", Interpolation::Linear, {{0, kBig}, {1, -kBig}, {2, kBig}}, 1.5, 0},
      {"largest doubles", Interpolation::Linear, {{0, -DBL_MAX}, {1, DBL_MAX}}, 0.3, NAN},
      {"equal keys hold exactly", Interpolation::Linear, {{0, 0.1}, {3, 0.1}}, 1, 0.1},
      {"angles far apart", Interpolation::Angle, {{0, kBig}, {1, -kBig}}, 0.5, NAN},
  };
  for (const auto& c : cases) {
    Track track;
    track.interpolation = c.kind;
    track.keys = c.keys;
    const double got = track.ValueAt(c.time);
    ASSERT_TRUE(std::isfinite(got)) << c.what << ": " << got;
    if (c.kind == Interpolation::Angle) {
      EXPECT_GE(got, 0) << c.what;
      EXPECT_LT(got, 360) << c.what;
    } else {
      // upper_bound finds the first key later than the time, so next - 1 and next bracket it. In
      // the alternating case at time 1, these are the keys at 1 and 2, and the result must lie
      // between -kBig and kBig.
      auto next = std::upper_bound(c.keys.begin(), c.keys.end(), c.time,
                                   [](double t, const TrackKey& k) { return t < k.time; });
      const double a = (next - 1)->value, b = next->value;
      EXPECT_GE(got, std::min(a, b)) << c.what;
      EXPECT_LE(got, std::max(a, b)) << c.what;
    }
    // A NaN expected value means only the range is checked, as for the largest doubles, where no
    // exact result is claimed.
    if (!std::isnan(c.value)) EXPECT_DOUBLE_EQ(got, c.value) << c.what;
  }
}

TEST_F(ScenarioFiles, ApplySetsEveryTrackAndDurationIsTheLastKey) {
  Scenario s = Load("track ENGINE_RPM linear\n0 0\n60 2400\ntrack KEY_SWITCH step\n0 0\n90 3\n");
  EXPECT_EQ(s.duration(), 90);
  VariableStore vars;
  vars.Set(0x999, 7);
  // At 30 the linear RPM is 2400 * 30 / 60 = 1200, while the step track still holds 0 until its
  // key at 90. At 120 both tracks are past their last keys and hold them. The duration is 90, the
  // latest last key of any track.
  s.Apply(30, vars);
  EXPECT_EQ(vars.Get(tokenvar::kEngineRpm), 1200);
  EXPECT_EQ(vars.Get(tokenvar::kKeySwitch), 0);
  s.Apply(120, vars);
  EXPECT_EQ(vars.Get(tokenvar::kEngineRpm), 2400);
  EXPECT_EQ(vars.Get(tokenvar::kKeySwitch), 3);
  EXPECT_EQ(vars.Get(0x999), 7);  // a variable no track names is left alone
}

// ---------------------------------------------------------------------------
// The default flight

class DefaultFlight : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // The catalogue's default flight is loaded once for the whole suite. The tests share it
    // through the static pointer until TearDownTestSuite frees it.
    flight_ = std::make_unique<Scenario>(LoadCatalogueScenario(std::string(VANTOR_DEFAULT_PANEL_DIR) + "/default-flight.scn"));
  }
  static void TearDownTestSuite() { flight_.reset(); }
  // Returns nullptr when no track names the variable.
  static const Track* TrackOf(std::string_view name) {
    for (const Track& t : flight_->tracks())
      if (t.variable == name) return &t;
    return nullptr;
  }
  static std::unique_ptr<Scenario> flight_;
};
std::unique_ptr<Scenario> DefaultFlight::flight_;

TEST_F(DefaultFlight, IsAShortFlightFromColdAndDarkToShutdown) {
  // The flight must last between 180 and 600 seconds.
  EXPECT_GE(flight_->duration(), 180);
  EXPECT_LE(flight_->duration(), 600);
  // The battery switch and the mixture lever must both be 0 at the start and at the end.
  for (double t : {0.0, flight_->duration()}) {
    VariableStore vars;
    flight_->Apply(t, vars);
    // The engine and the key are the systems model's and the pilot's hand's:
    // Panel.TheDefaultFlightFliesThroughTheModel checks them.
    EXPECT_EQ(vars.Get(FindVariable("BATTERY_SWITCH")->id), 0) << "at " << t;
    EXPECT_EQ(vars.Get(FindVariable("MIXTURE_LEVER")->id), 0) << "at " << t;
  }
}

// Whatever the simulator alone would move, the flight moves.
TEST_F(DefaultFlight, DrivesEveryVariableOnlyTheWorldChanges) {
  for (const VariableInfo& v : VariableCatalogue()) {
    // Only variables whose changed_by mentions "scenario" and whose range is more than a single
    // value need a track.
    if (v.changed_by.find("scenario") == std::string_view::npos || v.min == v.max) continue;
    EXPECT_NE(TrackOf(v.name), nullptr) << v.name << " has no track";
  }
}

// Every value stays within what the panel is meant to show, and each
// instrument's variable travels over most of its dial.
TEST_F(DefaultFlight, MovesEveryInstrumentThroughItsRange) {
  std::map<uint32_t, std::pair<double, double>> seen;  // id → lowest, highest
  // The flight is sampled every quarter second. Each value must lie within its catalogue minimum
  // and maximum, and seen widens a lowest and highest value per id.
  for (double t = 0; t <= flight_->duration(); t += 0.25) {
    VariableStore vars;
    flight_->Apply(t, vars);
    for (const auto& [id, value] : vars.values()) {
      const VariableInfo* info = FindVariable(id);
      ASSERT_NE(info, nullptr) << "variable " << id;
      EXPECT_GE(value, info->min) << info->name << " at " << t;
      EXPECT_LE(value, info->max) << info->name << " at " << t;
      // emplace inserts only the first value seen for an id; on later samples it finds the
      // existing pair, which the next line widens.
      auto [it, fresh] = seen.emplace(id, std::make_pair(value, value));
      it->second = {std::min(it->second.first, value), std::max(it->second.second, value)};
    }
  }
  // The engine and electrical instruments are the systems model's:
  // Panel.TheDefaultFlightFliesThroughTheModel sweeps them.
  const struct {
    const char* name;
    // A share of 1 requires the full catalogue range. For example, 0.9 on a 360° dial requires at
    // least 324° between the lowest and highest sampled value, with a 1e-9 tolerance.
    double share;  // of the catalogue's range, at least
  } instruments[] = {
      {"PRESSURE_ALTITUDE", 0.2},
      {"MAGNETIC_COMPASS_HEADING", 0.9}, {"GYRO_HEADING", 0.9},
      {"NAV1_CDI_DEVIATION", 0.9},     {"NAV2_CDI_DEVIATION", 0.9}, {"NAV1_TO_FROM", 1},
      {"NAV2_TO_FROM", 1},             {"HSI_GLIDESLOPE_DEVIATION", 0.55}, {"DME1_DISTANCE", 0.08},
      {"DME1_SPEED", 0.1},             {"FLAPS_POSITION", 1},      {"ELEVATOR_TRIM", 1},
      {"MARKER_BEACON", 1},            {"HSI_GLIDESLOPE_FLAG", 1},
      {"THROTTLE_LEVER", 1},           {"MIXTURE_LEVER", 1},       {"CARB_HEAT", 1},
  };
  for (const auto& i : instruments) {
    const VariableInfo* info = FindVariable(i.name);
    ASSERT_NE(info, nullptr) << i.name;
    ASSERT_EQ(seen.count(info->id), 1u) << i.name << " never set";
    const auto [low, high] = seen[info->id];
    EXPECT_GE(high - low, i.share * (info->max - info->min) - 1e-9) << i.name << " runs only " << low << " to " << high;
  }
}

// The NAV flag, TO and FROM each show while tracking the VOR, and the DME
// shows no station (dashes) before it is in range and a distance after.
TEST_F(DefaultFlight, NavigationIndicationsAllShow) {
  std::set<double> to_from;
  // A negative distance counts as no station, and -1 is the only negative value allowed. Both
  // states must appear, and the TO/FROM value must take each of 0, 1 and 2.
  std::set<bool> dme_station;
  for (double t = 0; t <= flight_->duration(); t += 0.25) {
    to_from.insert(TrackOf("NAV1_TO_FROM")->ValueAt(t));
    dme_station.insert(TrackOf("DME1_DISTANCE")->ValueAt(t) >= 0);
    const double distance = TrackOf("DME1_DISTANCE")->ValueAt(t);
    EXPECT_TRUE(distance == -1 || distance >= 0) << "DME distance " << distance << " at " << t;
  }
  EXPECT_EQ(to_from, (std::set<double>{0, 1, 2}));
  EXPECT_EQ(dme_station, (std::set<bool>{false, true}));
}

}  // namespace
}  // namespace vantor
