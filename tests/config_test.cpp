// Panel configurations: what a panel builder's file means, the errors it
// earns with their file and line, and the default panel that ships.
#include <gtest/gtest.h>
#include <stb/stb_image.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <set>

#include "config/panel_config.h"
#include "core/loaded_module.h"
#include "panel/panel.h"
#include "support/test_host.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test with a background picture in it.
class ConfigFiles : public ::testing::Test {
 protected:
  // The folder is named after the running test, so each test gets its own. remove_all first clears
  // anything an earlier run left behind without reaching TearDown.
  void SetUp() override {
    dir_ = fs::temp_directory_path() /
           ("vantor_config_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The configuration tests need only a file named panel.png beside the config; its bytes are
    // not a real image.
    std::ofstream(dir_ / "panel.png") << "picture";
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Replaces any earlier content of the named file and returns the full path that error texts must
  // start with. The stream is a temporary, so it is flushed and closed at the end of the
  // statement, before the path is returned.
  std::string Write(const std::string& text, const std::string& name = "panel.cfg") {
    std::ofstream(dir_ / name) << text;
    return (dir_ / name).string();
  }

  fs::path dir_;
};

// A window that is complete but for what a case leaves out or adds.
const std::string kTitles = "[Window Titles]\nWindow00=Main panel\n";
const std::string kWindow = "[Window00]\nident=0\nsize_mm=640,480\nfile=panel.png\n";

// One malformed file: a label for failure output, the full text, the 1-based line the error must
// name, and the start of the expected message.
struct BadFile {
  const char* what;
  std::string text;
  int line;
  std::string message;
};

TEST_F(ConfigFiles, EveryFaultNamesFileLineAndCause) {
  // More worked cases. In "line too long", "; " plus 200 dashes makes 202 characters, past the 198
  // allowed. In "long bad number", 120 sevens and an x are cut to the first 40 characters followed
  // by "...". In "repeated gauge number", gauge1 and gauge01 are both number 1. In "window too
  // large", the width is reported because it is checked before the height.
  const BadFile cases[] = {
      {"key without value", kTitles + kWindow + "visible\n", 7, "syntax error: expected [Section] or key = value"},
      {"unclosed section", kTitles + "[Window00\nident=0\n", 3, "syntax error: expected [Section] or key = value"},
      {"bad x", kTitles + kWindow + "; the strip\ngauge00=Vantor2!EngineL, 1O, 5\n", 8, "bad number '1O' for the x position"},
      {"bad width", kTitles + kWindow + "gauge00=Vantor2!EngineL, 10, 5, wide\n", 7, "bad number 'wide' for the gauge width"},
      {"negative height", kTitles + kWindow + "gauge00=Vantor2!EngineL, 10, 5, 100, -3\n", 7,
       "the gauge height must be greater than 0, not -3"},
      {"no bang", kTitles + kWindow + "gauge00=Vantor2 EngineL, 10, 5\n", 7,
       "gauge00: expected Module!Gauge, not 'Vantor2 EngineL'"},
      {"too few fields", kTitles + kWindow + "gauge00=Vantor2!EngineL, 10\n", 7,
       "gauge00: expected Module!Gauge, x, y[, width[, height]]"},
      {"repeated gauge number", kTitles + kWindow + "gauge1=Vantor2!Amps, 1, 1\ngauge01=Vantor2!Flap, 2, 2\n", 8,
       "gauge01 repeats the number of the gauge line at line 7"},
      {"size with one number", kTitles + "[Window00]\nident=0\nsize_mm=640\n", 5, "size_mm: expected width, height"},
      {"zero size", kTitles + "[Window00]\nident=0\nsize_mm=0,480\n", 5, "the window width must be greater than 0, not 0"},
      {"ident by name", kTitles + "[Window00]\nident=MAIN_PANEL\n", 4, "bad number 'MAIN_PANEL' for the window id"},
      {"visible yes", kTitles + kWindow + "visible=yes\n", 7, "visible must be 0 or 1, not 'yes'"},
      {"no ident", kTitles + "\n[Window00]\nsize_mm=640,480\nfile=panel.png\n", 4, "[Window00] has no ident"},
      {"no file", kTitles + "[Window00]\nident=0\nsize_mm=640,480\n", 3, "[Window00] has no file"},
      {"no title", kTitles + kWindow + "[Window01]\nident=1\nsize_mm=10,10\nfile=panel.png\n", 7,
       "[Window01] has no title in [Window Titles]"},
      {"title without window", kTitles + "Window05=Radios\n" + kWindow, 3, "title for Window05, which has no [WindowNN] section"},
      {"duplicate window id", "[Window Titles]\nWindow00=A\nWindow01=B\n" + kWindow + "[Window01]\nsize_mm=10,10\nident=0x0\nfile=panel.png\n",
       10, "window id 0 is already used by [Window00]"},
      {"duplicate key", kTitles + kWindow + "Ident=3\n", 7, "duplicate key Ident (first at line 4)"},
      {"duplicate section", kTitles + kWindow + "[window00]\n", 7, "duplicate section [window00] (first at line 3)"},
      {"misspelt key", kTitles + kWindow + "visble=1\n", 7, "unknown key visble in [Window00]"},
      {"foreign section", kTitles + kWindow + "[Views]\n", 7, "unknown section [Views]: expected [Window Titles] or [WindowNN]"},
      {"key before any section", "ident=0\n" + kTitles + kWindow, 1, "key ident stands before any [section]"},
      {"continuation line", kTitles + kWindow + "gauge00=Vantor2!Amps, 1, 1\n   , 100, 100\n", 8,
       "duplicate key gauge00 (first at line 7)"},
      {"missing picture", kTitles + "[Window00]\nident=0\nsize_mm=640,480\nfile=art/main.png\n", 6,
       "background picture art/main.png not found"},
      {"line too long", kTitles + kWindow + "; " + std::string(200, '-') + "\n", 7, "line too long (at most 198 characters)"},
      {"window too wide", kTitles + "[Window00]\nident=0\nsize_mm=40000,480\n", 5,
       "the window width must be at most 16384 pixels, not 40000"},
      {"window too large", kTitles + "[Window00]\nident=0\nsize_mm=100000,100000\n", 5,
       "the window width must be at most 16384 pixels, not 100000"},
      {"window too tall", kTitles + "[Window00]\nident=0\nsize_mm=640,16385\n", 5,
       "the window height must be at most 16384 pixels, not 16385"},
      {"gauge too wide", kTitles + kWindow + "gauge00=Vantor2!EngineL, 10, 5, 32768\n", 7,
       "the gauge width must be at most 16384 pixels, not 32768"},
      {"gauge too tall", kTitles + kWindow + "gauge00=Vantor2!EngineL, 10, 5, 100, 2147483647\n", 7,
       "the gauge height must be at most 16384 pixels, not 2147483647"},
      {"gauge far off", kTitles + kWindow + "gauge00=Vantor2!EngineL, 90000, 5\n", 7,
       "the x position must lie between -16384 and 16384, not 90000"},
      {"gauge far above", kTitles + kWindow + "gauge00=Vantor2!EngineL, 0, -2147483648\n", 7,
       "the y position must lie between -16384 and 16384, not -2147483648"},
      {"gauge number too long", kTitles + kWindow + "gauge99999999999=Vantor2!EngineL, 1, 1\n", 7,
       "the number of gauge99999999999 is too large (at most 2147483647)"},
      {"window number too long", kTitles + kWindow + "[Window99999999999]\n", 7,
       "the number of Window99999999999 is too large (at most 2147483647)"},
      {"title number too long", kTitles + "Window2147483648=Far\n" + kWindow, 3,
       "the number of Window2147483648 is too large (at most 2147483647)"},
      {"long bad number", kTitles + kWindow + "gauge00=Vantor2!EngineL, " + std::string(120, '7') + "x, 5\n", 7,
       "bad number '" + std::string(40, '7') + "...' for the x position"},
      {"long module name", kTitles + kWindow + "gauge00=" + std::string(60, 'M') + ", 1, 1\n", 7,
       "gauge00: expected Module!Gauge, not '" + std::string(40, 'M') + "...'"},
  };
  // Every case writes to the same panel.cfg; Write truncates it, so no case sees text left by
  // another.
  for (const BadFile& c : cases) {
    const std::string path = Write(c.text);
    try {
      // If the load returns, the file was accepted. ADD_FAILURE records that and the loop goes on
      // to the next case instead of stopping.
      LoadPanelConfig(path);
      ADD_FAILURE() << c.what << ": loaded without an error";
    } catch (const ConfigError& e) {
      // line() is the bare number and message() the cause alone; what() joins them as "path:line:
      // message".
      EXPECT_EQ(e.line(), c.line) << c.what << ": " << e.what();
      EXPECT_EQ(e.message().substr(0, c.message.size()), c.message) << c.what;
      // rfind from position 0 can match only at the start, so comparing the result with 0 is a
      // starts-with test on the whole formatted text.
      EXPECT_EQ(std::string(e.what()).rfind(path + ":" + std::to_string(c.line) + ": " + c.message, 0), 0u)
          << c.what << ": " << e.what();
    }
  }
}

TEST_F(ConfigFiles, AFileWithoutWindowsIsRefusedAsAWhole) {
  // substr(0, 16) keeps only "[Window Titles]\n" (15 characters plus the newline), so the file
  // holds a comment and an empty titles section and no window at all.
  const std::string path = Write("; nothing yet\n" + kTitles.substr(0, 16));
  try {
    LoadPanelConfig(path);
    ADD_FAILURE() << "loaded";
  } catch (const ConfigError& e) {
    EXPECT_EQ(e.line(), 0);
    EXPECT_STREQ(e.what(), (path + ": no [WindowNN] section: the panel has no windows").c_str());
  }
}

TEST_F(ConfigFiles, AMissingFileIsAnError) {
  // Only the error type is checked here, not its text.
  EXPECT_THROW(LoadPanelConfig((dir_ / "absent.cfg").string()), ConfigError);
}

TEST_F(ConfigFiles, AWindowReadsAsWritten) {
  const std::string path = Write(
      "\xEF\xBB\xBF; a panel\n"
      "[Window Titles]\n"
      "Window02 = Radio stack ; shown by the COM/NAV button\n"
      "Window00=Main panel\n"
      "\n"
      "[Window02]\n"
      "IDENT = 0x0A\n"
      "size_mm = 400, 470\n"
      "file = panel.png\n"
      "gauge02 = Radios!RadioComNav2, 20, 295, 360, 159\n"
      "gauge01=Vantor2!Engine primer,10,-4\n"
      "gauge00=Radios!RadioAudio, 19, 20, 362\n"
      "[Window00]\n"
      "ident=0\n"
      "size_mm=1280,560\n"
      "file=panel.png\n"
      "visible=1\n");
  // Windows come back sorted by section number, not in file order, so windows[0] is Window00 even
  // though [Window02] is written first.
  PanelConfig config = LoadPanelConfig(path);
  ASSERT_EQ(config.windows.size(), 2u);

  const WindowConfig& main = config.windows[0];
  EXPECT_EQ(main.section, "Window00");
  EXPECT_EQ(main.title, "Main panel");
  EXPECT_TRUE(main.visible);
  EXPECT_EQ(main.line, 13);

  const WindowConfig& radios = config.windows[1];
  // Keys are matched without regard to case (IDENT), and ident accepts hex: 0x0A gives 10.
  EXPECT_EQ(radios.id, 10u);
  // The spaces around the value and the trailing "; ..." comment are dropped from the title.
  EXPECT_EQ(radios.title, "Radio stack");
  EXPECT_EQ(radios.width, 400);
  EXPECT_EQ(radios.height, 470);
  // [Window02] has no visible key, so it is hidden by default.
  EXPECT_FALSE(radios.visible);
  // The background file is resolved against the configuration file's folder.
  EXPECT_EQ(fs::path(radios.background), dir_ / "panel.png");
  ASSERT_EQ(radios.gauges.size(), 3u);
  // Drawn in gaugeNN order, whatever order the lines stand in.
  const GaugePlacement& audio = radios.gauges[0];
  EXPECT_EQ(audio.module, "Radios");
  EXPECT_EQ(audio.gauge, "RadioAudio");
  EXPECT_EQ(audio.x, 19);
  EXPECT_EQ(audio.width, 362);
  // An omitted width or height is stored as 0 and left for PlacedSize to fill in.
  EXPECT_EQ(audio.height, 0);
  // A gauge keeps the line of its gaugeNN entry (12) even though it comes first in drawing order.
  EXPECT_EQ(audio.line, 12);
  const GaugePlacement& primer = radios.gauges[1];
  EXPECT_EQ(primer.gauge, "Engine primer");
  EXPECT_EQ(primer.y, -4);
  EXPECT_EQ(primer.width, 0);
  EXPECT_EQ(primer.line, 11);
  EXPECT_EQ(radios.gauges[2].gauge, "RadioComNav2");
  EXPECT_EQ(radios.gauges[2].height, 159);

  // Window looks a window up by ident and returns a pointer into windows, or nullptr when no
  // window has that ident.
  EXPECT_EQ(config.Window(10), &radios);
  EXPECT_EQ(config.Window(20), nullptr);
  // ModulesUsed collects each module named by a gauge once, across all windows.
  EXPECT_EQ(ModulesUsed(config), (std::set<std::string>{"Radios", "Vantor2"}));
}

// A number is all its digits: no two of these lines share one, and windows
// and gauges come in the order of their whole numbers.
TEST_F(ConfigFiles, NumbersAreReadWithAllTheirDigits) {
  // Window7 and Window0000000007 are both number 7, so the title written as Window7 belongs to the
  // section written with leading zeros.
  const std::string path = Write(
      "[Window Titles]\nWindow00=Main\nWindow7=Seventh\n"
      "[Window0000000007]\nident=7\nsize_mm=10,10\nfile=panel.png\n"
      "[Window00]\nident=0\nsize_mm=640,480\nfile=panel.png\n"
      "gauge0123456789=Vantor2!Flap, 1, 1\ngauge012345678=Vantor2!Amps, 2, 2\ngauge2147483647=Vantor2!Wiskey, 3, 3\n");
  const PanelConfig config = LoadPanelConfig(path);
  ASSERT_EQ(config.windows.size(), 2u);
  EXPECT_EQ(config.windows[0].section, "Window00");
  EXPECT_EQ(config.windows[1].section, "Window0000000007");
  EXPECT_EQ(config.windows[1].title, "Seventh");
  std::vector<std::string> order;
  for (const GaugePlacement& g : config.windows[0].gauges) order.push_back(g.gauge);
  // Gauge numbers compare as whole values: 012345678 is 12,345,678 and 0123456789 is 123,456,789,
  // so Amps comes before Flap, and Wiskey at 2147483647, the largest number allowed, comes last.
  EXPECT_EQ(order, (std::vector<std::string>{"Amps", "Flap", "Wiskey"}));
}

// A module that cannot be loaded is the configuration's fault as much as
// the folder's: the error names the first line that asks for it.
TEST_F(ConfigFiles, AModuleThatCannotBeLoadedIsReportedAtTheLineThatNamesIt) {
  // A folder named like a module file, so the loader meets a directory where it expects a module.
  fs::create_directories(dir_ / "Folder.gau");
  const struct {
    std::string module, says;
  } cases[] = {
      {"Vantor9", "no such module file"},
      {"Folder", "is a directory, not a module file"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(kTitles + kWindow + "; gauges\ngauge01=" + c.module + "!Other, 2, 2\ngauge00=" +
                                   c.module + "!Any, 1, 1\n");
    try {
      // LoadPanelConfig succeeds here. The error comes from the Panel constructor, which looks for
      // each module as folder/Module.gau.
      Panel panel(LoadPanelConfig(path), dir_.string());
      ADD_FAILURE() << c.module << ": opened";
    } catch (const ConfigError& e) {
      // The text must start "path:8: module Name: folder/Name.gau". The cause that follows is
      // checked on its own below.
      EXPECT_EQ(std::string(e.what()).rfind(path + ":8: module " + c.module + ": " + (dir_ / (c.module + ".gau")).string(), 0), 0u)
          << e.what();
      EXPECT_NE(e.message().find(c.says), std::string::npos) << e.what();
    }
  }
}

TEST_F(ConfigFiles, PicturesNeedNotExistForTheProgramThatDrawsThem) {
  const std::string path = Write(kTitles + "[Window00]\nident=0\nsize_mm=640,480\nfile=later.png\n");
  // Without the option the load fails because later.png is absent. With BackgroundCheck::Skip it
  // succeeds and still gives the resolved path.
  EXPECT_THROW(LoadPanelConfig(path), ConfigError);
  EXPECT_EQ(fs::path(LoadPanelConfig(path, BackgroundCheck::Skip).windows[0].background), dir_ / "later.png");
}

TEST_F(ConfigFiles, GaugeLinesAreCheckedAgainstTheLoadedModules) {
  // The map below holds only a raw pointer, so vantor2 must outlive every ValidatePanelConfig call
  // that uses it.
  auto vantor2 = LoadedModule::Load(test::ModulePath("Vantor2"));
  const std::map<std::string, const LoadedModule*> modules = {{"Vantor2", vantor2.get()}};
  // Enginel differs from EngineL only in case and earns a suggestion. Altimeter earns none. An
  // unknown module is reported with the list of loaded ones.
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"gauge00=Vantor2!Enginel, 0, 0", "unknown gauge Vantor2!Enginel (did you mean Vantor2!EngineL?)"},
      {"gauge00=Vantor2!Altimeter, 0, 0", "unknown gauge Vantor2!Altimeter"},
      {"gauge00=Vantor9!EngineL, 0, 0", "unknown module Vantor9 in Vantor9!EngineL (loaded: Vantor2)"},
  };
  for (const auto& c : cases) {
    const std::string path = Write(kTitles + kWindow + "gauge01=Vantor2!Engine primer, 5, 5\n" + c.line + "\n");
    // Parsing needs no modules; only ValidatePanelConfig checks the names against them.
    PanelConfig config = LoadPanelConfig(path);
    try {
      ValidatePanelConfig(config, modules);
      ADD_FAILURE() << c.line << ": accepted";
    } catch (const ConfigError& e) {
      EXPECT_EQ(std::string(e.what()), path + ":8: " + c.message);
    }
  }
  const std::string good = Write(kTitles + kWindow + "gauge00=Vantor2!Engine primer, 5, 5\n");
  // The good gauge validates on its own, so each failure above comes from the changed line alone.
  EXPECT_NO_THROW(ValidatePanelConfig(LoadPanelConfig(good), modules));
}

TEST(PlacedSize, MissingSizesComeFromTheGauge) {
  const struct {
    int width, height;
    uint32_t default_width;
    PixelSize expected;
  } cases[] = {
      {300, 40, 250, {300, 40}},  // both given: as written
      {400, 0, 250, {400, 54}},   // height keeps the 800 x 109 picture's proportions
      {0, 0, 250, {250, 34}},     // neither: the default width
      {0, 20, 250, {250, 20}},
  };
  // Worked: width 400 with height 0 gives 400 × 109 / 800 = 54.5, cut to 54. With neither given,
  // the default 250 gives 250 × 109 / 800 ≈ 34.06, so 34. A height given alone (20) is kept while
  // the width still takes the default.
  for (const auto& c : cases) {
    GaugePlacement p;
    p.width = c.width;
    p.height = c.height;
    // The arguments after the placement are the default width and the base picture's width and
    // height.
    PixelSize size = PlacedSize(p, c.default_width, 800, 109);
    EXPECT_EQ(size.width, c.expected.width) << c.width << " x " << c.height;
    EXPECT_EQ(size.height, c.expected.height) << c.width << " x " << c.height;
  }
}

// ---------------------------------------------------------------------------
// The default panel

class DefaultPanel : public ::testing::Test {
 protected:
  // Runs once for the whole suite, so the configuration and the four modules are loaded a single
  // time and shared by every DefaultPanel test.
  static void SetUpTestSuite() {
    config_ = std::make_unique<PanelConfig>(LoadPanelConfig(std::string(VANTOR_DEFAULT_PANEL_DIR) + "/default.cfg"));
    for (const char* name : {"Radios", "Vantor2", "Vantor3", "Vantorhsi"}) {
      modules_[name] = LoadedModule::Load(test::ModulePath(name));
      // loaded_ holds pointers that modules_ owns, in the map form ValidatePanelConfig takes.
      loaded_[name] = modules_[name].get();
    }
  }
  static void TearDownTestSuite() {
    // loaded_ is cleared before modules_ frees the modules, so it never holds a dangling pointer.
    loaded_.clear();
    modules_.clear();
    config_.reset();
  }

  // Places of each gauge, by "Module!Gauge", as (window id, placement).
  static std::map<std::string, std::vector<std::pair<uint32_t, const GaugePlacement*>>> Places() {
    // The placement pointers point into config_'s windows, so they stay valid only while config_
    // is neither reset nor changed.
    std::map<std::string, std::vector<std::pair<uint32_t, const GaugePlacement*>>> places;
    for (const WindowConfig& w : config_->windows)
      for (const GaugePlacement& g : w.gauges) places[g.module + "!" + g.gauge].emplace_back(w.id, &g);
    return places;
  }

  // The base picture is the bitmap of the gauge's first element. The map lookups use at(), which
  // throws on an absent module or bitmap id.
  static const BitmapResource& BasePicture(const GaugePlacement& g) {
    LoadedModule& m = *modules_.at(g.module);
    return m.file().bitmaps.at(static_cast<uint32_t>(m.gauge(g.gauge)->elements[0]->bitmap_id));
  }

  static std::unique_ptr<PanelConfig> config_;
  static std::map<std::string, std::unique_ptr<LoadedModule>> modules_;
  static std::map<std::string, const LoadedModule*> loaded_;
};
std::unique_ptr<PanelConfig> DefaultPanel::config_;
std::map<std::string, std::unique_ptr<LoadedModule>> DefaultPanel::modules_;
std::map<std::string, const LoadedModule*> DefaultPanel::loaded_;

// The idents of the main panel and of the close-up window in the default panel.
constexpr uint32_t kMainPanel = 0, kCloseUp = 21;

TEST_F(DefaultPanel, LoadsAndNamesOnlyGaugesTheModulesHave) {
  // Checks every gauge line against the four loaded modules, and checks that the panel uses
  // exactly those four.
  EXPECT_NO_THROW(ValidatePanelConfig(*config_, loaded_));
  EXPECT_EQ(ModulesUsed(*config_), (std::set<std::string>{"Radios", "Vantor2", "Vantor3", "Vantorhsi"}));
}

// Every gauge has one place; the close-up repeats instruments of the main
// panel larger, and only its way back is its own.
TEST_F(DefaultPanel, PlacesEveryGaugeOnceOutsideTheCloseUp) {
  auto places = Places();
  int gauges = 0;
  for (const auto& [name, module] : loaded_) {
    for (const GaugeHeader* h : module->gauges()) {
      ++gauges;
      const std::string key = name + "!" + h->name;
      auto found = places.find(key);
      ASSERT_NE(found, places.end()) << key << " is on no window";
      // Counts the places outside the close-up. Each gauge needs exactly one, except ToggleClose,
      // which needs none because its only place is the close-up.
      const auto outside = std::count_if(found->second.begin(), found->second.end(),
                                         [](const auto& p) { return p.first != kCloseUp; });
      EXPECT_EQ(outside, key == "Vantor3!ToggleClose" ? 0 : 1) << key;
    }
  }
  // The total is taken over every gauge of the four modules, so adding or removing a gauge in a
  // module changes it.
  EXPECT_EQ(gauges, 37);
  const WindowConfig* closeup = config_->Window(kCloseUp);
  ASSERT_NE(closeup, nullptr);
  // Every close-up gauge except the way back must also have a place on the main panel.
  for (const GaugePlacement& g : closeup->gauges) {
    if (g.gauge == "ToggleClose") continue;
    const auto& where = places.at(g.module + "!" + g.gauge);
    EXPECT_TRUE(std::any_of(where.begin(), where.end(), [](const auto& p) { return p.first == kMainPanel; }))
        << g.gauge << " is in the close-up but not on the main panel";
  }
}

// Clicks every window button where the default panel has it and checks the
// windows it names: they exist, the buttons that open a window stand on the
// main panel, and the way back from the close-up stands on the close-up.
TEST_F(DefaultPanel, EveryWindowTheButtonsNameExists) {
  auto places = Places();
  const struct {
    const char* module;
    const char* gauge;
  } buttons[] = {{"Vantor2", "Toggle20"}, {"Vantor2", "Toggle10"},  {"Vantor2", "Toggle75"},  {"Vantor2", "Toggle125"},
                 {"Vantor2", "Toggle200"}, {"Vantor2", "Toggle30"}, {"Vantor3", "ToggleOpen"}, {"Vantor3", "ToggleClose"}};
  std::set<uint32_t> named;
  for (const auto& b : buttons) {
    // A fresh TestModule for each button, so its recorded window calls come from this click only.
    test::TestModule module(b.module);
    module.Click(b.gauge, 10, 10);
    ASSERT_FALSE(module.sink().window_calls.empty()) << b.gauge;
    const test::WindowCall& last = module.sink().window_calls.back();
    // Every call counts, not only the last: a button that closes one window and opens another
    // names both.
    for (const test::WindowCall& call : module.sink().window_calls) {
      named.insert(call.id);
      EXPECT_NE(config_->Window(call.id), nullptr) << b.gauge << " " << call.op << "s window " << call.id;
    }
    const auto& where = places.at(std::string(b.module) + "!" + b.gauge);
    ASSERT_EQ(where.size(), 1u) << b.gauge;
    // The button that opens a window stays reachable: it lies on the window
    // it closes, or on the main panel, which it leaves open.
    const uint32_t home = last.op == "open" ? module.sink().window_calls.front().id : kMainPanel;
    EXPECT_EQ(where[0].first, home) << b.gauge;
  }
  // Between them, the buttons must name exactly these eight idents.
  EXPECT_EQ(named, (std::set<uint32_t>{0, 10, 20, 21, 30, 75, 125, 200}));
  // Only the main panel starts visible; every other window waits for a button.
  for (const WindowConfig& w : config_->windows)
    EXPECT_EQ(w.visible, w.id == kMainPanel) << w.section << " (window " << w.id << ")";
}

TEST_F(DefaultPanel, EveryGaugeLiesInsideItsWindow) {
  for (const WindowConfig& w : config_->windows) {
    for (const GaugePlacement& g : w.gauges) {
      const BitmapResource& base = BasePicture(g);
      // The default width comes from the gauge header, so the size is the one the panel would
      // draw.
      const PixelSize size = PlacedSize(g, loaded_.at(g.module)->gauge(g.gauge)->default_width_mm, base.width, base.height);
      EXPECT_GE(g.x, 0) << w.section << " " << g.gauge;
      EXPECT_GE(g.y, 0) << w.section << " " << g.gauge;
      // The far edges are checked, so the whole placed rectangle must fit, not just its corner.
      EXPECT_LE(g.x + size.width, w.width) << w.section << " " << g.gauge;
      EXPECT_LE(g.y + size.height, w.height) << w.section << " " << g.gauge;
      // Scaled without distortion, within a pixel of the picture's shape.
      EXPECT_NEAR(double(size.height), double(size.width) * base.height / base.width, 1.0) << w.section << " " << g.gauge;
    }
  }
}

// A decoded picture stored as rows of three bytes per pixel.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  // The weights sum to 1, so black gives 0 and white gives 255. The index is widened to size_t
  // before multiplying so large pictures cannot overflow int.
  double Luminance(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * width + x) * 3];
    return 0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2];
  }
};

Picture ReadPicture(const std::string& path) {
  Picture p;
  int channels = 0;
  // Asks for 3 channels whatever the file holds, which fixes the layout Luminance relies on.
  stbi_uc* data = stbi_load(path.c_str(), &p.width, &p.height, &channels, 3);
  // On failure the picture stays 0 by 0 with no pixels, so a caller that compares sizes fails
  // instead of reading pixels.
  if (data == nullptr) return p;
  // The pixels are copied out before stbi_image_free releases the decoder's buffer.
  p.rgb.assign(data, data + static_cast<size_t>(p.width) * p.height * 3);
  stbi_image_free(data);
  return p;
}

TEST_F(DefaultPanel, BackgroundsAreDrawnAtTheirWindowsSize) {
  for (const WindowConfig& w : config_->windows) {
    Picture p = ReadPicture(w.background);
    EXPECT_EQ(p.width, w.width) << w.background;
    EXPECT_EQ(p.height, w.height) << w.background;
  }
}

// A gauge whose base picture is pure black draws only its moving parts: the
// background must carry what it lacks (a scale, lettering, a cut-out, the
// picture under a window button). Around such a gauge a good share of the
// panel is far from the plain panel sheet's tone.
TEST_F(DefaultPanel, ThePanelShowsWhatInvisibleGaugesLack) {
  const WindowConfig* main = config_->Window(kMainPanel);
  ASSERT_NE(main, nullptr);
  Picture panel = ReadPicture(main->background);
  ASSERT_EQ(panel.width, main->width);
  std::set<std::string> invisible;
  for (const GaugePlacement& g : main->gauges) {
    // A gauge counts as invisible when every pixel of its decoded base picture is 0.
    Image base = DecodeBitmap(BasePicture(g));
    if (std::any_of(base.pixels.begin(), base.pixels.end(), [](uint32_t px) { return px != 0; })) continue;
    invisible.insert(g.gauge);
    const BitmapResource& res = BasePicture(g);
    const PixelSize size = PlacedSize(g, 0, res.width, res.height);
    // Widens the checked area by 16 pixels on each side; the loop bounds clip it to the panel.
    const int margin = 16;
    int marked = 0, all = 0;
    for (int y = std::max(0, g.y - margin); y < std::min(panel.height, g.y + size.height + margin); ++y)
      for (int x = std::max(0, g.x - margin); x < std::min(panel.width, g.x + size.width + margin); ++x, ++all) {
        const double l = panel.Luminance(x, y);
        // A pixel is marked when it is dark (below 25) or bright (above 120). Worked: a 100 × 50
        // gauge well inside the panel gives 132 × 82 = 10824 pixels, so more than 541 must be
        // marked.
        marked += l < 25 || l > 120;
      }
    EXPECT_GT(marked, all / 20) << g.gauge << ": the panel under it is plain (" << marked << " of " << all << ")";
  }
  // The exact set, so a gauge whose base picture gains or loses pixels changes this list and fails
  // the test.
  EXPECT_EQ(invisible, (std::set<std::string>{"Wiskey", "Vor2rpm", "Man2", "Toggle10", "Toggle20", "Toggle30", "Toggle75",
                                              "Toggle125", "Toggle200", "Engine primer", "Carbheat", "Controls", "Flap",
                                              "trim", "TrimMove", "SWavionics", "swnavlight"}));
}

}  // namespace
}  // namespace vantor
