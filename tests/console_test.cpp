// The console: one JSON command per line in, one answer per line out.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/console.h"
#include "support/test_host.h"
#include "vocabulary.h"

namespace vantor::test {
namespace {

using nlohmann::json;

// Each command goes on its own line and extra_lines are appended raw, for input that is not a JSON
// object. Each output line is parsed, so an answer that is not valid JSON throws and fails the
// test.
std::vector<json> RunCommands(const std::vector<json>& commands, const std::string& extra_lines = "") {
  std::stringstream in, out;
  for (const json& c : commands) in << c.dump() << "\n";
  in << extra_lines;
  // The console must return 0 at the end of input, even after commands that failed.
  EXPECT_EQ(RunConsole(in, out), 0);
  std::vector<json> answers;
  std::string line;
  while (std::getline(out, line)) answers.push_back(json::parse(line));
  return answers;
}

TEST(Console, LoadSetUpdateAndClickARadio) {
  const auto a = RunCommands({
      {{"load", ModulePath("Radios")}},
      {{"set", {{"var", 0x17}, {"value", 0x2280}}}},  // the catalogue reads COM 1 as u32
      {{"update", "RadioComNav1"}},
      {{"click", {{"gauge", "RadioComNav1"}, {"x", 100}, {"y", 120}}}},
      {{"update", "RadioComNav1"}},
      {{"click", {{"gauge", "RadioComNav1"}, {"x", 84}, {"y", 120}}}},
  });
  ASSERT_EQ(a.size(), 6u);
  EXPECT_EQ(a[0]["ok"], true);
  // The load answer lists the module's gauge names: seven for Radios, with RadioComNav1 first.
  EXPECT_EQ(a[0]["gauges"].size(), 7u);
  EXPECT_EQ(a[0]["gauges"][0], "RadioComNav1");
  EXPECT_EQ(a[1], json({{"ok", true}}));
  // elements[1] of the update answer, which the answer places at path [0].
  const json& com = a[2]["elements"][1];
  EXPECT_EQ(com["path"], json({0}));
  EXPECT_EQ(com["kind"], "string");
  EXPECT_EQ(com["text"], "122.80");
  EXPECT_EQ(com["value"], 0x2280);
  EXPECT_EQ(com["draw_flags"], drawflags::kLitDisplay);
  EXPECT_EQ(com["hidden"], false);
  // The click hits an event zone. The answer carries the cursor, the help id and each key event
  // fired, with its argument.
  EXPECT_EQ(a[3]["hit"], "event");
  EXPECT_EQ(a[3]["cursor"], 1);
  EXPECT_EQ(a[3]["help_id"], 42768);
  EXPECT_EQ(a[3]["key_events"], json({{keyevent::kCom1MhzUp, 0}}));
  // The next update shows that the click changed the displayed frequency.
  EXPECT_EQ(a[4]["elements"][1]["text"], "123.80") << "the key event reached the avionics model";
  EXPECT_EQ(a[5]["hit"], "none") << "the gap between the two MHz zones";
  EXPECT_EQ(a[5]["key_events"], json::array());
}

TEST(Console, HandlersWindowsAndServiceCalls) {
  const auto a = RunCommands({
      {{"load", ModulePath("Vantor3")}},
      {{"click", {{"gauge", "ToggleOpen"}, {"x", 10}, {"y", 10}}}},
      {{"gauge_callback", {{"gauge", "Vor2rpm"}, {"service", gaugeservice::kUpdate}, {"arg", 0}}}},
      {{"routine", {{"gauge", "Man2"}, {"n", kRoutineSerial}, {"arg", 4294967295u}}}},
      {{"routine", {{"gauge", "Man2"}, {"n", kRoutineRemove}}}},
  });
  ASSERT_EQ(a.size(), 5u);
  EXPECT_EQ(a[1]["hit"], "handler");
  // Each window call reads [op, id, 1]: ToggleOpen closes window 0 and then opens 21.
  EXPECT_EQ(a[1]["windows"], json({{"close", 0, 1}, {"open", 21, 1}}));
  EXPECT_EQ(a[1]["result"], 1);
  EXPECT_EQ(a[2]["service_calls"], json::array());
  // Routine kRoutineSerial reaches list service kListSerial with the element given as [gauge,
  // path], and 4294967295 passes through unchanged.
  EXPECT_EQ(a[3]["service_calls"], json({{{"service", kListSerial}, {"element", {"Vor2rpm", json::array()}}, {"arg", 4294967295u}}}));
  EXPECT_EQ(a[4]["service_calls"][0]["service"], kListRemove) << "routine 7 goes to element-list service 8";
}

TEST(Console, ResetStartsModulesAfresh) {
  const json update = {{"update", "Vor2rpm"}};
  const auto a = RunCommands({
      {{"load", ModulePath("Vantor3")}},
      update,
      {{"click", {{"gauge", "Vor2rpm"}, {"x", 150}, {"y", 150}}}},  // the centre switches to the VOR display
      update,
      {{"reset", true}},
      update,
  });
  ASSERT_EQ(a.size(), 6u);
  // Collects each element's hidden flag in order, a simple fingerprint of what the gauge shows.
  auto hidden = [](const json& answer) {
    std::vector<bool> h;
    for (const json& e : answer["elements"]) h.push_back(e["hidden"]);
    return h;
  };
  EXPECT_NE(hidden(a[1]), hidden(a[3])) << "the click switched the display";
  EXPECT_EQ(a[4], json({{"ok", true}}));
  // After the reset the flags match those of the freshly loaded module, not the state after the
  // click.
  EXPECT_EQ(hidden(a[1]), hidden(a[5])) << "fresh module state after the reset";
}

TEST(Console, ErrorsAnswerAndTheConsoleGoesOn) {
  const auto a = RunCommands(
      {
          {{"update", "RadioComNav1"}},
          {{"fly", true}},
          {{"set", {{"var", 0x17}, {"value", 1}, {"form", "float"}}}},
          {{"set", {{"var", "COM1"}, {"value", 1}}}},
          {{"load", "/nowhere/Radios.gau"}},
          {{"load", ModulePath("Radios")}},
          {{"load", ModulePath("Radios")}},
          {{"routine", {{"gauge", "RadioAP"}, {"n", 9}}}},
      },
      "{not json\n\n");
  // Eight commands plus "{not json" and an empty line give nine answers, so the empty line gets
  // none.
  ASSERT_EQ(a.size(), 9u);
  // Each entry is a substring of that answer's error. nullptr marks the first load, which must
  // succeed; loading the same module again is refused.
  const char* expected[] = {"no loaded gauge is named \"RadioComNav1\"", "unknown command \"fly\"", "form must be",
                            "bad command", "no such module file", nullptr, "already loaded", "routine n must be 1 to 7",
                            "bad command"};
  for (size_t i = 0; i < a.size(); ++i) {
    if (expected[i] == nullptr) {
      EXPECT_EQ(a[i]["ok"], true);
      continue;
    }
    EXPECT_EQ(a[i]["ok"], false) << i;
    EXPECT_NE(std::string(a[i]["error"]).find(expected[i]), std::string::npos) << a[i].dump();
  }
}

// A number that does not fit the field is turned down by name, never
// wrapped or cast: -1 is no variable 0xFFFFFFFF, 1e30 no variable at all.
TEST(Console, RefusesNumbersOutOfRangeByName) {
  struct Case {
    json command;
    const char* says;
  };
  const json radio = "RadioComNav1";
  // 4294967296 is one past the largest 32-bit value. -1 and 1e30 are refused by name rather than
  // wrapped or cast.
  const Case cases[] = {
      {{{"set", {{"var", 1e30}, {"value", 1}}}}, "\"var\" must be from 0 to 4294967295"},
      {{{"set", {{"var", -1}, {"value", 1}}}}, "\"var\" must be from 0 to 4294967295, not -1"},
      {{{"set", {{"var", 4294967296}, {"value", 1}}}}, "\"var\" must be from 0"},
      {{{"set", {{"var", 23.5}, {"value", 1}}}}, "\"var\" must be a whole number"},
      {{{"set", {{"var", 23}}}}, "\"value\" is missing"},
      {{{"click", {{"gauge", radio}, {"x", 1e300}, {"y", 0}}}}, "\"x\" must be"},
      {{{"click", {{"gauge", radio}, {"x", 0}, {"y", -1e10}}}}, "\"y\" must be"},
      {{{"click", {{"gauge", radio}, {"x", 0}}}}, "\"y\" is missing"},
      {{{"gauge_callback", {{"gauge", radio}, {"service", -1}}}}, "\"service\" must be from 0"},
      {{{"gauge_callback", {{"gauge", radio}, {"service", 6}, {"arg", 1e20}}}}, "\"arg\" must be from 0"},
      {{{"routine", {{"gauge", radio}, {"n", 1e30}}}}, "\"n\" must be from"},
      {{{"routine", {{"gauge", radio}, {"n", 1}, {"arg", -5}}}}, "\"arg\" must be from 0"},
      {{{"update", 5}}, "\"update\" must be a string"},
  };
  // The module is loaded first so that errors come from the numbers, not from a missing gauge;
  // answers are therefore offset by one.
  std::vector<json> commands = {{{"load", ModulePath("Radios")}}};
  for (const Case& c : cases) commands.push_back(c.command);
  const auto a = RunCommands(commands);
  ASSERT_EQ(a.size(), commands.size());
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(a[i + 1]["ok"], false) << cases[i].command.dump();
    EXPECT_NE(a[i + 1].value("error", "").find(cases[i].says), std::string::npos)
        << cases[i].command.dump() << " → " << a[i + 1].dump();
  }
}

// The panel bench takes the panel's commands as the viewer does: points on
// an open window only, catalogued variables within their settable range,
// a power failure key refused in the same words, and a release that needs
// no point.
TEST(Console, PanelBenchCommandsFollowTheCommandLayer) {
  struct Case {
    json command;
    const char* says;  // nullptr: taken
  };
  const Case cases[] = {
      {{{"panel_click", {{"window", 0}, {"x", -1}, {"y", 1}}}}, "\"x\" must be from 0 to 1048576"},
      {{{"panel_click", {{"window", 0}, {"x", 1280}, {"y", 1}}}}, "the point lies outside window 0"},
      {{{"panel_click", {{"window", 10}, {"x", 1}, {"y", 1}}}}, "window 10 is closed"},
      {{{"panel_click", {{"window", 0}, {"action", "release"}}}}, nullptr},
      {{{"panel_click", {{"window", 0}, {"x", 1}, {"y", 1}, {"action", "punch"}}}},
       "\"action\" must be \"click\", \"repeat\", \"drag\" or \"release\", not \"punch\""},
      {{{"get", 99999}}, "unknown variable 99999: no catalogue name or number"},
      {{{"get", "0x17"}}, nullptr},
      {{{"set", {{"var", "COM1_ACTIVE_FREQUENCY"}, {"value", 1e300}}}}, "COM1_ACTIVE_FREQUENCY takes values from"},
      {{{"failure", {{"key", 21}, {"failed", true}}}},
       "failure key 21 follows the avionics bus, which the power switches work: turn the battery or the avionics "
       "master off instead"},
      {{{"window", {{"window", 10}, {"visible", true}}}}, nullptr},
      {{{"panel_click", {{"window", 10}, {"x", 1}, {"y", 1}}}}, nullptr},  // open now
      {{{"window", {{"window", 999}, {"visible", true}}}}, "999"},
      {{{"lighting", {{"panel_lights", true}}}}, nullptr},
      {{{"lighting", json::object()}}, "give \"night\", \"panel_lights\" or both"},
  };
  // {"panel": null} loads the panel without a path. Its answer is a[0], so case i is answered at
  // a[i + 1].
  std::vector<json> commands = {{{"panel", nullptr}}};
  for (const Case& c : cases) commands.push_back(c.command);
  const auto a = RunCommands(commands);
  ASSERT_EQ(a.size(), commands.size());
  ASSERT_EQ(a[0]["ok"], true) << a[0].dump();
  for (size_t i = 0; i < std::size(cases); ++i) {
    const json& answer = a[i + 1];
    // ok must be true exactly for the cases marked nullptr.
    EXPECT_EQ(answer["ok"], cases[i].says == nullptr) << cases[i].command.dump() << " → " << answer.dump();
    if (cases[i].says != nullptr)
      EXPECT_NE(answer.value("error", "").find(cases[i].says), std::string::npos)
          << cases[i].command.dump() << " → " << answer.dump();
  }
  // a[7] answers cases[6], get "0x17": a number written as text resolves to its catalogue name.
  EXPECT_EQ(a[7]["name"], "COM1_ACTIVE_FREQUENCY") << "a number written as text";
  EXPECT_EQ(a[7]["owner"], "person");
  // a[10] answers the window command in cases[9]; the click on window 10 after it is accepted
  // because the window is open.
  EXPECT_EQ(a[10]["visible"], true) << "window 10 opened";
  EXPECT_EQ(a[13]["panel_lights"], true);
  // a[13] answers cases[12], which gives only panel_lights, so night keeps its earlier value.
  EXPECT_EQ(a[13]["night"], false) << "night left as it was";
}

// A panel file that cannot be read leaves the loaded panel as it was, its
// values included; a FIFO or a device is refused before a byte is read.
TEST(Console, APanelThatCannotBeLoadedKeepsTheLoadedOne) {
  // The folder is named after the process id, so runs at the same time do not collide.
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("vantor-console-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  struct Case {
    std::string path;
    std::string says;
  };
  std::vector<Case> cases = {
      {dir.string(), "is a folder, not a file"},
      {(dir / "missing.cfg").string(), "does not exist"},
  };
#ifndef _WIN32
  const std::string fifo = (dir / "panel.cfg").string();
  // With no writer, opening this FIFO for reading would block, so the run would hang unless the
  // console refuses it by file type.
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
  cases.push_back({"/dev/zero", "/dev/zero: is not a regular file"});
  cases.push_back({fifo, fifo + ": is not a regular file"});
#endif
  // Loads the panel and sets a known value; after each refused load the value is read back.
  std::vector<json> commands = {{{"panel", nullptr}}, {{"set", {{"var", "COM1_ACTIVE_FREQUENCY"}, {"value", 0x2345}}}}};
  for (const auto& c : cases) {
    commands.push_back({{"panel", c.path}});
    commands.push_back({{"get", "COM1_ACTIVE_FREQUENCY"}});
  }
  const auto a = RunCommands(commands);
  // Removed before the asserts, so the folder is cleaned up even when one of them fails.
  std::filesystem::remove_all(dir);
  ASSERT_EQ(a.size(), commands.size());
  for (size_t i = 0; i < cases.size(); ++i) {
    // After the first two answers each case gives two: the refusal at 2 + 2i and the read at 3 +
    // 2i.
    const json& refused = a[2 + 2 * i];
    EXPECT_EQ(refused["ok"], false) << cases[i].path;
    EXPECT_NE(refused.value("error", "").find(cases[i].says), std::string::npos) << refused.dump();
    EXPECT_EQ(a[3 + 2 * i]["value"], 0x2345) << "after " << cases[i].path << ": " << a[3 + 2 * i].dump();
  }
}

// A line that is not UTF-8 is one bad command: the answer is valid JSON
// and the next line is read as usual.
TEST(Console, BytesThatAreNotUtf8AnswerAndTheConsoleGoesOn) {
  // Four lines: three carry bytes that are not UTF-8 (a whole line, a variable name, a load path),
  // then one valid set.
  std::stringstream in("\x85\n{\"set\": {\"var\": \"\xff\xfe\", \"value\": 1}}\n{\"load\": \"/nowhere/\xc3\"}\n" +
                       json({{"set", {{"var", 23}, {"value", 1}}}}).dump() + "\n"),
      out;
  EXPECT_EQ(RunConsole(in, out), 0);
  std::vector<json> answers;
  std::string line;
  while (std::getline(out, line)) answers.push_back(json::parse(line));  // throws on bytes that are not UTF-8
  ASSERT_EQ(answers.size(), 4u);
  // Each of the three bad lines is refused with a non-empty error.
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(answers[i]["ok"], false) << i;
    EXPECT_FALSE(answers[i].value("error", "").empty()) << i;
  }
  // The valid line after them is answered as usual.
  EXPECT_EQ(answers[3], json({{"ok", true}}));
}

}  // namespace
}  // namespace vantor::test
