// The panel as a pilot meets it: every area says in words what it is,
// every control can be taken where it is drawn, at either end of its
// travel and between, play asks before it takes back a hand start, and
// the links of a shared panel last.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>

#include "app/session.h"
#include "model/catalogue.h"
#include "panel/commands.h"
#include "panel/panel.h"
#include "render/gauge_renderer.h"
#include "viewer/hit_map.h"
#include "viewer/key_store.h"

namespace vantor {
namespace {

std::unique_ptr<Panel> DefaultPanel() {
  SessionOptions options;
  options.modules = VANTOR_MODULE_DIR;
  options.scenario = "none";
  return OpenSession(options);
}

// A gauge's name as its module spells it, not as a pilot would: digits,
// an underscore or a capital that starts a second word inside the first
// ("Vor2rpm", "RadioAudio", "Fuel_Selector", "SWavionics", "EngineL").
bool IsCodeName(const std::string& name) {
  auto at = [&name](size_t i) { return i < name.size() ? static_cast<unsigned char>(name[i]) : 0; };
  for (size_t i = 0; i < name.size(); ++i) {
    const unsigned char c = at(i);
    if (std::isdigit(c) || c == '_') return true;
    if (i > 0 && std::isupper(c) && std::isalpha(at(i - 1)) && (std::islower(at(i - 1)) || std::islower(at(i + 1))))
      return true;
  }
  return false;
}

TEST(PilotHelp, CodeNamesAreToldFromWords) {
  const struct {
    const char* name;
    bool code;
  } cases[] = {{"Vor2rpm", true},   {"RadioAudio", true}, {"Fuel_Selector", true}, {"SWavionics", true},
               {"Toggle30", true},  {"EngineL", true},    {"trim", false},         {"Controls", false},
               {"Engine primer", false}, {"hsi", false}, {"HSI", false}};
  for (const auto& c : cases) EXPECT_EQ(IsCodeName(c.name), c.code) << c.name;
}

// Every area of every window, open or not, reads as a pilot would say it:
// never empty, never a gauge's code name, never the "Gauge: press" of a
// debug print.
TEST(PilotHelp, EveryAreaOfEveryGaugeSaysWhatItIsInWords) {
  auto panel = DefaultPanel();
  std::set<std::string> gauges;
  for (const PanelWindow& w : panel->windows())
    for (const PlacedGauge& g : w.gauges) gauges.insert(g.placement->gauge);
  size_t areas = 0;
  for (const PanelWindow& w : panel->windows())
    for (const viewer::HitArea& a : viewer::HitMap(*panel, w.config->id)) {
      ++areas;
      const std::string gauge = w.gauges[static_cast<size_t>(a.gauge)].placement->gauge;
      const std::string text = viewer::AreaHelp(*panel, w.config->id, a);
      const std::string where = w.config->title + ", " + gauge + " at " + std::to_string(a.rect.x) + "," +
                                std::to_string(a.rect.y) + ": \"" + text + "\"";
      EXPECT_FALSE(text.empty()) << where;
      for (const std::string& name : gauges) {
        EXPECT_FALSE(text.starts_with(name + ":")) << where;
        if (IsCodeName(name)) EXPECT_EQ(text.find(name), std::string::npos) << where;
      }
    }
  EXPECT_GT(areas, 100u);
}

// What the areas a pilot asked about say: the VOR 2 face, the audio
// switches by what they select, a window button by its windows.
TEST(PilotHelp, TheAreasPilotsAskedAboutSayWhatTheyDo) {
  auto panel = DefaultPanel();
  const struct {
    uint32_t window;
    const char* gauge;
    uint32_t key_event;
    const char* text;
  } cases[] = {
      {0, "Vor2rpm", 0, "Press to switch between VOR 2 and the tachometer (RPM)"},
      {10, "RadioAudio", keyevent::kAudioCom1Toggle, "COM 1 audio: press to hear COM 1 on the speaker (up) or not (down)"},
      {10, "RadioAudio", keyevent::kAudioMarkerToggle, "Marker audio: press to hear the marker beacons' tones (up) or not (down)"},
      {0, "Toggle30", 0, "Opens or closes DME"},
      {0, "ToggleOpen", 0, "Closes Main panel, then opens Main panel, close-up"},
  };
  for (const auto& c : cases) {
    const PanelWindow& w = *panel->Window(c.window);
    std::set<std::string> texts;
    for (const viewer::HitArea& a : viewer::HitMap(*panel, c.window)) {
      const PlacedGauge& g = w.gauges[static_cast<size_t>(a.gauge)];
      if (a.child < 0 || g.placement->gauge != c.gauge) continue;
      if (g.mouse->children()[static_cast<size_t>(a.child)].rect->key_event != c.key_event) continue;
      texts.insert(viewer::AreaHelp(*panel, c.window, a));
    }
    EXPECT_EQ(texts, std::set<std::string>{c.text}) << c.gauge << " event " << c.key_event;
  }
}

// The visible pixels of one element as drawn now, in gauge pixels: its
// picture's see-through parts left out, clipped to the gauge.
Area VisiblePart(GaugeRenderer& renderer, const GaugeInstance& gauge, const ElementState& state, int width, int height) {
  SurfacePtr surface = NewImageSurface(CAIRO_FORMAT_ARGB32, width, height);
  ContextPtr cr = DrawOn(surface.get());
  renderer.DrawElement(cr.get(), gauge, state, RenderOptions{});
  cr.reset();
  cairo_surface_flush(surface.get());
  const auto* data = cairo_image_surface_get_data(surface.get());
  const int stride = cairo_image_surface_get_stride(surface.get());
  Area seen;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const uint32_t pixel = *reinterpret_cast<const uint32_t*>(data + y * stride + x * 4);
      if ((pixel >> 24) > 0x20) seen = seen.Union({double(x), double(y), x + 1.0, y + 1.0});
    }
  return seen;
}

bool Inside(const Area& part, const Box& box) {
  return part.x0 >= box.x && part.y0 >= box.y && part.x1 <= box.x + int64_t{box.w} && part.y1 <= box.y + int64_t{box.h};
}

// Each slider of the panel, swept from one end of its variable's range to
// the other: where its gauge has an area that drags (a lever), what is
// drawn of it lies inside one of the gauge's click areas at every
// position, so the pointer finds the knob wherever it shows. The other
// sliders are indicators (flaps, trim, the glideslope pointer), with
// nothing to take.
TEST(Grabbable, EveryLeverIsDrawnInsideItsClickAreaFromEndToEnd) {
  auto panel = DefaultPanel();
  GaugeRenderer renderer;
  std::set<std::string> levers;
  for (const PanelWindow& w : panel->windows())
    for (size_t g = 0; g < w.gauges.size(); ++g) {
      const PlacedGauge& placed = w.gauges[g];
      const auto& children = placed.mouse->children();
      const GaugeInstance& gauge = *placed.instance;
      for (size_t e = 0; e < gauge.elements().size(); ++e) {
        const Element& element = *gauge.elements()[e].element;
        if (element.kind != kSlider) continue;
        const auto& slider = reinterpret_cast<const SliderElement&>(element);
        const VariableInfo* variable = FindVariable(slider.y_var.id ? slider.y_var.id : slider.x_var.id);
        ASSERT_NE(variable, nullptr) << placed.placement->gauge << " element " << e << " follows no catalogued variable";
        const bool drags = std::any_of(children.begin(), children.end(),
                                       [](const PlacedArea& c) { return (c.rect->mouse_flags & mouseflags::kDrag) != 0; });
        if (!drags) continue;
        levers.insert(placed.placement->gauge + " " + std::string(variable->name));
        for (int step = 0; step <= 4; ++step) {
          const double value = variable->min + (variable->max - variable->min) * step / 4;
          RunVariableSetting(*panel, {variable, value});
          panel->Update(true);
          const ElementState& state = gauge.elements()[e];
          const Area drawn = VisiblePart(renderer, gauge, state, gauge.width(), gauge.height());
          ASSERT_FALSE(drawn.empty()) << placed.placement->gauge << " " << variable->name << " at " << value;
          const bool taken = std::any_of(children.begin(), children.end(), [&](const PlacedArea& c) { return Inside(drawn, c.box); });
          EXPECT_TRUE(taken) << w.config->title << ", " << placed.placement->gauge << ": " << variable->name << " at " << value
                             << " is drawn at y " << drawn.y0 << " to " << drawn.y1 << ", x " << drawn.x0 << " to "
                             << drawn.x1 << ", outside every click area";
        }
      }
    }
  // The throttle, propeller and mixture, on the main panel.
  EXPECT_EQ(levers, (std::set<std::string>{"Controls THROTTLE_LEVER", "Controls PROPELLER_LEVER", "Controls MIXTURE_LEVER"}));
}

// Play after a change by hand: the flight would take back a hand start,
// so a plain play is refused until it says reset; what only looks (a
// window button) or what the flight itself does is no change by hand.
TEST(PlayAfterAHandStart, AsksBeforeTheFlightTakesBackWhatWasSetByHand) {
  const nlohmann::json play = {{"action", "play"}}, play_anyway = {{"action", "play"}, {"reset", true}},
                       pause = {{"action", "pause"}}, seek = {{"action", "seek"}, {"value", 0}};
  // Clicks in the middle of the main panel's areas, found by what they do.
  auto click_on = [](std::function<bool(const Panel&, const viewer::HitArea&)> which) {
    auto panel = DefaultPanel();
    for (const viewer::HitArea& a : viewer::HitMap(*panel, 0))
      if (a.child >= 0 && which(*panel, a))
        return MouseCommand{0, MouseAction::Click, a.rect.x + a.rect.width / 2, a.rect.y + a.rect.height / 2};
    ADD_FAILURE() << "no such area on the main panel";
    return MouseCommand{};
  };
  const MouseCommand battery = click_on([](const Panel& p, const viewer::HitArea& a) {
    return p.Window(0)->gauges[static_cast<size_t>(a.gauge)].mouse->children()[static_cast<size_t>(a.child)].rect->key_event ==
           keyevent::kBatteryToggle;
  });
  const MouseCommand radio_stack_button = click_on([](const Panel&, const viewer::HitArea& a) {
    return a.windows.size() == 1 && a.windows[0].id == 10;
  });
  const struct {
    const char* what;
    std::function<void(Panel&)> change;
    bool asks;
  } cases[] = {
      {"nothing changed", [](Panel&) {}, false},
      {"the battery switched by a click", [&](Panel& p) { RunMouse(p, battery); }, true},
      {"a value set by hand", [](Panel& p) { RunVariableSetting(p, {FindVariable("KEY_SWITCH"), 3}); }, true},
      {"a key event sent", [](Panel& p) { RunKeyEvent(p, {keyevent::kBatteryToggle, 0}); }, true},
      {"a window opened", [&](Panel& p) { RunMouse(p, radio_stack_button); }, false},
      {"changed, then the flight played from its start", [&](Panel& p) {
         RunMouse(p, battery);
         RunScenario(p, ReadScenario(seek));
       }, false},
  };
  for (const auto& c : cases) {
    SessionOptions options;
    options.modules = VANTOR_MODULE_DIR;  // the built-in flight
    auto panel = OpenSession(options);
    ASSERT_TRUE(panel->scenario().has_value());
    c.change(*panel);
    EXPECT_EQ(panel->hand_changed(), c.asks) << c.what;
    if (c.asks) {
      try {
        RunScenario(*panel, ReadScenario(play));
        ADD_FAILURE() << c.what << ": played over the hand changes without asking";
      } catch (const CommandError& e) {
        EXPECT_EQ(e.kind, CommandError::Conflict) << c.what;
        EXPECT_NE(std::string(e.what()).find("\"reset\": true"), std::string::npos) << e.what();
      }
      EXPECT_FALSE(panel->playing()) << c.what;
    }
    RunScenario(*panel, ReadScenario(c.asks ? play_anyway : play));
    EXPECT_TRUE(panel->playing()) << c.what;
    EXPECT_FALSE(panel->hand_changed()) << c.what;
    // Changes while the flight plays are the flight's to fight: pausing and
    // playing again asks nothing.
    RunMouse(*panel, battery);
    RunScenario(*panel, ReadScenario(pause));
    EXPECT_NO_THROW(RunScenario(*panel, ReadScenario(play))) << c.what;
  }
  EXPECT_THROW(ReadScenario({{"action", "pause"}, {"reset", true}}), CommandError);
  EXPECT_THROW(ReadScenario({{"action", "play"}, {"reset", 1}}), std::invalid_argument);
}

// --- pairing that lasts ------------------------------------------------------

struct KeyFolder {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 ("vantor-keys-" + std::to_string(::getpid()) + "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
  std::string file = (folder / "state.keys.json").string();
  KeyFolder() { std::filesystem::create_directories(folder); }
  ~KeyFolder() { std::filesystem::remove_all(folder); }
  void Write(const std::string& text) const { std::ofstream(file) << text; }
};

TEST(KeyStore, KeysOutliveTheServerInAFileOnlyItsOwnerReads) {
  EXPECT_EQ(viewer::KeyFileFor("/a/state.json"), "/a/state.keys.json");
  EXPECT_EQ(viewer::KeyFileFor("/a/panel"), "/a/panel.keys.json");
  KeyFolder f;
  std::vector<std::string> told;
  auto notice = [&told](const std::string& text) { told.push_back(text); };
  viewer::AccessKeys first;
  {
    viewer::KeyStore store(f.file, notice);
    first = store.Current();
  }
  EXPECT_EQ(std::filesystem::status(f.file).permissions() & std::filesystem::perms::all,
            std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  viewer::KeyStore again(f.file, notice);
  EXPECT_EQ(again.Current().control, first.control);
  EXPECT_EQ(again.Current().watch, first.watch);
  EXPECT_EQ(again.AccessOf(first.watch), viewer::Access::Watch);
  EXPECT_TRUE(told.empty()) << told.front();

  // Revoked: a new key in its place, the other kept; another store on the
  // same file (the running server) takes the change on its next look.
  again.Revoke("watch");
  EXPECT_EQ(again.AccessOf(first.watch), viewer::Access::Refused);
  EXPECT_EQ(again.AccessOf(first.control), viewer::Access::Control);
  viewer::KeyStore server(f.file, notice);
  EXPECT_FALSE(server.Reload()) << "nothing changed since it read the file";
  again.Revoke("control");
  EXPECT_TRUE(server.Reload());
  EXPECT_EQ(server.AccessOf(first.control), viewer::Access::Refused);
  EXPECT_EQ(server.AccessOf(again.Current().control), viewer::Access::Control);
  EXPECT_THROW(again.Revoke("pilot"), std::invalid_argument);
  // The list shows no key whole.
  for (const auto& k : server.List()) EXPECT_EQ(k.starts.size(), 4u) << k.kind;
}

TEST(KeyStore, AFileItCannotUseIsNamedSetAsideAndReplaced) {
  const std::string key(48, 'a'), other(48, 'b');
  auto file = [](const std::string& control, const std::string& watch) {
    return R"({"format": "vantor-panel keys", "version": 1, "control": {"key": ")" + control +
           R"("}, "watch": {"key": ")" + watch + R"("}})";
  };
  const struct {
    std::string text;
    const char* says;
  } cases[] = {
      {"not json", "is not a JSON object"},
      {R"({"format": "another program", "version": 1})", "is not a key file of vantor-panel"},
      {R"({"format": "vantor-panel keys", "version": 9})", "is of another version"},
      {file("abc", other), "the control key is not 48 hexadecimal digits"},
      {file(key, std::string(48, 'G')), "the watch key is not 48 hexadecimal digits"},
      {file(key, key), "holds the same key for control and watch"},
      {R"({"format": "vantor-panel keys", "version": 1, "control": {"key": ")" + key + R"("}})", "has no watch key"},
  };
  for (const auto& c : cases) {
    KeyFolder f;
    f.Write(c.text);
    std::vector<std::string> told;
    viewer::KeyStore store(f.file, [&told](const std::string& text) { told.push_back(text); });
    ASSERT_EQ(told.size(), 1u) << c.says;
    EXPECT_EQ(told[0].find(f.file + ": " + c.says + "; moved aside to " + f.file + ".bad-"), 0u) << told[0];
    EXPECT_EQ(store.AccessOf(key), viewer::Access::Refused) << c.says;
    EXPECT_NE(store.Current().control, store.Current().watch);
    // The terminal command says what is wrong and leaves the file be.
    f.Write(c.text);
    std::ostringstream out;
    try {
      viewer::KeysCommand(f.file, "", out);
      ADD_FAILURE() << c.says << ": listed " << out.str();
    } catch (const std::runtime_error& e) {
      EXPECT_EQ(std::string(e.what()), f.file + ": " + c.says);
    }
  }
  // A good file, hand-made: its keys are the ones in force.
  KeyFolder f;
  f.Write(file(key, other));
  viewer::KeyStore store(f.file, [](const std::string& text) { ADD_FAILURE() << text; });
  EXPECT_EQ(store.AccessOf(key), viewer::Access::Control);
  EXPECT_EQ(store.AccessOf(other), viewer::Access::Watch);
}

}  // namespace
}  // namespace vantor
