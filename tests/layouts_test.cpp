// Layouts per screen: the names they are saved under, what a layout may
// say, the file that keeps them across restarts, what the server does with
// a broken one, and who may save, read and delete them over HTTP.
#include <gtest/gtest.h>
#include <httplib.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "app/session.h"
#include "viewer/layouts.h"
#include "viewer/server.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;
using viewer::LayoutError;
using viewer::LayoutStore;

// A two-item layout used as the valid input throughout. Window 10 is shown whole, and gauge "hsi"
// of window 0 is shown alone at x 610 with zoom 2. It passes CheckLayout and, on the default
// panel, the server's own checks.
const json kRadiosAndHsi = {{"items",
                             {{{"window", 10}, {"x", 0}, {"y", 0}, {"zoom", 1.5}},
                              {{"window", 0}, {"gauge", "hsi"}, {"x", 610}, {"y", 0}, {"zoom", 2}}}}};

// Reads the whole file into a string; a file that cannot be opened yields an empty string.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Replaces the file's content; the temporary stream is flushed and closed at the end of the
// statement.
void Write(const fs::path& path, const std::string& text) { std::ofstream(path) << text; }

TEST(LayoutNames, AreShortWordsSafeInAnAddressAndAFile) {
  const struct {
    std::string name;
    bool valid;
  } kCases[] = {
      {"tablet", true},        {"Radio_Stack-2", true},   {std::string(32, 'a'), true},
      {"", false},             {std::string(33, 'a'), false}, {"two words", false},
      {"../state", false},     {"a/b", false},            {"tablet.json", false},
      {"caf\xc3\xa9", false},  {"%41", false},
  };
  // Going by the cases, a name has 1 to 32 characters (32 'a' pass, 33 fail) of letters, digits,
  // underscore or hyphen. Spaces, slashes, dots, percent signs and non-ASCII bytes are all
  // refused.
  for (const auto& c : kCases) EXPECT_EQ(viewer::ValidLayoutName(c.name), c.valid) << '"' << c.name << '"';
}

TEST(LayoutCheck, RefusesALayoutThatCannotBeShownNamingTheField) {
  const json item = {{"window", 10}, {"x", 0}, {"y", 0}, {"zoom", 1}};
  // with and without change one field of a valid item, so each case differs from an accepted
  // layout in exactly that field.
  auto with = [&](const char* field, const json& value) {
    json changed = item;
    changed[field] = value;
    return json{{"items", {changed}}};
  };
  auto without = [&](const char* field) {
    json changed = item;
    changed.erase(field);
    return json{{"items", {changed}}};
  };
  // The expected text shows the error path: quoted field names joined by dots, array indexes in
  // brackets, then a colon and the reason. A string x and a y of 1e6 both fail the 0 to 100000
  // rule, and zoom must lie in 0.05..16. A repeated window is reported at its second occurrence,
  // index 1.
  const struct {
    json layout;
    std::string says;
  } kCases[] = {
      {json::array(), "the layout: must be a JSON object"},
      {json::object(), "\"items\": missing"},
      {{{"items", json::array()}}, "\"items\": must be a list of 1 to 32"},
      {{{"items", {item}}, {"title", "x"}}, "\"title\": unknown field"},
      {{{"items", {1}}}, "\"items\"[0]: must be a JSON object"},
      {without("window"), "\"items\"[0].\"window\": missing"},
      {with("window", 1.5), "\"items\"[0].\"window\": must be a whole number"},
      {with("window", -1), "\"items\"[0].\"window\": must be a whole number"},
      {with("x", "10"), "\"items\"[0].\"x\": must be a number from 0 to 100000"},
      {with("y", 1e6), "\"items\"[0].\"y\": must be a number"},
      {with("zoom", 0), "\"items\"[0].\"zoom\": must be a number from 0.05 to 16"},
      {with("zoom", 17), "\"items\"[0].\"zoom\""},
      {with("gauge", ""), "\"items\"[0].\"gauge\": must be a gauge's name"},
      {with("gauge", 3), "\"items\"[0].\"gauge\""},
      {with("corner", 3), "\"items\"[0].\"corner\": unknown field"},
      {{{"items", {item, item}}}, "\"items\"[1].\"window\": that window shows twice"},
  };
  // CheckLayout must throw LayoutError for every case, with the fragment in its message.
  for (const auto& c : kCases) {
    try {
      viewer::CheckLayout(c.layout);
      ADD_FAILURE() << c.layout << " was taken";
    } catch (const LayoutError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.layout << " says: " << e.what();
    }
  }
  // The valid layout must pass after the refusals, showing the check keeps no state between calls.
  EXPECT_NO_THROW(viewer::CheckLayout(kRadiosAndHsi));
}

TEST(LayoutFile, LiesBesideTheStateFile) {
  // The extension of the state file is replaced by ".layouts.json", so "state.json" gives
  // "state.layouts.json". A name without an extension, like "cockpit", simply gets the suffix.
  EXPECT_EQ(viewer::LayoutsPathBeside("/home/p/.local/state/vantor-panel/state.json"),
            "/home/p/.local/state/vantor-panel/state.layouts.json");
  EXPECT_EQ(viewer::LayoutsPathBeside("cockpit"), "cockpit.layouts.json");
}

class LayoutFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name carries the process id and the test name, so parallel test processes and
    // different tests never share one. A leftover from an earlier run is removed first.
    dir_ = fs::temp_directory_path() / ("vantor-layouts-" + std::to_string(getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "state.layouts.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Sorted so comparisons do not depend on the order in which the directory lists its entries.
  std::vector<std::string> Files() const {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(dir_)) names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<std::string> notices_;
  // Collects each notice the store or server reports, so tests can count the notices and search
  // their text.
  std::function<void(const std::string&)> notice_ = [this](const std::string& text) { notices_.push_back(text); };
  fs::path dir_;
  std::string file_;
};

TEST_F(LayoutFolder, SavedLayoutsComeBackInANewStoreAndDeletedOnesStayGone) {
  {
    // The first store lives in an inner block and is destroyed before the second store opens the
    // file. The second store sees only what reached the disk.
    LayoutStore store(file_, notice_);
    EXPECT_TRUE(store.Names().empty());
    EXPECT_EQ(Files(), std::vector<std::string>{}) << "nothing is written before a layout is saved";
    store.Save("tablet", kRadiosAndHsi);
    store.Save("phone", {{"items", {{{"window", 20}, {"x", 0}, {"y", 0}, {"zoom", 0.9}}}}});
    // Remove reports whether the name was present: true the first time, false once it is gone.
    EXPECT_TRUE(store.Remove("phone"));
    EXPECT_FALSE(store.Remove("phone"));
  }
  LayoutStore again(file_, notice_);
  EXPECT_EQ(again.Names(), std::vector<std::string>{"tablet"});
  EXPECT_EQ(again.Find("tablet"), kRadiosAndHsi);
  EXPECT_FALSE(again.Find("phone").has_value());
  EXPECT_TRUE(notices_.empty()) << notices_.front();
  // Written in one replace: no temporary file is left beside it.
  EXPECT_EQ(Files(), std::vector<std::string>{"state.layouts.json"});
}

TEST_F(LayoutFolder, RefusesABadNameOrLayoutAndKeepsWhatWasSaved) {
  LayoutStore store(file_, notice_);
  store.Save("tablet", kRadiosAndHsi);
  // The file after one good save is kept, so the refused saves can be shown to change neither
  // memory nor disk.
  const std::string before = Read(file_);
  EXPECT_THROW(store.Save("my tablet", kRadiosAndHsi), LayoutError);
  EXPECT_THROW(store.Save("tablet", {{"items", json::array()}}), LayoutError);
  EXPECT_EQ(store.Find("tablet"), kRadiosAndHsi);
  EXPECT_EQ(Read(file_), before);
}

TEST_F(LayoutFolder, ABrokenFileIsNamedWithItsFieldAndLeftAloneUntilASave) {
  // good is the file's full shape: a format tag, version 1 and a map from layout name to layout.
  // Each broken variant differs from it in one place.
  const json good = {{"format", "vantor-panel layouts"}, {"version", 1}, {"layouts", {{"tablet", kRadiosAndHsi}}}};
  json bad_zoom = good;
  bad_zoom["layouts"]["tablet"]["items"][1]["zoom"] = "big";
  json bad_name = good;
  bad_name["layouts"]["my tablet"] = kRadiosAndHsi;
  json other_version = good;
  other_version["version"] = 2;
  const struct {
    std::string text;
    std::string says;
  } kCases[] = {
      {"{\"format\": ", "is not JSON"},
      {"[1, 2]", "\"format\": not a layouts file of vantor-panel"},
      {other_version.dump(), "\"version\": must be 1"},
      {bad_zoom.dump(), "\"layouts\".\"tablet\".\"items\"[1].\"zoom\": must be a number"},
      {bad_name.dump(), "\"layouts\".\"my tablet\": not a layout name"},
  };
  // Each case starts from a fresh folder and an empty notice list, because the save at its end
  // leaves a second file behind.
  for (const auto& c : kCases) {
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    notices_.clear();
    Write(file_, c.text);
    LayoutStore store(file_, notice_);
    ASSERT_EQ(notices_.size(), 1u) << c.text;
    // The one notice must begin with the file's path followed by ": ".
    EXPECT_EQ(notices_[0].rfind(file_ + ": ", 0), 0u) << notices_[0];
    EXPECT_NE(notices_[0].find(c.says), std::string::npos) << c.text << " told: " << notices_[0];
    // A broken file leaves the store empty, even when only one layout in it is bad.
    EXPECT_TRUE(store.Names().empty()) << c.text;
    EXPECT_EQ(Read(file_), c.text) << "the file is left as it was";
    // A save puts the broken file aside, never over it.
    store.Save("phone", {{"items", {{{"window", 20}, {"x", 0}, {"y", 0}, {"zoom", 1}}}}});
    const auto files = Files();
    ASSERT_EQ(files.size(), 2u) << c.text;
    EXPECT_EQ(files[0], "state.layouts.json");
    // Only the "bad-" prefix of the set-aside copy's name is checked, not the suffix after it.
    EXPECT_EQ(files[1].rfind("state.layouts.json.bad-", 0), 0u) << files[1];
    EXPECT_EQ(Read(dir_ / files[1]), c.text);
    // A fresh store then reads only the newly saved layout; the set-aside copy is not loaded.
    EXPECT_EQ(LayoutStore(file_, notice_).Names(), std::vector<std::string>{"phone"});
  }
}

TEST_F(LayoutFolder, ABrokenFileRemovedSinceTheStartIsNoHindranceToASave) {
  Write(file_, "not JSON");
  LayoutStore store(file_, notice_);
  // The broken file disappears after the store opened it. The save must not fail trying to move it
  // aside, and must leave only the new file.
  fs::remove(file_);
  store.Save("tablet", kRadiosAndHsi);
  EXPECT_EQ(Files(), std::vector<std::string>{"state.layouts.json"});
  EXPECT_EQ(LayoutStore(file_, notice_).Find("tablet"), kRadiosAndHsi);
}

TEST_F(LayoutFolder, WithoutAFileLayoutsLiveInMemoryOnly) {
  // With an empty path the store keeps layouts in memory only. It reads and writes nothing, and
  // reports nothing.
  LayoutStore store("", notice_);
  store.Save("tablet", kRadiosAndHsi);
  EXPECT_EQ(store.Find("tablet"), kRadiosAndHsi);
  EXPECT_TRUE(Files().empty());
  EXPECT_TRUE(notices_.empty());
}

// Builds the panel the server tests serve, from the modules under VANTOR_MODULE_DIR and the
// scenario "none".
std::unique_ptr<Panel> DefaultPanel() {
  SessionOptions options;
  options.modules = VANTOR_MODULE_DIR;
  options.scenario = "none";
  return OpenSession(options);
}

// A panel shared on the network: the control key saves and deletes, the
// watch key reads.
TEST(LayoutsOverHttp, ControlSavesWatchersReadAndMistakesAreNamed) {
  viewer::ServerOptions options;
  options.port = 0;
  // Here every request carries a token cookie. The tests that keep the default bind send none and
  // still succeed.
  options.bind = "0.0.0.0";
  options.notice = [](const std::string&) {};
  viewer::Server server(DefaultPanel(), options);
  // Port 0 lets the system pick a free port; Start returns the port chosen.
  const int port = server.Start();
  httplib::Client client("127.0.0.1", port);
  const auto links = server.SharedLinks();
  auto cookie = [port](const std::string& link) {
    // The token is everything after "token=" in the link (6 characters skipped), sent under a
    // cookie name that includes the port. A link ending "?token=abc" on port 8080 gives
    // "vantor_token_8080=abc".
    return httplib::Headers{{"Cookie", "vantor_token_" + std::to_string(port) + "=" + link.substr(link.find("token=") + 6)}};
  };
  const httplib::Headers control = cookie(links.control), watch = cookie(links.watch);
  auto post = [&](const httplib::Headers& who, const std::string& path, const std::string& body) {
    return client.Post(path, who, body, "application/json");
  };
  const std::string layout = kRadiosAndHsi.dump();

  auto saved = post(control, "/api/layouts/tablet", layout);
  ASSERT_TRUE(saved);
  EXPECT_EQ(saved->status, 200) << saved->body;
  auto listed = client.Get("/api/layouts", watch);
  ASSERT_TRUE(listed);
  EXPECT_EQ(json::parse(listed->body)["layouts"], json::array({"tablet"}));
  auto read = client.Get("/api/layouts/tablet", watch);
  ASSERT_TRUE(read);
  EXPECT_EQ(json::parse(read->body)["layout"], kRadiosAndHsi);

  json no_window = kRadiosAndHsi, no_gauge = kRadiosAndHsi;
  no_window["items"][0]["window"] = 99;
  no_gauge["items"][1]["gauge"] = "Vor3rpm";
  // The statuses: 403 for a watcher changing anything, and 400 for a malformed name or layout. 404
  // is for a window or gauge the panel lacks or an unsaved name, and 413 for a 20000-byte body.
  // "my%20tablet" reaches the name check with a space in it.
  const struct {
    const char* what;
    bool by_control;
    std::string method, path, body;
    int status;
    std::string says;
  } kRefused[] = {
      {"a watcher saving", false, "POST", "/api/layouts/phone", layout, 403, "may only watch"},
      {"a watcher deleting", false, "DELETE", "/api/layouts/tablet", "", 403, "may only watch"},
      {"a bad name", true, "POST", "/api/layouts/my%20tablet", layout, 400, "\"name\": a layout name is 1 to 32"},
      {"a window the panel lacks", true, "POST", "/api/layouts/phone", no_window.dump(), 404,
       "\"items\"[0].\"window\": the panel has no window 99"},
      {"a gauge the window lacks", true, "POST", "/api/layouts/phone", no_gauge.dump(), 404,
       "\"items\"[1].\"gauge\": window 0 has no gauge \"Vor3rpm\" (it has Wiskey, hsi, Vor2rpm"},
      {"a layout that is no layout", true, "POST", "/api/layouts/phone", R"({"items": [{"window": 10}]})", 400,
       "\"items\"[0].\"x\": missing"},
      {"a body past the limit", true, "POST", "/api/layouts/phone", std::string(20000, ' '), 413, "too large"},
      {"a layout never saved", false, "GET", "/api/layouts/phone", "", 404, "no layout is saved as \"phone\""},
  };
  for (const auto& r : kRefused) {
    const auto& who = r.by_control ? control : watch;
    httplib::Result answer = r.method == "POST"     ? post(who, r.path, r.body)
                             : r.method == "DELETE" ? client.Delete(r.path, who)
                                                    : client.Get(r.path, who);
    ASSERT_TRUE(answer) << r.what;
    EXPECT_EQ(answer->status, r.status) << r.what << ": " << answer->body;
    // Parsing with exceptions off yields a discarded value for a body that is not JSON. The next
    // assertion then fails with the body printed instead of aborting the test.
    const json error = json::parse(answer->body, nullptr, false);
    ASSERT_TRUE(error.is_object() && error.contains("error")) << r.what << ": " << answer->body;
    EXPECT_NE(error["error"].get<std::string>().find(r.says), std::string::npos) << r.what << ": " << answer->body;
  }
  // The control key's delete succeeds, after which the list is empty.
  auto deleted = client.Delete("/api/layouts/tablet", control);
  ASSERT_TRUE(deleted);
  EXPECT_EQ(deleted->status, 200);
  auto gone = client.Get("/api/layouts", control);
  ASSERT_TRUE(gone);
  EXPECT_EQ(json::parse(gone->body)["layouts"], json::array());
}

TEST_F(LayoutFolder, TheServerKeepsLayoutsBesideItsStateAcrossARestart) {
  viewer::ServerOptions options;
  options.port = 0;
  options.state_file = (dir_ / "state.json").string();
  options.notice = notice_;
  {
    // The first server is gone before the second starts on the same state file. The layout can
    // therefore only come back from the file beside state.json.
    viewer::Server server(DefaultPanel(), options);
    httplib::Client client("127.0.0.1", server.Start());
    auto saved = client.Post("/api/layouts/tablet", kRadiosAndHsi.dump(), "application/json");
    ASSERT_TRUE(saved);
    EXPECT_EQ(saved->status, 200) << saved->body;
  }
  viewer::Server server(DefaultPanel(), options);
  httplib::Client client("127.0.0.1", server.Start());
  auto read = client.Get("/api/layouts/tablet");
  ASSERT_TRUE(read);
  EXPECT_EQ(read->status, 200) << read->body;
  EXPECT_EQ(json::parse(read->body)["layout"], kRadiosAndHsi);
  EXPECT_TRUE(fs::exists(file_));
}

TEST_F(LayoutFolder, ABrokenLayoutsFileNeverStopsTheServer) {
  // The file is valid JSON with the right format and version, but one layout's items is a number.
  // The error therefore comes from checking the layout, not from parsing.
  Write(file_, R"({"format": "vantor-panel layouts", "version": 1, "layouts": {"tablet": {"items": 3}}})");
  viewer::ServerOptions options;
  options.port = 0;
  options.state_file = (dir_ / "state.json").string();
  options.notice = notice_;
  viewer::Server server(DefaultPanel(), options);
  httplib::Client client("127.0.0.1", server.Start());
  auto listed = client.Get("/api/layouts");
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->status, 200);
  EXPECT_EQ(json::parse(listed->body)["layouts"], json::array());
  // The server still starts and lists no layouts. Its one notice names the file and the path down
  // to the bad field.
  ASSERT_EQ(notices_.size(), 1u);
  EXPECT_NE(notices_[0].find(file_ + ": \"layouts\".\"tablet\".\"items\": must be a list"), std::string::npos) << notices_[0];
}

}  // namespace
}  // namespace vantor
