// The viewer's state file: what a restart keeps, and what it does with a
// file it cannot use.
#include <gtest/gtest.h>
#include <httplib.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <optional>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "app/session.h"
#include "support/serve_process.h"
#include "viewer/saved_state.h"
#include "viewer/server.h"

namespace vantor {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Every server in these tests shows this panel, opened from the module folder with the scenario
// option set to "none".
std::unique_ptr<Panel> DefaultPanel() {
  SessionOptions options;
  options.modules = VANTOR_MODULE_DIR;
  options.scenario = "none";
  return OpenSession(options);
}

// A missing file cannot be opened, so nothing is inserted and the result is empty. The wait loop
// in SurvivesAKillAfterAChange relies on that while the file does not yet exist.
std::string Read(const fs::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// A fresh folder per test, removed afterwards.
class StateFolder : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the process id and the test's name, so separate runs and separate
    // tests do not share a folder. remove_all first clears a folder that an interrupted earlier
    // run may have left.
    dir_ = fs::temp_directory_path() /
           ("vantor-state-" + std::to_string(getpid()) + "-" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    file_ = (dir_ / "state.json").string();
  }
  void TearDown() override { fs::remove_all(dir_); }

  // Files of the folder other than the state file itself.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    // Only state.json itself is skipped. Leftover temporary files, lock files or moved-aside
    // copies all show up here.
    for (const auto& e : fs::directory_iterator(dir_))
      if (e.path().filename() != "state.json") names.push_back(e.path().filename().string());
    return names;
  }

  fs::path dir_;
  std::string file_;
};

// A server in this process that keeps its state in the test's file.
struct Running {
  explicit Running(const std::string& state_file) {
    // A port of 0 is passed to the server, and the port that Start returns is where the client
    // connects.
    viewer::ServerOptions options;
    options.port = 0;
    options.state_file = state_file;
    // The callback and AllNotices both lock the same mutex, so a notice the server sends while a
    // test is reading the list is neither lost nor read half-written.
    options.notice = [this](const std::string& text) {
      std::lock_guard lock(mutex);
      notices.push_back(text);
    };
    server = std::make_unique<viewer::Server>(DefaultPanel(), options);
    client = std::make_unique<httplib::Client>("127.0.0.1", server->Start());
  }
  json Post(const std::string& path, const json& body) {
    // Any answer other than 200 fails the test, but a value is still returned. Parsing with
    // exceptions turned off gives a discarded value for a body that is not JSON, and no answer at
    // all gives null.
    auto r = client->Post(path.c_str(), body.dump(), "application/json");
    EXPECT_TRUE(r && r->status == 200) << path << " " << body << ": " << (r ? r->body : "no answer");
    return r ? json::parse(r->body, nullptr, false) : json();
  }
  json State() {
    // Unlike Post, this parse throws on a body that is not JSON, which ends the test at once.
    auto r = client->Get("/api/state");
    EXPECT_TRUE(r && r->status == 200);
    return r ? json::parse(r->body) : json();
  }
  std::string AllNotices() {
    std::lock_guard lock(mutex);
    std::string all;
    for (const std::string& n : notices) all += n + "\n";
    return all;
  }

  // Members are destroyed in reverse order: client, then server, then notices and mutex. A notice
  // the server sends while shutting down therefore still finds the list and its lock alive.
  std::mutex mutex;
  std::vector<std::string> notices;
  std::unique_ptr<viewer::Server> server;
  std::unique_ptr<httplib::Client> client;
};

// What a person changes, and how /api/state shows it.
const json kChanges[] = {
    {{"path", "/api/variable"}, {"body", {{"variable", "COM1_ACTIVE_FREQUENCY"}, {"value", 0x2345}}}},
    {{"path", "/api/variable"}, {"body", {{"variable", "BATTERY_SWITCH"}, {"value", 1}}}},
    {{"path", "/api/window"}, {"body", {{"window", 10}, {"visible", true}}}},
    {{"path", "/api/lighting"}, {"body", {{"night", true}, {"panel_lights", true}}}},
    {{"path", "/api/failure"}, {"body", {{"key", 9}, {"failed", true}}}},
};

double Variable(const json& state, const std::string& name) {
  // In /api/state, variables are an array of objects with name and value. In the state file itself
  // they are an object keyed by name. A missing entry is a non-fatal failure that returns 0, so
  // the remaining checks still run.
  for (const json& v : state["variables"])
    if (v["name"] == name) return v["value"];
  ADD_FAILURE() << "no variable " << name;
  return 0;
}
bool WindowOpen(const json& state, uint32_t id) {
  for (const json& w : state["windows"])
    if (w["id"] == id) return w["visible"];
  ADD_FAILURE() << "no window " << id;
  return false;
}
bool Failed(const json& state, uint32_t key) {
  for (const json& f : state["failures"])
    if (f["key"] == key) return f["failed"];
  ADD_FAILURE() << "no failure key " << key;
  return false;
}

// Each check mirrors one entry of kChanges, plus the scenario's hand_changed flag. With changed
// false, every item must be at its fresh value: COM1 not 0x2345, window 10 closed, night and panel
// lights off, and failure 9 not failed.
void ExpectChanged(const json& state, bool changed) {
  EXPECT_EQ(Variable(state, "COM1_ACTIVE_FREQUENCY") == 0x2345, changed);
  EXPECT_EQ(Variable(state, "BATTERY_SWITCH") == 1, changed);
  EXPECT_EQ(WindowOpen(state, 10), changed);
  EXPECT_EQ(state["lighting"]["night"].get<bool>(), changed);
  EXPECT_EQ(state["lighting"]["panel_lights"].get<bool>(), changed);
  EXPECT_EQ(Failed(state, 9), changed);
  EXPECT_EQ(state["scenario"]["hand_changed"].get<bool>(), changed) << "a change by hand before the restart";
}

TEST_F(StateFolder, ARestartKeepsWhatThePersonChanged) {
  {
    Running first(file_);
    ExpectChanged(first.State(), false);
    for (const json& c : kChanges) first.Post(c["path"], c["body"]);
    // Stopping before reading the notices makes the list final; any saving or shutdown notice
    // would be in it by then.
    first.server->Stop();
    EXPECT_EQ(first.AllNotices(), "");
  }
  // The text after << is evaluated only when the check fails, so Others()[0] is read only when the
  // list is not empty.
  EXPECT_TRUE(Others().empty()) << "left behind: " << Others()[0];
  Running second(file_);
  ExpectChanged(second.State(), true);
  EXPECT_EQ(second.AllNotices(), "");
}

TEST_F(StateFolder, NoFileStartsAFreshPanelAndWritesNothingUntilAChange) {
  Running fresh(file_);
  ExpectChanged(fresh.State(), false);
  fresh.server->Stop();
  // A server that saw no change leaves no state file behind at all.
  EXPECT_FALSE(fs::exists(file_));
  EXPECT_EQ(fresh.AllNotices(), "");
}

// The state file a server writes after every change of kChanges.
json DonorState(const std::string& file) {
  // The reference file is the one a real server writes after all of kChanges. Each damaged case
  // below therefore starts from what the server itself produces.
  Running donor(file);
  for (const json& c : kChanges) donor.Post(c["path"], c["body"]);
  donor.server->Stop();
  return json::parse(Read(file));
}

// A file that cannot be used is moved aside with a message naming it and
// what is wrong, and the panel starts fresh: nothing of a file that fails
// half way is applied.
TEST_F(StateFolder, DamagedOrForeignFilesAreMovedAside) {
  const json good = DonorState(file_);
  // Copies the good state and replaces one value by JSON pointer. For example, with("/version", 2)
  // gives the same file with version 2, so each case departs from a usable file in exactly one
  // place.
  auto with = [&](const std::string& pointer, const json& value) {
    json j = good;
    j[json::json_pointer(pointer)] = value;
    return j.dump();
  };
  struct Case {
    std::string text;
    const char* says;
  };
  // Each case pairs the file's exact content with a phrase its notice must contain. 1e400 lies
  // beyond the range of a double, so that file is written out as text. The last case is 5 << 20 =
  // 5242880 spaces, above the 4194304-byte limit the message names.
  const Case cases[] = {
      {"{\"format\": \"vantor-panel state\", ", "is not JSON"},
      {"", "is not JSON"},
      {"\xff\xfe{}", "is not JSON"},
      {"[1, 2, 3]", "not a state file of vantor-panel"},
      {with("/format", "another program"), "not a state file of vantor-panel"},
      {with("/version", 2), "version 2"},
      {[&] {
         json j = good;
         j.erase("version");
         return j.dump();
       }(),
       "without a version"},
      {with("/version", "1"), "version \"1\""},
      {with("/panel", "/elsewhere/other.cfg"), "saved for panel \"/elsewhere/other.cfg\""},
      {with("/windows", "10"), "\"windows\" has the wrong type"},
      {with("/windows/0", -1), "\"windows\" must be from 0"},
      {with("/lighting/night", "yes"), "\"night\" has the wrong type"},
      {with("/failures/0", 1e30), "\"failures\" must be from 0"},
      {with("/scenario/speed", 1e-320), "\"speed\" must be from 0.1"},
      {with("/scenario/time", -5), "\"time\" must be from 0"},
      {with("/scenario/hand_changed", "yes"), "\"hand_changed\" has the wrong type"},
      {with("/variables/COM1_ACTIVE_FREQUENCY", "loud"), "\"COM1_ACTIVE_FREQUENCY\" must be a number"},
      {with("/variables/COM1_ACTIVE_FREQUENCY", nullptr), "\"COM1_ACTIVE_FREQUENCY\" must be a number"},
      {R"({"format": "vantor-panel state", "version": 1, "variables": {"COM1_ACTIVE_FREQUENCY": 1e400}})",
       "number overflow"},
      {std::string(5 << 20, ' '), "is larger than 4194304 bytes"},
  };
  for (const Case& c : cases) {
    // Each case starts from an empty folder, so the single other file found afterwards belongs to
    // this case.
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The binary stream writes the bytes unchanged, which the byte-for-byte comparison below
    // depends on.
    std::ofstream(file_, std::ios::binary) << c.text;
    Running started(file_);
    const std::string notices = started.AllNotices();
    // Failure messages quote only the first 60 characters, since one case is over five million
    // bytes long.
    const std::string shown = c.text.substr(0, 60);
    EXPECT_NE(notices.find(file_ + ": "), std::string::npos) << shown << " → " << notices;
    EXPECT_NE(notices.find(c.says), std::string::npos) << shown << " → " << notices;
    // The moved-aside name is the state file's path, then ".bad-", then a suffix the test does not
    // pin down.
    EXPECT_NE(notices.find("moved aside to " + file_ + ".bad-"), std::string::npos) << shown << " → " << notices;
    // None of the donor's changes may show, even for files that fail only in one field after valid
    // ones. The original path must be gone, and the one other file must hold the content exactly.
    ExpectChanged(started.State(), false);
    EXPECT_FALSE(fs::exists(file_)) << shown;
    const auto others = Others();
    ASSERT_EQ(others.size(), 1u) << shown;
    EXPECT_EQ(Read(dir_ / others[0]), c.text) << "kept as it was";
  }
}

// A file from a panel that has since lost a variable or window: the rest
// is restored, and what is left out is named.
TEST_F(StateFolder, EntriesThePanelLacksAreNamedAndLeftOut) {
  json state = DonorState(file_);
  // Unknown entries are added to an otherwise usable file of the donor's.
  state["variables"]["NO_SUCH_GAUGE_VALUE"] = 3;
  state["windows"].push_back(777);
  state["failures"].push_back(21);  // follows the avionics bus: not the person's to keep
  state["scenario"]["path"] = "/flights/gone.scn";
  std::ofstream(file_) << state.dump();
  Running started(file_);
  // Everything the panel does have is restored, so a few unknown entries do not cost the rest of
  // the file.
  ExpectChanged(started.State(), true);
  const std::string notices = started.AllNotices();
  for (const char* left_out :
       {"variable \"NO_SUCH_GAUGE_VALUE\"", "window 777", "failure key 21", "scenario \"/flights/gone.scn\""})
    EXPECT_NE(notices.find(left_out), std::string::npos) << left_out << " in " << notices;
  EXPECT_TRUE(fs::exists(file_)) << "a usable file stays where it is";
}

// A file the server cannot write is told once, and the panel goes on.
TEST_F(StateFolder, AStateFileThatCannotBeWrittenIsToldOnce) {
  // A regular file named "plain" stands where the state file's folder would have to be created, so
  // making that folder fails.
  std::ofstream(dir_ / "plain") << "a file, not a folder";
  const std::string inside = (dir_ / "plain" / "state.json").string();
  Running started(inside);
  started.Post("/api/lighting", {{"night", true}});
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));  // two chances to save
  started.Post("/api/lighting", {{"night", false}});
  started.server->Stop();
  const std::string notices = started.AllNotices();
  EXPECT_NE(notices.find("cannot make the folder " + (dir_ / "plain").string()), std::string::npos) << notices;
  // find and rfind return the same position only when "cannot" occurs exactly once, since the
  // check above has already required it to be present.
  EXPECT_EQ(notices.find("cannot"), notices.rfind("cannot")) << "told more than once: " << notices;
}

// A second server on the same state file would publish its own file over
// the first's: it is refused, and the first goes on.
TEST_F(StateFolder, OneServerAtATimeKeepsAStateFile) {
  // The first server holds the state file for its whole life. The change gives it something of its
  // own to keep.
  Running first(file_);
  first.Post("/api/lighting", {{"night", true}});
  viewer::ServerOptions options;
  options.port = 0;
  options.state_file = file_;
  // The refusal is expected from Start, which throws std::runtime_error; constructing the second
  // server is not expected to fail.
  viewer::Server second(DefaultPanel(), options);
  try {
    second.Start();
    ADD_FAILURE() << "a second server started on " << file_;
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("another vantor-panel keeps its state in " + file_), std::string::npos)
        << e.what();
  }
  EXPECT_TRUE(first.State()["lighting"]["night"].get<bool>());
  first.server->Stop();
  // reset destroys the first server, releasing its hold on the file. Only then can a third server
  // start on the same file and read back the night setting.
  first.server.reset();
  Running third(file_);
  EXPECT_TRUE(third.State()["lighting"]["night"].get<bool>()) << "the lock goes with the server that held it";
}

// The temporary file is made afresh under a name of its own: a link
// planted under the name a writer would use is never written through.
TEST_F(StateFolder, APlantedLinkIsNotWrittenThrough) {
  const fs::path target = dir_ / "someone-elses";
  // The target's content must still read "untouched" afterwards; the links planted below point to
  // it.
  std::ofstream(target) << "untouched";
  // Symbolic links are planted under the state file's name followed by ".new", ".tmp" and "~".
  for (const char* planted : {".new", ".tmp", "~"}) fs::create_symlink(target, file_ + planted);
  Running started(file_);
  started.Post("/api/lighting", {{"night", true}});
  started.server->Stop();
  EXPECT_EQ(Read(target), "untouched");
  // symlink_status does not follow links, so this requires state.json itself to be a regular file
  // rather than one of the planted links replaced in place.
  EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(file_)));
  EXPECT_NE(Read(file_).find("\"night\": true"), std::string::npos) << Read(file_);
  // No name containing ".new-" may remain in the folder once the server has stopped.
  for (const auto& e : fs::directory_iterator(dir_))
    EXPECT_EQ(e.path().filename().string().find(".new-"), std::string::npos) << "left behind: " << e.path();
}

// A state path that is no file at all is the command's mistake: the server
// says so and stops at once, never waits on a FIFO or reads a device.
TEST_F(StateFolder, APathThatIsNoFileStopsTheStartWithAReason) {
  // Each case turns the state path into something other than a regular file. The program is then
  // started as a separate process with --state pointing at it.
  const struct {
    const char* what;
    void (*make)(const std::string& path);
    const char* says;
  } cases[] = {
      {"a folder", [](const std::string& path) { fs::create_directory(path); }, "is a folder, not a file"},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, "is not a regular file"},
      {"a link to /dev/zero", [](const std::string& path) { fs::create_symlink("/dev/zero", path); },
       "is not a regular file"},
  };
  for (const auto& c : cases) {
    // remove_all clears whatever the previous case made, whether a folder, a FIFO or a link.
    fs::remove_all(file_);
    c.make(file_);
    ServeProcess serve({"--state", file_});
    // The test expects port 0 from ServeProcess, which it reads as the process never having
    // served.
    EXPECT_EQ(serve.port(), 0) << c.what << ": it serves";
    // The five-second bound turns a start that hangs into a failed check instead of a stalled run.
    const std::optional<int> status = serve.Ended(std::chrono::seconds(5));
    ASSERT_TRUE(status.has_value()) << c.what << ": still running";
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << c.what;
    const std::string errors = serve.Errors();
    EXPECT_NE(errors.find(file_ + " " + c.says), std::string::npos) << c.what << ": " << errors;
    // The path is left in place, unlike a damaged file, which is moved aside.
    EXPECT_TRUE(fs::exists(fs::symlink_status(file_))) << c.what << ": moved away";
  }
}

// The expected paths follow the XDG base directory rule. XDG_STATE_HOME is used only when it is
// set, non-empty and absolute. Otherwise the path falls back to HOME/.local/state, and with an
// empty HOME the result is empty.
TEST(StateFilePath, FollowsTheStateHomeOfTheUser) {
  struct Case {
    const char* state_home;  // nullptr: unset
    const char* home;
    std::string expected;
  };
  const Case cases[] = {
      {"/var/lib/someone", "/home/someone", "/var/lib/someone/vantor-panel/state.json"},
      {nullptr, "/home/someone", "/home/someone/.local/state/vantor-panel/state.json"},
      {"relative/dir", "/home/someone", "/home/someone/.local/state/vantor-panel/state.json"},
      {"", "/home/someone", "/home/someone/.local/state/vantor-panel/state.json"},
      {nullptr, "", ""},
  };
  const char* saved_state_home = std::getenv("XDG_STATE_HOME");
  const char* saved_home = std::getenv("HOME");
  // The values are copied into strings, since later setenv calls may invalidate the pointers
  // getenv returned.
  const std::string old_state_home = saved_state_home ? saved_state_home : "", old_home = saved_home ? saved_home : "";
  for (const Case& c : cases) {
    if (c.state_home) setenv("XDG_STATE_HOME", c.state_home, 1);
    else unsetenv("XDG_STATE_HOME");
    setenv("HOME", c.home, 1);
    EXPECT_EQ(viewer::DefaultStatePath(), c.expected) << (c.state_home ? c.state_home : "(unset)") << " " << c.home;
  }
  // Each variable is set back, or unset again if it was unset before, so later tests see the
  // environment they started with.
  if (saved_state_home) setenv("XDG_STATE_HOME", old_state_home.c_str(), 1);
  else unsetenv("XDG_STATE_HOME");
  if (saved_home) setenv("HOME", old_home.c_str(), 1);
  else unsetenv("HOME");
}

// StateOf and Change take only a port, because the servers in SurvivesAKillAfterAChange run as
// separate processes. Each call opens its own client.
json StateOf(int port) {
  httplib::Client client("127.0.0.1", port);
  auto r = client.Get("/api/state");
  EXPECT_TRUE(r && r->status == 200);
  return r ? json::parse(r->body) : json();
}

void Change(int port, const json& change) {
  httplib::Client client("127.0.0.1", port);
  // The argument has the shape of a kChanges entry: its body is posted to its path.
  const std::string body = change["body"].dump(), path = change["path"];
  auto r = client.Post(path.c_str(), body, "application/json");
  EXPECT_TRUE(r && r->status == 200) << body;
}

// Killed without warning a moment after a change, the server has it on
// the disk: the next one starts with it. Stopped by SIGTERM right after a
// change, it writes that change on its way out.
TEST_F(StateFolder, SurvivesAKillAfterAChange) {
  {
    ServeProcess first({"--state", file_});
    ASSERT_GT(first.port(), 0);
    for (const json& c : kChanges) Change(first.port(), c);
    // Saved within about a second; the test gives it ten.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    // The loop waits until the saved file shows the lighting change. Until the file exists, Read
    // returns an empty string and the loop keeps going, up to the deadline.
    while (Read(file_).find("\"night\": true") == std::string::npos && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // SIGKILL gives the server no chance to write on its way out. Whatever the second server
    // restores must already have been on disk before the kill.
    const int status = first.End(SIGKILL);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
  }
  {
    ServeProcess second({"--state", file_});
    ASSERT_GT(second.port(), 0);
    ExpectChanged(StateOf(second.port()), true);
    Change(second.port(), {{"path", "/api/window"}, {"body", {{"window", 10}, {"visible", false}}}});
    // The window change is made just before SIGTERM, and a clean exit with status 0 is required.
    const int status = second.End(SIGTERM);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
  }
  ServeProcess third({"--state", file_});
  ASSERT_GT(third.port(), 0);
  // The third server must show window 10 closed, a change saved only on the SIGTERM exit. It must
  // also still show the frequency saved before the kill.
  EXPECT_FALSE(WindowOpen(StateOf(third.port()), 10)) << "the change just before SIGTERM";
  EXPECT_EQ(Variable(StateOf(third.port()), "COM1_ACTIVE_FREQUENCY"), 0x2345);
}

}  // namespace
}  // namespace vantor
