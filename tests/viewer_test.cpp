// The viewer: the panel's hit map that the page uses for cursors and help
// texts, and the HTTP server in front of the panel.
#include <gtest/gtest.h>
#include <httplib.h>
#include <stb/stb_image.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <set>
#include <string>
#include <random>
#include <thread>

#include "app/session.h"
#include "model/catalogue.h"
#include "panel/panel.h"
#include "render/panel_drawing.h"
#include "viewer/access.h"
#include "viewer/events.h"
#include "viewer/gzip_stream.h"
#include "viewer/hit_map.h"
#include "viewer/picture.h"
#include "viewer/server.h"
#include "viewer/state.h"
#include "vocabulary.h"

namespace vantor {
namespace {

using viewer::HitArea;

std::unique_ptr<Panel> DefaultPanel() {
  SessionOptions options;
  options.modules = VANTOR_MODULE_DIR;
  options.scenario = "none";
  return OpenSession(options);
}

const HitArea* AreaAt(const std::vector<HitArea>& areas, int x, int y) {
  const HitArea* found = nullptr;
  for (const HitArea& a : areas)
    if (x >= a.rect.x && y >= a.rect.y && x < a.rect.x + a.rect.width && y < a.rect.y + a.rect.height) {
      EXPECT_EQ(found, nullptr) << "two areas at " << x << "," << y;
      found = &a;
    }
  return found;
}

// The page trusts the hit map instead of asking at every move, so it must
// say what Pointer says at every point, and nothing where Pointer finds
// nothing.
void ExpectAgreesWithPointer(const Panel& panel, const PanelWindow& w, int stride) {
  const std::vector<HitArea> areas = viewer::HitMap(panel, w.config->id);
  ASSERT_FALSE(areas.empty()) << w.config->title;
  for (int y = 0; y < w.config->height; y += stride)
    for (int x = 0; x < w.config->width; x += stride) {
      const PointerInfo p = panel.Pointer(w.config->id, x, y);
      const HitArea* a = AreaAt(areas, x, y);
      if (p.gauge.empty()) {
        EXPECT_EQ(a, nullptr) << w.config->title << " at " << x << "," << y;
        continue;
      }
      ASSERT_NE(a, nullptr) << w.config->title << " at " << x << "," << y;
      EXPECT_EQ(w.gauges[a->gauge].placement->gauge, p.gauge) << x << "," << y;
      EXPECT_EQ(a->cursor, p.cursor) << x << "," << y;
      EXPECT_EQ(a->help_id, p.help_id) << x << "," << y;
    }
}

TEST(HitMap, AgreesWithPointerAtEveryPointOfTheRadioStack) {
  auto panel = DefaultPanel();
  ExpectAgreesWithPointer(*panel, *panel->Window(10), 1);
}

TEST(HitMap, AgreesWithPointerAcrossEveryWindow) {
  auto panel = DefaultPanel();
  for (const PanelWindow& w : panel->windows()) ExpectAgreesWithPointer(*panel, w, 3);
}

// Area edges are where a hit changes: probe one pixel on each side of every
// edge, where an off-by-one in the scaling would show.
TEST(HitMap, EdgesFallWherePointerChanges) {
  auto panel = DefaultPanel();
  for (const PanelWindow& w : panel->windows()) {
    const auto areas = viewer::HitMap(*panel, w.config->id);
    for (const HitArea& a : areas) {
      const int x0 = a.rect.x, y0 = a.rect.y, x1 = a.rect.x + a.rect.width - 1, y1 = a.rect.y + a.rect.height - 1;
      for (auto [x, y] : {std::pair{x0, y0}, {x1, y1}, {x0, y1}, {x1, y0}}) {
        const PointerInfo p = panel->Pointer(w.config->id, x, y);
        EXPECT_EQ(p.cursor, a.cursor) << w.config->title << " " << x << "," << y;
        EXPECT_EQ(p.help_id, a.help_id) << w.config->title << " " << x << "," << y;
      }
      for (auto [x, y] : {std::pair{x0 - 1, y0}, {x1 + 1, y0}, {x0, y0 - 1}, {x0, y1 + 1}}) {
        const HitArea* beside = AreaAt(areas, x, y);
        const PointerInfo p = panel->Pointer(w.config->id, x, y);
        EXPECT_EQ(p.cursor, beside ? beside->cursor : -1) << w.config->title << " " << x << "," << y;
        EXPECT_EQ(p.help_id, beside ? beside->help_id : 0u) << w.config->title << " " << x << "," << y;
      }
    }
  }
}

TEST(HitMap, NamesTheChildAClickReaches) {
  auto panel = DefaultPanel();
  const auto areas = viewer::HitMap(*panel, 0);
  // The three levers share cursor and help text; only the child tells them
  // apart, and a drag must stay on the lever it started on.
  std::set<int> lever_children;
  for (const HitArea& a : areas) {
    const PlacedGauge& g = panel->Window(0)->gauges[a.gauge];
    if (g.placement->gauge != "Controls" || a.child < 0) continue;
    lever_children.insert(a.child);
    EXPECT_EQ(a.mouse_flags, 0x20800000u);
    EXPECT_EQ(a.cursor, 5);
    EXPECT_EQ(a.help_id, 43808u);
    const PlacedArea& child = g.mouse->children()[a.child];
    EXPECT_EQ(a.mouse_flags, child.rect->mouse_flags);
    // A click in the area reaches that lever's handler and no other.
    const ClickReport r = panel->Click(0, a.rect.x, a.rect.y, mouseflags::kLeftSingle);
    ASSERT_EQ(r.key_events.size(), 1u);
    const uint32_t lever_event[] = {keyevent::kThrottleLeverSet, keyevent::kPropellerLeverSet, keyevent::kMixtureLeverSet};
    EXPECT_EQ(r.key_events[0].first, lever_event[a.child]);
  }
  EXPECT_EQ(lever_children, (std::set<int>{0, 1, 2}));
}

// The page says which window a window button opens or closes; the host
// finds out by trying the button's handler once when the panel is made.
TEST(HitMap, WindowButtonsSayWhichWindowsTheyOpenOrClose) {
  auto panel = DefaultPanel();
  struct Case {
    const char* gauge;
    std::vector<std::pair<std::string, uint32_t>> windows;  // (op, window)
  };
  const Case cases[] = {
      {"Toggle10", {{"toggle", 10}}},
      {"Toggle30", {{"toggle", 30}}},
      {"ToggleOpen", {{"close", 0}, {"open", 21}}},
      {"Controls", {}},  // a lever reaches a handler too, and opens nothing
      {"RadioComNav1", {}},
  };
  // (gauge, what a click asks for) of every click area of the main panel and the radio stack
  std::vector<std::pair<std::string, std::vector<std::pair<std::string, uint32_t>>>> found;
  for (const uint32_t window : {0u, 10u})
    for (const HitArea& a : viewer::HitMap(*panel, window)) {
      if (a.child < 0) continue;
      std::vector<std::pair<std::string, uint32_t>> asked;
      for (const WindowChange& change : a.windows) asked.emplace_back(change.op, change.id);
      found.emplace_back(panel->Window(window)->gauges[a.gauge].placement->gauge, asked);
    }
  for (const Case& c : cases) {
    bool seen = false;
    for (const auto& [gauge, asked] : found) {
      if (gauge != c.gauge) continue;
      seen = true;
      EXPECT_EQ(asked, c.windows) << c.gauge;
    }
    EXPECT_TRUE(seen) << c.gauge;
  }
  // Trying the buttons opened and closed nothing.
  for (const PanelWindow& w : panel->windows()) EXPECT_EQ(w.visible, w.config->visible) << w.config->title;
}

// Trying a handler must leave the module as it was: the centre of the
// combined VOR/tachometer and of the manifold gauge swaps or hides what
// they show. Modules loaded twice are the same code and memory, so a
// second panel's trial would show in the first one's picture.
TEST(HitMap, TryingTheButtonsLeavesTheModulesAsTheyWere) {
  auto first = DefaultPanel();
  PanelDrawing drawing(*first);
  auto picture = [&] {
    first->Update();
    drawing.Render(0, true);
    const SurfacePtr picture = drawing.Canvas(0).Picture();
    cairo_surface_t* s = picture.get();
    const auto* data = cairo_image_surface_get_data(s);
    return std::vector<uint8_t>(data, data + cairo_image_surface_get_stride(s) * cairo_image_surface_get_height(s));
  };
  const std::vector<uint8_t> before = picture();
  auto second = DefaultPanel();
  EXPECT_TRUE(picture() == before) << "the main panel changed when another panel was made";
}

TEST(HitMap, UnknownWindowHasNone) {
  auto panel = DefaultPanel();
  EXPECT_TRUE(viewer::HitMap(*panel, 12345).empty());
}

// --- pictures and events ------------------------------------------------

TEST(ViewerPicture, Base64MatchesTheStandardVectors) {
  using namespace std::string_view_literals;
  const std::pair<std::string_view, std::string_view> cases[] = {
      {""sv, ""sv},         {"f"sv, "Zg=="sv},         {"fo"sv, "Zm8="sv},         {"foo"sv, "Zm9v"sv},
      {"foob"sv, "Zm9vYg=="sv}, {"fooba"sv, "Zm9vYmE="sv}, {"foobar"sv, "Zm9vYmFy"sv}, {"\xff\xfe\x00"sv, "//4A"sv},
  };
  for (auto [in, out] : cases) EXPECT_EQ(viewer::Base64(in), out) << in;
}

// Cairo keeps colours premultiplied; a patch must carry them whole, or
// half-transparent edges come out dark in the browser.
// The patch a window gives of that rectangle of its picture.
Patch PatchOf(cairo_surface_t* s, const Rect& r) {
  Patch patch{r, {}};
  CopyPixels(s, r, patch.pixels);
  return patch;
}

TEST(ViewerPicture, PatchIsTheRectangleWithStraightAlpha) {
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 8, 6);
  auto* px = reinterpret_cast<uint32_t*>(cairo_image_surface_get_data(s));
  const int stride = cairo_image_surface_get_stride(s) / 4;
  for (int y = 0; y < 6; ++y)
    for (int x = 0; x < 8; ++x) px[y * stride + x] = 0xFF000000u | (x * 30) << 16 | (y * 40) << 8;
  px[3 * stride + 4] = 0x80400000;  // red 0x40 premultiplied by half: 0x80 whole
  cairo_surface_mark_dirty(s);

  const std::string png = viewer::EncodePng(PatchOf(s, {2, 1, 4, 3}));
  int w = 0, h = 0, n = 0;
  unsigned char* rgba = stbi_load_from_memory(reinterpret_cast<const unsigned char*>(png.data()), int(png.size()), &w,
                                              &h, &n, 4);
  ASSERT_NE(rgba, nullptr);
  EXPECT_EQ(w, 4);
  EXPECT_EQ(h, 3);
  auto at = [&](int x, int y) { return rgba + 4 * (y * w + x); };
  EXPECT_EQ(at(0, 0)[0], 60);  // surface (2, 1)
  EXPECT_EQ(at(0, 0)[1], 40);
  EXPECT_EQ(at(0, 0)[3], 255);
  EXPECT_EQ(at(3, 2)[0], 150);  // surface (5, 3)
  EXPECT_EQ(at(3, 2)[1], 120);
  EXPECT_EQ(at(2, 2)[0], 0x80);  // surface (4, 3), half transparent
  EXPECT_EQ(at(2, 2)[3], 0x80);
  stbi_image_free(rgba);

  EXPECT_TRUE(viewer::EncodePng(Patch{{8, 0, 0, 4}, {}}).empty());  // an empty patch
  EXPECT_TRUE(viewer::EncodePng(Patch{{0, 0, 4, 3}, {}}).empty());  // pixels missing

  // The alpha channel goes only where a pixel lets something through.
  const struct {
    Rect rect;
    int channels;
  } kChannels[] = {
      {{0, 0, 4, 3}, 3},  // opaque panel
      {{4, 3, 1, 1}, 4},  // the half-transparent pixel alone
      {{2, 1, 4, 3}, 4},  // opaque around it
  };
  for (const auto& c : kChannels) {
    const std::string encoded = viewer::EncodePng(PatchOf(s, c.rect));
    ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(encoded.data()), int(encoded.size()), &w, &h, &n));
    EXPECT_EQ(n, c.channels) << c.rect.x << "," << c.rect.y << " " << c.rect.width << "x" << c.rect.height;
  }
  cairo_surface_destroy(s);
}

TEST(ViewerEvents, ListenerThatFallsBehindStartsOver) {
  viewer::EventHub hub(200);
  auto slow = hub.Add(), quick = hub.Add();
  const auto message = viewer::MakeEvent("frame", std::string(30, 'x'));
  for (int i = 0; i < 3; ++i) hub.Broadcast(message);
  EXPECT_EQ(quick->Take(std::chrono::milliseconds(0)).size(), 3u);
  hub.Broadcast(message);
  hub.Broadcast(message);  // the slow one would now hold more than 200 bytes
  EXPECT_TRUE(quick->Take(std::chrono::milliseconds(0)).size() == 2);
  const auto behind = hub.TakeBehind();
  ASSERT_EQ(behind.size(), 1u);
  EXPECT_EQ(behind[0], slow);
  // Its stale queue is gone; what it gets next is its fresh start.
  EXPECT_TRUE(slow->Take(std::chrono::milliseconds(0)).empty());
  hub.Send(*slow, message);
  EXPECT_EQ(slow->Take(std::chrono::milliseconds(0)).size(), 1u);
  EXPECT_TRUE(hub.TakeBehind().empty());
  hub.Close();
  EXPECT_TRUE(slow->closed());
  EXPECT_TRUE(hub.Add()->closed());
}

TEST(ViewerEvents, AViewIsAScaleInEighthsAndAListOfWindows) {
  using Opt = std::optional<std::string>;
  const struct {
    Opt scale, windows;
    int eighths;
    std::set<uint32_t> ids;
  } good[] = {
      {std::nullopt, std::nullopt, 8, {}}, {"1", std::nullopt, 8, {}},   {"2", std::nullopt, 16, {}},
      {"0.25", std::nullopt, 2, {}},      {"4", std::nullopt, 32, {}},   {"1.3", std::nullopt, 10, {}},
      {"1.06", std::nullopt, 8, {}},      {"0.3", std::nullopt, 2, {}},  {"2.75", "10,30", 22, {10, 30}},
      {std::nullopt, "0x1e", 8, {30}},    {std::nullopt, "0", 8, {0}},
  };
  for (const auto& c : good) {
    const viewer::View v = viewer::ParseView(c.scale, c.windows);
    EXPECT_EQ(v.eighths, c.eighths) << c.scale.value_or("-");
    EXPECT_EQ(v.windows, c.ids) << c.windows.value_or("-");
  }
  const struct {
    Opt scale, windows;
    std::string field;
  } bad[] = {
      {"0.2", std::nullopt, "scale"}, {"4.01", std::nullopt, "scale"}, {"-1", std::nullopt, "scale"},
      {"", std::nullopt, "scale"},    {"abc", std::nullopt, "scale"},  {"nan", std::nullopt, "scale"},
      {"inf", std::nullopt, "scale"}, {"1e400", std::nullopt, "scale"}, {"2x", std::nullopt, "scale"},
      {std::nullopt, "", "windows"},  {std::nullopt, "10,", "windows"}, {std::nullopt, ",10", "windows"},
      {std::nullopt, "ten", "windows"}, {std::nullopt, "10;30", "windows"}, {std::nullopt, "-1", "windows"},
  };
  for (const auto& c : bad) {
    try {
      viewer::ParseView(c.scale, c.windows);
      ADD_FAILURE() << c.scale.value_or("-") << " / " << c.windows.value_or("-") << " accepted";
    } catch (const std::invalid_argument& e) {
      EXPECT_NE(std::string(e.what()).find("\"" + c.field + "\""), std::string::npos) << e.what();
    }
  }
}

// --- the server ----------------------------------------------------------

using nlohmann::json;
using Clock = std::chrono::steady_clock;

// Reads an event stream on its own thread, as a browser would.
class StreamReader {
 public:
  StreamReader(int port, std::string path = "/api/events") : client_("127.0.0.1", port) {
    thread_ = std::thread([this, path] {
      client_.Get(path, [this](const char* data, size_t length) {
        std::lock_guard lock(mutex_);
        text_.append(data, length);
        changed_.notify_all();
        return !stop_;
      });
      std::lock_guard lock(mutex_);
      ended_ = true;
      changed_.notify_all();
    });
  }
  ~StreamReader() { Close(); }

  // Waits (at most 20 s) until the text read so far satisfies `done`.
  bool WaitFor(const std::function<bool(const std::string&)>& done) {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, Clock::now() + std::chrono::seconds(20), [&] { return ended_ || done(text_); }) &&
           done(text_);
  }
  std::string text() {
    std::lock_guard lock(mutex_);
    return text_;
  }
  // Waits (at most 20 s) for the server to end the stream.
  bool WaitForEnd() {
    std::unique_lock lock(mutex_);
    return changed_.wait_until(lock, Clock::now() + std::chrono::seconds(20), [&] { return ended_; });
  }
  // Leaves at the next piece of data, as a browser tab that closes.
  void Close() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }

 private:
  httplib::Client client_;
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable changed_;
  std::string text_;
  std::atomic<bool> stop_{false};
  bool ended_ = false;
};

std::string Decode64(const std::string& text) {
  static const std::string kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  uint32_t bits = 0;
  int count = 0;
  for (char c : text) {
    const size_t v = kAlphabet.find(c);
    if (v == std::string::npos) break;  // the padding
    bits = bits << 6 | uint32_t(v);
    if ((count += 6) >= 8) out += char((bits >> (count -= 8)) & 0xFF);
  }
  return out;
}

// Every "event: NAME" message's data, in order.
std::vector<json> Events(const std::string& text, const std::string& name) {
  std::vector<json> out;
  const std::string head = "event: " + name + "\ndata: ";
  for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
    const size_t start = at + head.size(), end = text.find("\n\n", start);
    if (end == std::string::npos) break;
    out.push_back(json::parse(text.substr(start, end - start)));
  }
  return out;
}

bool HasFullFrame(const std::string& text, uint32_t window) {
  for (const json& f : Events(text, "frame"))
    if (f["window"] == window && f["full"] == true) return true;
  return false;
}

bool HasLayout(const std::string& text, uint32_t window, bool visible) {
  for (const json& l : Events(text, "layout"))
    for (const json& w : l["windows"])
      if (w["id"] == window && w["visible"] == visible) return true;
  return false;
}

class ViewerServer : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer::ServerOptions options;
    options.port = 0;
    options.max_streams = 2;
    options.dpi = 120;
    server_ = std::make_unique<viewer::Server>(DefaultPanel(), options);
    port_ = server_->Start();
    ASSERT_GT(port_, 0);
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_url_encode(false);  // paths go out exactly as written
  }
  void TearDown() override { server_->Stop(); }

  httplib::Result Post(const std::string& path, const std::string& body,
                       const std::string& type = "application/json") {
    return client_->Post(path.c_str(), body, type.c_str());
  }
  json State() {
    auto r = client_->Get("/api/state");
    EXPECT_TRUE(r && r->status == 200);
    return json::parse(r->body);
  }
  double Value(const std::string& name) {
    const json state = State();
    for (const json& v : state["variables"])
      if (v["name"] == name) return v["value"].get<double>();
    ADD_FAILURE() << "no variable " << name;
    return 0;
  }

  std::unique_ptr<viewer::Server> server_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
};

TEST_F(ViewerServer, ThePanelLightsButtonAndTheWheelOnThePanelAreOneSwitch) {
  const struct {
    const char* how;
    const char* path;
    const char* body;
    bool lit;
  } steps[] = {
      {"the side panel's button", "/api/lighting", R"({"panel_lights": true})", true},
      {"the variable", "/api/variable", R"({"variable": "PANEL_LIGHTS", "value": 0})", false},
      {"the wheel on the switch panel", "/api/click", R"({"window": 0, "x": 296, "y": 463})", true},
      {"the side panel's button again", "/api/lighting", R"({"panel_lights": false})", false},
  };
  for (const auto& step : steps) {
    auto r = Post(step.path, step.body);
    ASSERT_TRUE(r && r->status == 200) << step.how;
    const json state = State();
    EXPECT_EQ(state["lighting"]["panel_lights"].get<bool>(), step.lit) << step.how;
    for (const json& v : state["variables"])
      if (v["name"] == "PANEL_LIGHTS") EXPECT_EQ(v["value"].get<double>(), step.lit ? 1 : 0) << step.how;
  }
}

TEST_F(ViewerServer, PrintsTheAddressItListensOn) {
  EXPECT_EQ(server_->Address(), "http://127.0.0.1:" + std::to_string(port_) + "/");
}

TEST_F(ViewerServer, APortInUseIsAnErrorNotAShare) {
  viewer::ServerOptions options;
  options.port = port_;
  viewer::Server second(DefaultPanel(), options);
  EXPECT_THROW(second.Start(), std::runtime_error);
}

TEST_F(ViewerServer, RefusesMalformedRequestsWithAReason) {
  struct Case {
    const char* path;
    std::string body;
    int status;
    const char* says;
    const char* type = "application/json";
  };
  const Case cases[] = {
      {"/api/variable", "{not json", 400, "not valid JSON"},
      {"/api/variable", "[1, 2]", 400, "JSON object"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": NaN})", 400, "not valid JSON"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": 1e400})", 400, ""},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": 1e300})", 400, "takes values from"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": -1e300})", 400, "takes values from"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": "122.8"})", 400, "must be a number"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY"})", 400, "\"value\" is missing"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": 1, "valeu": 2})", 400, "unknown field"},
      {"/api/variable", R"({"variable": "NO_SUCH_THING", "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": 99999, "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": "0x", "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": true, "value": 1})", 400, "name or a whole number"},
      {"/api/variable", R"({"variable": 23.5, "value": 1})", 400, "name or a whole number"},
      {"/api/variable", R"({"variable": "COM1_ACTIVE_FREQUENCY", "value": 1})", 415, "application/json", "text/plain"},
      {"/api/click", R"({"window": "0", "x": 1, "y": 1})", 400, "must be a number"},
      {"/api/click", R"({"window": 0, "x": 1.5, "y": 1})", 400, "whole number"},
      {"/api/click", R"({"window": 0, "x": -1, "y": 1})", 400, "from 0"},
      {"/api/click", R"({"window": 0, "x": 1280, "y": 1})", 400, "outside window 0"},
      {"/api/click", R"({"window": 0, "x": 1, "y": 1, "action": "punch"})", 400, "\"action\""},
      {"/api/click", R"({"window": 99, "x": 1, "y": 1})", 404, "no window 99"},
      {"/api/click", R"({"window": 0, "x": 1, "y": 1, "count": 2})", 400, "with \"repeat\" only"},
      {"/api/click", R"({"window": 0, "x": 1, "y": 1, "action": "repeat", "count": 0})", 400, "\"count\" must be from 1 to 20"},
      {"/api/click", R"({"window": 0, "x": 1, "y": 1, "action": "repeat", "count": 21})", 400, "\"count\" must be from 1 to 20"},
      {"/api/click", R"({"window": 0, "x": 1, "y": 1, "action": "repeat", "count": 2.5})", 400, "whole number"},
      {"/api/click", R"({"window": 10, "x": 1, "y": 1})", 409, "closed"},
      {"/api/failure", R"({"key": 7, "failed": true})", 400, "unknown failure key"},
      {"/api/failure", R"({"key": 21, "failed": true})", 400, "power switches"},
      {"/api/failure", R"({"key": 21, "failed": true})", 400, "follows the avionics bus"},
      {"/api/click", R"({"window": 0, "action": "release", "count": 2})", 400, "with \"repeat\" only"},
      {"/api/variable", R"({"variable": "0x99999", "value": 1})", 400, "no catalogue name or number"},
      {"/api/failure", R"({"key": 9, "failed": "yes"})", 400, "true or false"},
      {"/api/lighting", R"({})", 400, "night"},
      {"/api/lighting", R"({"night": 1})", 400, "true or false"},
      {"/api/scenario", R"({"action": "rewind"})", 400, "\"action\""},
      {"/api/scenario", R"({"action": "speed", "value": 0})", 400, "speed"},
      {"/api/scenario", R"({"action": "speed", "value": 1e-320})", 400, "speed must be from 0.1"},
      {"/api/scenario", R"({"action": "speed", "value": 0.09})", 400, "speed must be from 0.1"},
      {"/api/scenario", R"({"action": "speed", "value": 100.5})", 400, "to 100"},
      {"/api/variable", R"({"variable": "-1", "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": "+23", "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": "4294967319", "value": 1})", 400, "unknown variable"},
      {"/api/variable", R"({"variable": -4294967273, "value": 1})", 400, "\"variable\" must be from 0"},
      {"/api/variable", R"({"variable": 18446744073709551615, "value": 1})", 400, "\"variable\" must be from 0"},
      {"/api/failure", R"({"key": 4294967305, "failed": true})", 400, "\"key\" must be from 0 to 4294967295"},
      {"/api/failure", R"({"key": -4294967287, "failed": true})", 400, "\"key\" must be from 0"},
      {"/api/window", R"({"window": 4294967306, "visible": true})", 400, "\"window\" must be from 0"},
      {"/api/scenario", R"({"action": "seek", "value": "soon"})", 400, "must be a number"},
      {"/api/scenario", R"({"action": "play", "value": 2})", 400, "takes no"},
      {"/api/window", R"({"window": 12345, "visible": true})", 404, "no window"},
      {"/api/window", R"({"window": 10})", 400, "\"visible\" is missing"},
  };
  const double com1 = Value("COM1_ACTIVE_FREQUENCY");
  for (const Case& c : cases) {
    auto r = Post(c.path, c.body, c.type);
    ASSERT_TRUE(r) << c.body;
    EXPECT_EQ(r->status, c.status) << c.path << " " << c.body << ": " << r->body;
    EXPECT_EQ(r->get_header_value("Content-Type"), "application/json") << c.body;
    const json answer = json::parse(r->body, nullptr, false);
    ASSERT_TRUE(answer.is_object() && answer.contains("error")) << r->body;
    EXPECT_NE(answer["error"].get<std::string>().find(c.says), std::string::npos) << r->body;
  }
  // Nothing refused changed anything.
  EXPECT_EQ(Value("COM1_ACTIVE_FREQUENCY"), com1);
  const json state = State();
  for (const json& f : state["failures"]) EXPECT_FALSE(f["failed"].get<bool>()) << f;
}

TEST_F(ViewerServer, RefusesAnOversizedBodyAndKeepsAnswering) {
  auto r = Post("/api/variable", R"({"variable": "DME1_SPEED", "value": 1, "pad": ")" + std::string(64 * 1024, 'x') + "\"}");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 413);
  EXPECT_NE(json::parse(r->body)["error"].get<std::string>().find("too large"), std::string::npos);
  EXPECT_EQ(client_->Get("/api/state")->status, 200);
}

TEST_F(ViewerServer, ServesOnlyThePagesOwnFiles) {
  auto index = client_->Get("/");
  ASSERT_TRUE(index);
  EXPECT_EQ(index->status, 200);
  EXPECT_EQ(index->get_header_value("Content-Type"), "text/html; charset=utf-8");
  EXPECT_NE(index->body.find("<title>Vantor panel</title>"), std::string::npos);
  EXPECT_EQ(client_->Get("/app.js")->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  for (const char* path : {"/../../../../etc/passwd", "/%2e%2e/%2e%2e/%2e%2e/etc/passwd", "/..%2f..%2f..%2fetc%2fpasswd",
                           "/%2E%2E%2F%2E%2E%2FCMakeLists.txt", "/web/../README.md", "/app.js/../../CMakeLists.txt",
                           "/./index.html/..", "/%00index.html", "//etc/passwd", "/host/viewer/server.cpp"}) {
    auto r = client_->Get(path);
    ASSERT_TRUE(r) << path;
    EXPECT_GE(r->status, 400) << path;
    EXPECT_EQ(r->body.find("root:"), std::string::npos) << path;
    EXPECT_EQ(r->body.find("project("), std::string::npos) << path;
  }
}

// The page reads the mouse flags and cursors from the host rather than
// keeping its own copy of the numbers.
TEST_F(ViewerServer, ServesTheMouseFlagsAndCursorsTheModulesBuildWith) {
  auto r = client_->Get("/vocabulary.js");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 200);
  EXPECT_EQ(r->get_header_value("Content-Type"), "text/javascript; charset=utf-8");
  const std::pair<const char*, uint32_t> flags[] = {
      {"LEFT_SINGLE", mouseflags::kLeftSingle}, {"REPEAT", mouseflags::kRepeat}, {"DRAG", mouseflags::kDrag}};
  for (auto [name, value] : flags) {
    char entry[64];
    std::snprintf(entry, sizeof entry, "%s: 0x%08x", name, value);
    EXPECT_NE(r->body.find(entry), std::string::npos) << entry << " missing from\n" << r->body;
  }
  const std::pair<const char*, int32_t> shapes[] = {
      {"RAISE", cursors::kRaise}, {"LOWER", cursors::kLower}, {"PUSH", cursors::kPush}};
  for (auto [name, value] : shapes) {
    const std::string entry = std::string(name) + ": " + std::to_string(value);
    EXPECT_NE(r->body.find(entry), std::string::npos) << entry << " missing from\n" << r->body;
  }
}

TEST_F(ViewerServer, UnknownEndpointsAndMethodsAnswerInJson) {
  const std::pair<httplib::Result, int> cases[] = {
      {client_->Get("/api/nothing"), 404},
      {Post("/api/nothing", "{}"), 404},
      {client_->Get("/api/click"), 405},
      {client_->Get("/api/windows/77/hitmap"), 404},
      {client_->Get("/api/windows/99999999999/hitmap"), 404},
      {client_->Get("/api/windows/x/hitmap"), 404},
      // Paths whose bytes are not UTF-8: quoted in the answer all the same.
      {client_->Get("/%ff"), 404},
      {client_->Get("/%c3%28index.html"), 404},
      {Post("/api/%fe", "{}"), 404},
  };
  for (const auto& [r, status] : cases) {
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, status) << r->body;
    EXPECT_TRUE(json::parse(r->body, nullptr, false).contains("error")) << r->body;
  }
}

// The page's files come whole: a Range header with many parts, overlapping
// or not, does not turn a small file into a large answer.
TEST_F(ViewerServer, AnswersRangesWithTheWholeFile) {
  const auto whole = client_->Get("/app.js");
  ASSERT_TRUE(whole && whole->status == 200);
  std::string many = "bytes=0-";
  for (int i = 0; i < 2000; ++i) many += ",0-";
  for (const std::string& range : {many, std::string("bytes=0-9"), std::string("bytes=5-9,0-4")}) {
    const auto r = client_->Get("/app.js", {{"Range", range}});
    ASSERT_TRUE(r) << range.substr(0, 20);
    EXPECT_EQ(r->status, 200) << range.substr(0, 20);
    EXPECT_EQ(r->body, whole->body) << range.substr(0, 20) << ": " << r->body.size() << " bytes";
  }
}

// Clients that send their request a line at a time, several seconds apart,
// and as many event streams as are allowed: a plain request is still
// answered, because none of them holds a thread another connection needs.
TEST_F(ViewerServer, SlowClientsAndStreamsLeaveRoomForRequests) {
  constexpr int kSlowClients = 24;  // more than the threads a fixed pool of streams + 8 would have
  StreamReader a(port_), b(port_);
  ASSERT_TRUE(a.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  ASSERT_TRUE(b.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  std::vector<int> slow;
  for (int i = 0; i < kSlowClients; ++i) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port_);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
    const std::string start = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n";
    ASSERT_EQ(send(fd, start.data(), start.size(), MSG_NOSIGNAL), ssize_t(start.size()));
    slow.push_back(fd);
  }
  // A header line from each every 300 ms, for at most 12 s: each line well
  // inside the server's read timeout (the request deadline ends them after
  // 10 s, long after the patient request below).
  std::atomic<bool> done{false};
  std::thread dribble([&] {
    for (int round = 0; round < 40 && !done; ++round) {
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      const std::string line = "X-Slow: " + std::to_string(round) + "\r\n";
      for (int fd : slow) send(fd, line.data(), line.size(), MSG_NOSIGNAL);
    }
  });
  std::this_thread::sleep_for(std::chrono::milliseconds(500));  // the slow ones are in
  httplib::Client patient("127.0.0.1", port_);
  patient.set_read_timeout(std::chrono::seconds(4));
  const auto r = patient.Get("/api/state");
  done = true;
  dribble.join();
  for (int fd : slow) close(fd);
  ASSERT_TRUE(r) << "no answer while " << kSlowClients << " slow clients and 2 streams were connected";
  EXPECT_EQ(r->status, 200);
}

TEST_F(ViewerServer, AnswersOnlyToLocalNames) {
  auto r = client_->Get("/api/state", {{"Host", "attacker.example:80"}});
  ASSERT_TRUE(r);
  EXPECT_EQ(r->status, 403);
  EXPECT_EQ(client_->Get("/api/state", {{"Host", "localhost:" + std::to_string(port_)}})->status, 200);
}

TEST_F(ViewerServer, StateDescribesThePanel) {
  const json state = State();
  ASSERT_EQ(state["windows"].size(), 8u);
  const json& main = state["windows"][0];
  EXPECT_EQ(main["id"], 0);
  EXPECT_EQ(main["title"], "Main panel");
  EXPECT_EQ(main["width"], 1280);
  EXPECT_TRUE(main["visible"].get<bool>());
  EXPECT_DOUBLE_EQ(main["true_size_scale"].get<double>(), 120 / 25.4 / main["px_per_mm"].get<double>());
  EXPECT_EQ(state["variables"].size(), VariableCatalogue().size());
  for (const json& v : state["variables"])
    if (v["name"] == "COM1_ACTIVE_FREQUENCY") {
      EXPECT_EQ(v["value"], 0x2280);
      EXPECT_TRUE(v["bcd"].get<bool>());
    }
  std::set<uint32_t> power;
  for (const json& f : state["failures"])
    if (f["power"].get<bool>()) power.insert(f["key"].get<uint32_t>());
  EXPECT_EQ(power, (std::set<uint32_t>{21})) << "key 20 is the person's electrical failure";
  EXPECT_TRUE(state["scenario"]["loaded"].get<bool>() == false);
  EXPECT_FALSE(state["lighting"]["night"].get<bool>());
}

// The command layer's answers through HTTP: a release lets go of a held
// lever and hits nothing; a variable set says who owns it.
TEST_F(ViewerServer, ReleasesAndSaysWhoOwnsAVariable) {
  auto released = Post("/api/click", R"({"window": 0, "action": "release"})");
  ASSERT_TRUE(released);
  EXPECT_EQ(released->status, 200) << released->body;
  EXPECT_EQ(json::parse(released->body)["hit"], "none");
  const struct {
    const char* variable;
    const char* owner;
  } cases[] = {{"COM1_ACTIVE_FREQUENCY", "person"}, {"ENGINE_RPM", "systems model"}};
  for (const auto& c : cases) {
    auto r = Post("/api/variable", std::string(R"({"variable": ")") + c.variable + R"(", "value": 0})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(json::parse(r->body)["owner"], c.owner) << c.variable;
    EXPECT_EQ(json::parse(r->body)["overwritten_by_scenario"], false) << c.variable;
  }
}

TEST_F(ViewerServer, ChangesGoThroughToThePanel) {
  for (const char* variable : {R"("COM1_ACTIVE_FREQUENCY")", R"("0x17")", "23"}) {
    auto r = Post("/api/variable", std::string(R"({"variable": )") + variable + R"(, "value": 9088})");
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 200) << r->body;
    EXPECT_EQ(Value("COM1_ACTIVE_FREQUENCY"), 9088);
    Post("/api/variable", R"({"variable": 23, "value": 8832})");
  }
  // A click on the radio stack's window button, then on COM 1's MHz up zone.
  auto open = Post("/api/click", R"({"window": 0, "x": 600, "y": 210})");
  ASSERT_EQ(open->status, 200) << open->body;
  EXPECT_EQ(json::parse(open->body)["windows"], json::parse(R"([{"op": "toggle", "window": 10, "result": 1}])"));
  auto tune = Post("/api/click", R"({"window": 10, "x": 90, "y": 200})");
  ASSERT_EQ(tune->status, 200) << tune->body;
  const json t = json::parse(tune->body);
  EXPECT_EQ(t["hit"], "event");
  EXPECT_EQ(t["cursor"], 1);
  EXPECT_EQ(t["key_events"], json::parse(R"([{"event": 65637, "value": 0}])"));  // keyevent::kCom1MhzUp
  EXPECT_EQ(Value("COM1_ACTIVE_FREQUENCY"), 0x2380);

  EXPECT_EQ(Post("/api/failure", R"({"key": 9, "failed": true})")->status, 200);
  EXPECT_EQ(Post("/api/lighting", R"({"night": true, "panel_lights": true})")->status, 200);
  const json state = State();
  for (const json& f : state["failures"])
    if (f["key"] == 9) EXPECT_TRUE(f["failed"].get<bool>() && f["active"].get<bool>());
  EXPECT_TRUE(state["lighting"]["night"].get<bool>() && state["lighting"]["panel_lights"].get<bool>());
  EXPECT_TRUE(state["windows"][2]["visible"].get<bool>());
  EXPECT_EQ(Post("/api/window", R"({"window": 10, "visible": false})")->status, 200);
  EXPECT_FALSE(State()["windows"][2]["visible"].get<bool>());
}

// A knob held long turns several steps a request.
TEST_F(ViewerServer, ARepeatWithACountStepsThatManyTimes) {
  ASSERT_EQ(Post("/api/window", R"({"window": 10, "visible": true})")->status, 200);
  const double before = Value("COM1_ACTIVE_FREQUENCY");
  auto r = Post("/api/click", R"({"window": 10, "x": 90, "y": 200, "action": "repeat", "count": 3})");
  ASSERT_TRUE(r);
  ASSERT_EQ(r->status, 200) << r->body;
  EXPECT_EQ(json::parse(r->body)["key_events"].size(), 3u);
  EXPECT_EQ(Value("COM1_ACTIVE_FREQUENCY"), before + 0x300);
}

TEST_F(ViewerServer, HitMapGivesCursorsHelpAndActions) {
  Post("/api/window", R"({"window": 10, "visible": true})");
  auto r = client_->Get("/api/windows/10/hitmap");
  ASSERT_EQ(r->status, 200);
  const json map = json::parse(r->body);
  bool raise = false;
  for (const json& a : map["areas"]) {
    const int x = a["x"], y = a["y"], w = a["w"], h = a["h"];
    if (a["gauge"] != "RadioComNav1" || a["cursor"] != 1 || x > 90 || x + w <= 90 || y > 200 || y + h <= 200) continue;
    raise = true;
    EXPECT_EQ(a["flags"], 0x20200000);
    EXPECT_EQ(a["event"], keyevent::kCom1MhzUp);  // what a click there sends
    EXPECT_EQ(map["help"][std::to_string(a["help"].get<uint32_t>())], std::string(HelpText(42768)));
  }
  EXPECT_TRUE(raise);
}

TEST_F(ViewerServer, StreamStartsWithTheOpenWindowsAndFollowsChanges) {
  StreamReader a(port_), b(port_);
  for (StreamReader* s : {&a, &b}) {
    ASSERT_TRUE(s->WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
    const std::string text = s->text();
    EXPECT_LT(text.find("event: layout"), text.find("event: frame"));  // the window before its picture
    const json frame = Events(text, "frame").front();
    const std::string& png = frame["patches"][0]["png"].get_ref<const std::string&>();
    EXPECT_EQ(png.substr(0, 8), "iVBORw0K");  // the PNG signature
    EXPECT_FALSE(HasFullFrame(text, 10));  // closed windows are not sent
  }
  // One browser opens the radio stack; both see it open and drawn.
  ASSERT_EQ(Post("/api/click", R"({"window": 0, "x": 600, "y": 210})")->status, 200);
  for (StreamReader* s : {&a, &b}) {
    EXPECT_TRUE(s->WaitFor([](const std::string& t) { return HasLayout(t, 10, true) && HasFullFrame(t, 10); }));
    EXPECT_TRUE(s->WaitFor([](const std::string& t) { return !Events(t, "live").empty(); }));
  }
}

// A browser that takes gzip gets the stream gzipped, and every message can
// be read whole the moment it comes: the stream is never held back for the
// compressor. One that does not take it gets the text as it is.
TEST_F(ViewerServer, TheStreamIsGzippedForABrowserThatTakesItEachMessageWholeAsItComes) {
  const struct {
    const char* accept;
    bool gzipped;
  } cases[] = {{"gzip, deflate, br, zstd", true}, {"identity", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.accept);
    httplib::Client raw("127.0.0.1", port_);
    raw.set_decompress(false);
    z_stream zs{};
    ASSERT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
    std::string text, encoding;
    bool opened_radios = false, seen_radios = false;
    raw.Get(
        "/api/events", {{"Accept-Encoding", c.accept}},
        [&](const httplib::Response& r) {
          encoding = r.get_header_value("Content-Encoding");
          return true;
        },
        [&](const char* data, size_t length) {
          if (!c.gzipped) text.append(data, length);
          zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
          zs.avail_in = uInt(length);
          while (c.gzipped && zs.avail_in > 0) {
            char out[65536];
            zs.next_out = reinterpret_cast<Bytef*>(out);
            zs.avail_out = sizeof out;
            const int status = inflate(&zs, Z_SYNC_FLUSH);
            EXPECT_TRUE(status == Z_OK || status == Z_BUF_ERROR) << status;
            if (status != Z_OK && status != Z_BUF_ERROR) return false;
            text.append(out, sizeof out - zs.avail_out);
          }
          // Once the main panel is drawn, open the radio stack: its whole
          // picture must come through too while the stream goes on.
          if (!opened_radios && HasFullFrame(text, 0)) {
            opened_radios = true;
            EXPECT_EQ(Post("/api/window", R"({"window": 10, "visible": true})")->status, 200);
          }
          seen_radios = HasFullFrame(text, 10);
          return !seen_radios;
        });
    inflateEnd(&zs);
    EXPECT_EQ(encoding, c.gzipped ? "gzip" : "");
    EXPECT_TRUE(opened_radios && seen_radios) << text.substr(0, 200);
    EXPECT_LT(text.find("event: layout"), text.find("event: frame"));
    ASSERT_EQ(Post("/api/window", R"({"window": 10, "visible": false})")->status, 200);
  }
}

TEST(EventStream, TakesGzipWhereTheBrowserSaysSo) {
  const struct {
    const char* header;
    bool gzip;
  } cases[] = {
      {"gzip, deflate, br, zstd", true}, {"GZip", true},          {"x-gzip", true},   {"deflate, gzip;q=0.5", true},
      {"*", true},                      {"", false},              {"identity", false}, {"deflate, br", false},
      {"gzip;q=0", false},              {"gzip; q=0.000", false}, {"*, gzip;q=0", false}, {"gzip;q=0, *", false},
      {"*;q=0", false},                 {"gzipped", false},
  };
  for (const auto& c : cases) EXPECT_EQ(viewer::AcceptsGzip(c.header), c.gzip) << '"' << c.header << '"';
}

// Whatever the sizes of the messages and however they are batched, each
// flush gives bytes that inflate to exactly the messages added so far.
TEST(EventStream, EachFlushInflatesToEveryMessageAddedBeforeIt) {
  std::mt19937 random(7);
  auto noise = [&](size_t n) {  // as hard to compress as a PNG
    std::string s(n, 0);
    for (char& ch : s) ch = char(random());
    return s;
  };
  const std::vector<std::vector<std::string>> batches = {
      {": ping\n\n"},
      {"event: live\ndata: {}\n\n", noise(300), "event: live\ndata: {}\n\n"},
      {noise(200 * 1024)},                         // a whole picture: stored
      {noise(40), noise(100 * 1024), noise(40)},  // coded, stored and coded again in one batch
      {std::string(70000, 'A')},                   // stored: more than a buffer either way
      {},
  };
  viewer::GzipStream gzip;
  z_stream zs{};
  ASSERT_EQ(inflateInit2(&zs, 15 + 16), Z_OK);
  std::string sent, received;
  for (const auto& batch : batches) {
    for (const std::string& m : batch) {
      gzip.Add(m);
      sent += m;
    }
    const std::string bytes = gzip.Flush();
    zs.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
    zs.avail_in = uInt(bytes.size());
    while (zs.avail_in > 0) {
      std::vector<char> out(1 << 20);
      zs.next_out = reinterpret_cast<Bytef*>(out.data());
      zs.avail_out = uInt(out.size());
      ASSERT_EQ(inflate(&zs, Z_SYNC_FLUSH), Z_OK);
      received.append(out.data(), out.size() - zs.avail_out);
    }
    EXPECT_EQ(received.size(), sent.size());
    EXPECT_TRUE(received == sent);
  }
  inflateEnd(&zs);
}

// A browser that goes away mid-stream frees its place: with room for two
// streams, streams opened and dropped one after another keep being
// accepted, and the rest of the server keeps answering.
TEST_F(ViewerServer, StreamsThatDisconnectAreLetGo) {
  for (int i = 0; i < 5; ++i) {
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    bool accepted = false;
    while (!accepted && Clock::now() < deadline) {
      StreamReader s(port_);
      accepted = s.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); });
      if (!accepted) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }  // the reader leaves mid-stream here
    ASSERT_TRUE(accepted) << "stream " << i;
    EXPECT_EQ(client_->Get("/api/state")->status, 200);
  }
}

// A stream drawn at twice the size carries pictures with twice the pixels
// each way, patches in those pixels, and only the windows it asked for.
TEST_F(ViewerServer, StreamsTheWindowsAskedForAtTheScaleAskedFor) {
  ASSERT_EQ(Post("/api/window", R"({"window": 10, "visible": true})")->status, 200);
  const json state = State();
  int width = 0, height = 0;
  for (const json& w : state["windows"])
    if (w["id"] == 10) width = w["width"], height = w["height"];
  ASSERT_GT(width, 0);
  StreamReader doubled(port_, "/api/events?scale=2&windows=10");
  ASSERT_TRUE(doubled.WaitFor([](const std::string& t) { return HasFullFrame(t, 10); }));
  // Night falls: the radio stack changes, and comes as patches at that scale.
  ASSERT_EQ(Post("/api/lighting", R"({"night": true})")->status, 200);
  ASSERT_TRUE(doubled.WaitFor([](const std::string& t) {
    for (const json& f : Events(t, "frame"))
      if (f["full"] == false) return true;
    return false;
  }));
  for (const json& f : Events(doubled.text(), "frame")) {
    EXPECT_EQ(f["window"], 10) << "a window the stream did not ask for";
    EXPECT_EQ(f["scale"], 2.0);
    // A whole picture may come in pieces (a large one is encoded in halves
    // at once): together they cover the doubled window, each pixel once.
    Rect covered;
    long pixels = 0;
    for (const json& p : f["patches"]) {
      const Rect r{p["x"].get<int>(), p["y"].get<int>(), p["w"].get<int>(), p["h"].get<int>()};
      EXPECT_LE(r.x + r.width, 2 * width);
      EXPECT_LE(r.y + r.height, 2 * height);
      covered = covered.Union(r);
      pixels += long(r.width) * r.height;
      // The PNG's own header says the same size.
      const std::string png = Decode64(p["png"].get<std::string>());
      int w = 0, h = 0, n = 0;
      ASSERT_TRUE(stbi_info_from_memory(reinterpret_cast<const stbi_uc*>(png.data()), int(png.size()), &w, &h, &n));
      EXPECT_EQ(w, r.width);
      EXPECT_EQ(h, r.height);
    }
    if (f["full"] == false) continue;
    EXPECT_EQ(covered, (Rect{0, 0, 2 * width, 2 * height}));
    EXPECT_EQ(pixels, 4L * width * height);
  }
}

TEST_F(ViewerServer, RefusesAStreamAtAScaleOrOfWindowsItCannotDraw) {
  const struct {
    std::string query, field;
  } cases[] = {{"scale=5", "scale"}, {"scale=0.1", "scale"}, {"scale=big", "scale"},
               {"windows=99", "windows"}, {"windows=10,,30", "windows"}};
  for (const auto& c : cases) {
    auto r = client_->Get("/api/events?" + c.query);
    ASSERT_TRUE(r) << c.query;
    EXPECT_EQ(r->status, 400) << c.query;
    const std::string error = json::parse(r->body).value("error", "");
    EXPECT_NE(error.find("\"" + c.field + "\""), std::string::npos) << c.query << ": " << r->body;
  }
}

// A browser may ask for any scale up to 4, but a window drawn that large
// must still fit in a picture: a panel with a very wide window refuses the
// scale, names it, and goes on serving.
TEST(ViewerServerWide, RefusesAScaleAtWhichAWindowWouldNotFitInAPicture) {
  const auto dir = std::filesystem::temp_directory_path() / ("vantor_wide_" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "wide.cfg") << "[Window Titles]\nWindow00=Wide\n\n[Window00]\nident=0\n"
                                     "size_mm=9000,100\nfile=wide.png\nvisible=1\n"
                                     "gauge00=Vantor2!Wiskey, 600, 4, 80, 84\n";
  {
    cairo_surface_t* background = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 9000, 100);
    ASSERT_EQ(cairo_surface_write_to_png(background, (dir / "wide.png").c_str()), CAIRO_STATUS_SUCCESS);
    cairo_surface_destroy(background);
  }
  SessionOptions session;
  session.panel = (dir / "wide.cfg").string();
  session.modules = VANTOR_MODULE_DIR;
  session.scenario = "none";
  viewer::ServerOptions options;
  options.port = 0;
  viewer::Server server(OpenSession(session), options);
  httplib::Client client("127.0.0.1", server.Start());
  const struct {
    const char* scale;
    int status;
  } cases[] = {{"4", 400}, {"3.75", 400}, {"3.625", 200}, {"1", 200}};
  for (const auto& c : cases) {
    int status = 0;
    std::string body;
    // A stream that is let in answers with its headers at once; one refused ends.
    client.Get(std::string("/api/events?scale=") + c.scale, [&](const httplib::Response& r) {
      status = r.status;
      return r.status != 200;
    }, [&](const char* data, size_t length) {
      body.append(data, length);
      return status != 200;
    });
    EXPECT_EQ(status, c.status) << c.scale;
    if (c.status == 400) {
      const std::string error = json::parse(body).value("error", "");
      EXPECT_EQ(error.rfind("\"scale\": window 0 would be", 0), 0u) << c.scale << ": " << body;
      EXPECT_NE(error.find("(32767)"), std::string::npos) << body;
    }
  }
  auto state = client.Get("/api/state");
  ASSERT_TRUE(state);
  EXPECT_EQ(state->status, 200);
  server.Stop();
  std::filesystem::remove_all(dir);
}

// On loopback every stream flies the panel: past the streams the server
// holds, a new one takes the place of the oldest, so the viewer that comes
// last is never locked out by streams left open.
TEST_F(ViewerServer, ANewStreamTakesTheOldestOnesPlace) {
  StreamReader a(port_);
  ASSERT_TRUE(a.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  StreamReader b(port_);
  ASSERT_TRUE(b.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  StreamReader c(port_);
  EXPECT_TRUE(c.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  EXPECT_TRUE(a.WaitForEnd()) << "the oldest stream goes on";
  const size_t had = b.text().size();
  EXPECT_TRUE(b.WaitFor([&](const std::string& t) { return t.size() > had; })) << "the younger one ended too";
}

// Sends the bytes on a connection of their own and reads until the
// server closes it (at most 10 s); the status of every answer, in order.
std::vector<int> Exchange(int port, const std::string& bytes, std::string* text = nullptr) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  std::string answers;
  if (connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0 &&
      send(fd, bytes.data(), bytes.size(), MSG_NOSIGNAL) == ssize_t(bytes.size())) {
    timeval limit{10, 0};
    setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    char buffer[65536];
    for (ssize_t n; (n = recv(fd, buffer, sizeof buffer, 0)) > 0;) answers.append(buffer, size_t(n));
  }
  close(fd);
  std::vector<int> statuses;
  for (size_t at = answers.find("HTTP/1.1 "); at != std::string::npos; at = answers.find("HTTP/1.1 ", at + 1))
    statuses.push_back(std::atoi(answers.c_str() + at + 9));
  if (text != nullptr) *text = answers;
  return statuses;
}

// Requests sent one after another without waiting are answered each, in
// order, on the one connection.
TEST_F(ViewerServer, AnswersPipelinedRequestsInOrder) {
  const std::string body = R"({"night": true})";
  const std::string requests = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                               "POST /api/lighting HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\n"
                               "Content-Length: " + std::to_string(body.size()) + "\r\n\r\n" + body +
                               "GET /nothing HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n"
                               "GET /app.js HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n";
  std::string answers;
  EXPECT_EQ(Exchange(port_, requests, &answers), (std::vector<int>{200, 200, 404, 200})) << answers.substr(0, 300);
  EXPECT_TRUE(State()["lighting"]["night"].get<bool>());
}

// A client is told how long an idle connection is kept, and it is kept
// that long: one that believed longer would send on a closed connection.
TEST_F(ViewerServer, KeepsAnIdleConnectionAsLongAsItSays) {
  const int fd = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in to{};
  to.sin_family = AF_INET;
  to.sin_port = htons(port_);
  to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to), 0);
  timeval limit{5, 0};
  setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
  const std::string request = "GET /vocabulary.js HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n";
  char buffer[65536];
  for (const int idle_ms : {0, 1000}) {
    std::this_thread::sleep_for(std::chrono::milliseconds(idle_ms));
    ASSERT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL), ssize_t(request.size())) << idle_ms;
    const ssize_t n = recv(fd, buffer, sizeof buffer, 0);
    ASSERT_GT(n, 0) << "closed after " << idle_ms << " ms idle";
    const std::string answer(buffer, size_t(n));
    EXPECT_EQ(answer.substr(0, 12), "HTTP/1.1 200") << idle_ms;
    EXPECT_NE(answer.find("\r\nKeep-Alive: timeout=2, max=100\r\n"), std::string::npos) << answer.substr(0, 300);
    std::this_thread::sleep_for(std::chrono::milliseconds(200));  // the rest of the answer
    while (recv(fd, buffer, sizeof buffer, MSG_DONTWAIT) > 0) {
    }
  }
  std::this_thread::sleep_for(std::chrono::milliseconds(2500));
  EXPECT_EQ(recv(fd, buffer, sizeof buffer, 0), 0) << "still open after 2.5 s idle";
  close(fd);
}

// The limits of a request's head, at their edges: 64 header lines and
// 32 KiB for the request line and headers together.
TEST_F(ViewerServer, TakesAHeadUpToItsLimitsAndNotAByteMore) {
  const std::string line = "GET /api/state HTTP/1.1\r\nHost: 127.0.0.1\r\n";
  // `headers` header lines (Connection: close the last); with `bytes`, five
  // of them padded so that the head comes to exactly that many bytes.
  auto head = [&](int headers, size_t bytes) {
    const std::string last = "Connection: close\r\n\r\n";
    const int pads = bytes > 0 ? 5 : 0;
    std::string text = line;
    for (int i = 2; i < headers - pads; ++i) text += "X-" + std::to_string(i) + ": 1\r\n";  // Host is the first
    size_t room = bytes > 0 ? bytes - text.size() - last.size() : 0;
    for (int p = 0; p < pads; ++p) {
      const size_t length = room / size_t(pads - p);  // each under httplib's 8 KiB a line
      text += "X-Pad: " + std::string(length - 9, 'p') + "\r\n";
      room -= length;
    }
    return text + last;
  };
  const struct {
    int headers;
    size_t bytes;
    int status;
  } cases[] = {
      {63, 0, 200}, {64, 0, 200}, {65, 0, 431}, {2000, 0, 431}, {8, 32 * 1024, 200}, {8, 32 * 1024 + 1, 431},
  };
  for (const auto& c : cases) {
    std::string answer;
    const std::string request = head(c.headers, c.bytes);
    const std::vector<int> statuses = Exchange(port_, request, &answer);
    ASSERT_EQ(statuses.size(), 1u) << c.headers << " headers, " << request.size() << " bytes: " << answer;
    EXPECT_EQ(statuses[0], c.status) << c.headers << " headers, " << request.size() << " bytes: " << answer;
  }
}


TEST(AccessKeys, SameSecretLooksAtEveryByte) {
  const struct {
    std::string_view a, b;
    bool same;
  } cases[] = {
      {"5f1c0a9e", "5f1c0a9e", true},
      {"5f1c0a9e", "4f1c0a9e", false},   // differs in the first byte
      {"5f1c0a9e", "5f1c0a9f", false},   // in the last
      {"5f1c0a9e", "5f1c0a9", false},    // a prefix
      {"5f1c0a9e", "5f1c0a9e0", false},  // longer
      {"", "5f1c0a9e", false},
      {std::string_view("ab\0d", 4), std::string_view("ab\0c", 4), false},
  };
  for (const auto& c : cases) EXPECT_EQ(viewer::SameSecret(c.a, c.b), c.same) << c.a << " / " << c.b;
}

TEST(AccessKeys, TheKeyDecidesWhatARequestMayDo) {
  const viewer::AccessKeys keys{"c0ffee00c0ffee00", "0badf00d0badf00d"};
  using viewer::Access;
  const struct {
    std::string_view key;
    Access access;
    bool get, post;
  } cases[] = {
      {"c0ffee00c0ffee00", Access::Control, true, true},
      {"0badf00d0badf00d", Access::Watch, true, false},
      {"", Access::Refused, false, false},
      {"c0ffee00c0ffee0", Access::Refused, false, false},
      {"C0FFEE00C0FFEE00", Access::Refused, false, false},
      {"c0ffee00c0ffee000badf00d0badf00d", Access::Refused, false, false},
  };
  for (const auto& c : cases) {
    const Access a = viewer::AccessFor(keys, c.key);
    EXPECT_EQ(a, c.access) << c.key;
    EXPECT_EQ(viewer::Allows(a, "GET"), c.get) << c.key;
    EXPECT_EQ(viewer::Allows(a, "HEAD"), c.get) << c.key;
    EXPECT_EQ(viewer::Allows(a, "POST"), c.post) << c.key;
  }
}

TEST(AccessKeys, NewKeysAreLongRandomAndTwoOfAKind) {
  const viewer::AccessKeys a = viewer::NewAccessKeys(), b = viewer::NewAccessKeys();
  for (const std::string& key : {a.control, a.watch, b.control, b.watch}) {
    EXPECT_EQ(key.size(), 48u) << key;
    EXPECT_EQ(key.find_first_not_of("0123456789abcdef"), std::string::npos) << key;
  }
  EXPECT_EQ((std::set<std::string>{a.control, a.watch, b.control, b.watch}).size(), 4u);
}

// Bound beyond loopback: every request needs one of the printed links'
// keys, in the query or in the cookie the server then sets.
class SharedViewerServer : public ::testing::Test {
 protected:
  void SetUp() override {
    viewer::ServerOptions options;
    options.bind = "0.0.0.0";
    options.port = 0;
    options.max_streams = 2;
    server_ = std::make_unique<viewer::Server>(DefaultPanel(), options);
    port_ = server_->Start();
    links_ = server_->SharedLinks();
    client_ = std::make_unique<httplib::Client>("127.0.0.1", port_);
    client_->set_read_timeout(std::chrono::seconds(5));
  }
  void TearDown() override { server_->Stop(); }

  static std::string KeyOf(const std::string& link) { return link.substr(link.find("?token=") + 7); }
  std::string CookieName() const { return "vantor_token_" + std::to_string(port_); }
  httplib::Headers Cookie(const std::string& link) { return {{"Cookie", "theme=dark; " + CookieName() + "=" + KeyOf(link)}}; }
  bool Night() {
    auto r = client_->Get("/api/state", Cookie(links_.control));
    return r && json::parse(r->body)["lighting"]["night"].get<bool>();
  }

  std::unique_ptr<viewer::Server> server_;
  std::unique_ptr<httplib::Client> client_;
  viewer::Server::Links links_;
  int port_ = 0;
};

TEST_F(SharedViewerServer, PrintsTwoLinksWithTheirKeys) {
  const std::string tail = ":" + std::to_string(port_) + "/?token=";
  for (const std::string& link : {links_.control, links_.watch}) {
    ASSERT_NE(link.find(tail), std::string::npos) << link;
    EXPECT_EQ(link.rfind("http://", 0), 0u) << link;
    EXPECT_EQ(KeyOf(link).size(), 48u) << link;
  }
  EXPECT_NE(KeyOf(links_.control), KeyOf(links_.watch));
}

TEST_F(SharedViewerServer, WithoutAKeyNothingIsAnswered) {
  const std::string wrong = "?token=" + std::string(48, '0');
  for (const std::string path : {"/", "/index.html", "/app.js", "/vocabulary.js", "/favicon.svg", "/api/state",
                                  "/api/windows/0/hitmap", "/api/events", "/api/link.svg?for=watch", "/nothing"}) {
    for (const std::string& query : {std::string(), wrong}) {
      auto r = client_->Get(path + (path.find('?') == std::string::npos ? query : ""));
      ASSERT_TRUE(r) << path << query;
      EXPECT_EQ(r->status, 401) << path << query;
      // The page itself answers in words what to do; nothing of the panel's page.
      const bool page = path == "/" || path == "/index.html";
      EXPECT_EQ(r->body.find("<html") != std::string::npos, page) << path;
      if (page)
        EXPECT_NE(r->body.find(query.empty() ? "shared by link only" : "expired or was revoked"), std::string::npos)
            << path << query << ": " << r->body;
      EXPECT_EQ(r->body.find("app.js"), std::string::npos) << path;
      EXPECT_EQ(r->body.find("windows"), std::string::npos) << path;
      EXPECT_FALSE(r->has_header("Set-Cookie")) << path;
    }
  }
  auto post = client_->Post("/api/lighting", R"({"night": true})", "application/json");
  ASSERT_TRUE(post);
  EXPECT_EQ(post->status, 401);
  auto wrong_cookie = client_->Post("/api/lighting", {{"Cookie", CookieName() + "=" + std::string(48, 'f')}},
                                    R"({"night": true})", "application/json");
  ASSERT_TRUE(wrong_cookie);
  EXPECT_EQ(wrong_cookie->status, 401);
  EXPECT_FALSE(Night());
}

TEST_F(SharedViewerServer, TheLinkSetsACookieThePageCarriesOn) {
  auto page = client_->Get("/?token=" + KeyOf(links_.control));
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  const std::string cookie = page->get_header_value("Set-Cookie");
  // Named with the port: a second server on this machine has a cookie of its own.
  EXPECT_EQ(cookie.rfind(CookieName() + "=" + KeyOf(links_.control) + ";", 0), 0u) << cookie;
  EXPECT_NE(cookie.find("HttpOnly"), std::string::npos) << cookie;
  EXPECT_NE(cookie.find("SameSite=Strict"), std::string::npos) << cookie;
  auto state = client_->Get("/api/state", Cookie(links_.control));
  ASSERT_TRUE(state && state->status == 200);
  EXPECT_EQ(json::parse(state->body)["access"], "control");
  EXPECT_TRUE(json::parse(state->body)["shared"].get<bool>());
  auto set = client_->Post("/api/lighting", Cookie(links_.control), R"({"night": true})", "application/json");
  ASSERT_TRUE(set);
  EXPECT_EQ(set->status, 200) << set->body;
  EXPECT_TRUE(Night());
  // The right key under another server's cookie name gets nothing here.
  for (const std::string& name : {std::string("vantor_token"), "vantor_token_" + std::to_string(port_ + 1)}) {
    auto other = client_->Get("/api/state", {{"Cookie", name + "=" + KeyOf(links_.control)}});
    ASSERT_TRUE(other);
    EXPECT_EQ(other->status, 401) << name;
  }
}

TEST_F(SharedViewerServer, TheWatchLinkOnlyWatches) {
  auto state = client_->Get("/api/state?token=" + KeyOf(links_.watch));
  ASSERT_TRUE(state && state->status == 200);
  EXPECT_EQ(json::parse(state->body)["access"], "watch");
  EXPECT_EQ(client_->Get("/api/windows/0/hitmap", Cookie(links_.watch))->status, 200);
  for (const auto& [path, body] : std::vector<std::pair<std::string, std::string>>{
           {"/api/lighting", R"({"night": true})"},
           {"/api/click", R"({"window": 0, "x": 600, "y": 210})"},
           {"/api/window", R"({"window": 10, "visible": true})"},
           {"/api/variable", R"({"variable": "BATTERY_SWITCH", "value": 1})"}}) {
    auto r = client_->Post(path, Cookie(links_.watch), body, "application/json");
    ASSERT_TRUE(r) << path;
    EXPECT_EQ(r->status, 403) << path << ": " << r->body;
  }
  EXPECT_FALSE(Night());
  // The code of the link that flies the panel is not for a watcher.
  EXPECT_EQ(client_->Get("/api/link.svg?for=control", Cookie(links_.watch))->status, 403);
  auto code = client_->Get("/api/link.svg?for=watch", Cookie(links_.watch));
  ASSERT_TRUE(code && code->status == 200);
  EXPECT_EQ(code->get_header_value("Content-Type"), "image/svg+xml");
  EXPECT_EQ(code->body.rfind("<svg", 0), 0u);
  EXPECT_EQ(code->body.find(KeyOf(links_.watch)), std::string::npos) << "the key shows only as the code's squares";
}

// The windows the streams show are drawn once per scale, within a budget
// of pixels: a watcher's stream gives way to the control key's when the
// two would pass it, and never the other way round.
TEST_F(SharedViewerServer, StreamsAreDrawnWithinABudgetAndWatchersGiveWay) {
  auto stream = [&](const std::string& link, const char* scale) {
    return "/api/events?scale=" + std::string(scale) + "&token=" + KeyOf(link);
  };
  StreamReader watcher(port_, stream(links_.watch, "2"));
  ASSERT_TRUE(watcher.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  auto greedy = client_->Get("/api/events?scale=2.5", Cookie(links_.watch));
  ASSERT_TRUE(greedy);
  EXPECT_EQ(greedy->status, 503);
  EXPECT_NE(greedy->body.find("more than the 8.0 million the server draws for watchers"), std::string::npos)
      << greedy->body;
  StreamReader pilot(port_, stream(links_.control, "4"));  // 30.5 million pixels, with the watcher's 7.6 too many
  ASSERT_TRUE(pilot.WaitFor([](const std::string& t) { return HasFullFrame(t, 0); }));
  EXPECT_TRUE(watcher.WaitForEnd()) << "the watcher kept its stream";
  for (const std::string& link : {links_.control, links_.watch}) {
    auto more = client_->Get("/api/events?scale=2", Cookie(link));
    ASSERT_TRUE(more);
    EXPECT_EQ(more->status, 503) << more->body;
    EXPECT_EQ(json::parse(more->body)["error"].get<std::string>().rfind(
                  "\"scale\": the open streams' windows would be drawn in 38.1 million pixels, more than the 32.0 "
                  "million the server draws at once",
                  0),
              0u)
        << more->body;
  }
}

// The code holds the address the browser came by, which the browser
// chose: one too long for a QR code is the request's fault, not the server's.
TEST_F(SharedViewerServer, TheCodeOfALinkTooLongForAQrCodeIsRefused) {
  const std::string port = ":" + std::to_string(port_);
  const struct {
    std::string host;
    int status;
  } cases[] = {
      {"cockpit.local" + port, 200},
      {std::string(2000, 'a') + port, 200},
      {std::string(2400, 'a') + port, 400},
      {std::string(6000, 'a'), 400},
  };
  for (const auto& c : cases) {
    httplib::Headers headers = Cookie(links_.control);
    headers.emplace("Host", c.host);
    auto r = client_->Get("/api/link.svg?for=watch", headers);
    ASSERT_TRUE(r) << c.host.size();
    EXPECT_EQ(r->status, c.status) << c.host.size() << ": " << r->body;
    if (c.status == 200) {
      EXPECT_EQ(r->body.rfind("<svg", 0), 0u);
      continue;
    }
    const json answer = json::parse(r->body, nullptr, false);
    ASSERT_TRUE(answer.contains("error")) << r->body;
    EXPECT_NE(answer["error"].get<std::string>().find("too long for a QR code"), std::string::npos) << r->body;
  }
  EXPECT_EQ(client_->Get("/api/state", Cookie(links_.control))->status, 200);
}

TEST_F(ViewerServer, OnLoopbackNoKeyIsAskedForAndNoLinkIsShared) {
  EXPECT_TRUE(server_->SharedLinks().control.empty());
  const json state = State();
  EXPECT_FALSE(state["shared"].get<bool>());
  EXPECT_EQ(state["access"], "control");
  EXPECT_EQ(client_->Get("/api/link.svg")->status, 404);
}

}  // namespace
}  // namespace vantor
