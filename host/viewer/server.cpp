#include "viewer/server.h"

#include <httplib.h>
#include <ifaddrs.h>
#include <netdb.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <deque>
#include <initializer_list>
#include <iostream>
#include <set>
#include <nlohmann/json.hpp>
#include <stdexcept>
#include <string>

#include "panel/json_fields.h"
#include "model/catalogue.h"
#include "panel/commands.h"
#include "render/pictures.h"
#include "viewer/assets.h"
#include "viewer/gzip_stream.h"
#include "viewer/qr.h"
#include "viewer/saved_state.h"
#include "viewer/state.h"

namespace vantor::viewer {

using nlohmann::json;
using httplib::Request;
using httplib::Response;

namespace {

// A request the server turns down, with the status and the words the page
// shows.
struct Refusal : std::runtime_error {
  int status;
  Refusal(int status, const std::string& message) : std::runtime_error(message), status(status) {}
};

// Answers may quote the request's path, which need not be UTF-8.
void Reply(Response& res, int status, const json& body) {
  res.status = status;
  res.set_content(Dump(body), "application/json");
}

std::string Quoted(std::string_view name) { return "\"" + std::string(name) + "\""; }

// The body of a POST: a JSON object with only the fields the endpoint knows.
json Body(const Request& req, std::initializer_list<std::string_view> fields) {
  if (req.get_header_value("Content-Type").rfind("application/json", 0) != 0)
    throw Refusal(415, "send the body as JSON, with Content-Type: application/json");
  json body = json::parse(req.body, nullptr, false);
  if (body.is_discarded()) throw Refusal(400, "the body is not valid JSON");
  if (!body.is_object()) throw Refusal(400, "the body must be a JSON object");
  for (const auto& [key, value] : body.items())
    if (std::find(fields.begin(), fields.end(), key) == fields.end()) throw Refusal(400, "unknown field " + Quoted(key));
  return body;
}

int StatusOf(CommandError::Kind kind) {
  switch (kind) {
    case CommandError::Invalid: return 400;
    case CommandError::Missing: return 404;
    case CommandError::Conflict: return 409;
  }
  return 400;
}

// Every endpoint's answer to what goes wrong: a clear status and a JSON
// message, never an exception out of a connection thread.
template <class Handler>
httplib::Server::Handler Api(Handler handler) {
  return [handler](const Request& req, Response& res) {
    try {
      handler(req, res);
    } catch (const Refusal& r) {
      Reply(res, r.status, {{"error", r.what()}});
    } catch (const CommandError& e) {
      Reply(res, StatusOf(e.kind), {{"error", e.what()}});
    } catch (const NotRunning& e) {
      Reply(res, 503, {{"error", e.what()}});
    } catch (const std::invalid_argument& e) {
      Reply(res, 400, {{"error", e.what()}});
    } catch (const std::exception& e) {
      Reply(res, 500, {{"error", e.what()}});
    }
  };
}

// One thread per connection, made when the connection arrives: an event
// stream, or a client that sends its request a byte at a time, holds its
// own thread and never one a plain request is waiting for. Past `limit`
// connections at once, newcomers wait for a thread to come free.
class ConnectionThreads : public httplib::TaskQueue {
 public:
  explicit ConnectionThreads(int limit) : limit_(limit) {}

  void enqueue(std::function<void()> connection) override {
    std::lock_guard lock(mutex_);
    if (running_ >= limit_) {
      waiting_.push_back(std::move(connection));
      return;
    }
    ++running_;
    std::thread([this, connection = std::move(connection)]() mutable { Serve(std::move(connection)); }).detach();
  }

  // The server has stopped taking connections: wait for the last to end.
  void shutdown() override {
    std::unique_lock lock(mutex_);
    all_ended_.wait(lock, [this] { return running_ == 0; });
  }

 private:
  void Serve(std::function<void()> connection) {
    for (;;) {
      connection();
      std::lock_guard lock(mutex_);
      if (waiting_.empty()) {
        if (--running_ == 0) all_ended_.notify_all();
        return;
      }
      connection = std::move(waiting_.front());
      waiting_.pop_front();
    }
  }

  const int limit_;
  std::mutex mutex_;
  std::condition_variable all_ended_;
  std::deque<std::function<void()>> waiting_;
  int running_ = 0;
};

// The key a browser carries: in the link's query the first time, in the
// cookie the server then set for the page's own requests ever after.
constexpr const char* kKeyParameter = "token";

std::string CookieValue(const std::string& header, std::string_view name) {
  for (size_t at = 0; at < header.size();) {
    const size_t end = std::min(header.find(';', at), header.size());
    std::string_view pair = std::string_view(header).substr(at, end - at);
    while (!pair.empty() && pair.front() == ' ') pair.remove_prefix(1);
    if (pair.size() > name.size() && pair.starts_with(name) && pair[name.size()] == '=')
      return std::string(pair.substr(name.size() + 1));
    at = end + 1;
  }
  return "";
}

std::string CarriedKey(const Request& req, std::string_view cookie) {
  if (req.has_param(kKeyParameter)) return req.get_param_value(kKeyParameter);
  return CookieValue(req.get_header_value("Cookie"), cookie);
}

// The page itself, as a browser opens a link: what a device whose key no
// longer holds is told about in words rather than in JSON.
bool IsPagePath(const std::string& path) { return path == "/" || path == "/index.html"; }

// The name a tablet on the network reaches this machine by: the bound
// address, or for "any address" the first one that is not loopback.
std::string ReachableHost(const std::string& bind) {
  if (bind != "0.0.0.0" && bind != "::") return bind;
  std::string found = "127.0.0.1";
  ifaddrs* list = nullptr;
  if (getifaddrs(&list) != 0) return found;
  for (const ifaddrs* i = list; i != nullptr; i = i->ifa_next) {
    if (i->ifa_addr == nullptr || i->ifa_addr->sa_family != AF_INET) continue;
    char text[NI_MAXHOST];
    if (getnameinfo(i->ifa_addr, sizeof(sockaddr_in), text, sizeof text, nullptr, 0, NI_NUMERICHOST) != 0) continue;
    if (!IsLoopbackAddress(text)) {
      found = text;
      break;
    }
  }
  freeifaddrs(list);
  return found;
}

}  // namespace

Server::Server(std::unique_ptr<Panel> panel, ServerOptions options)
    : options_(std::move(options)),
      simulation_(std::move(panel), options_.simulation),
      http_(std::make_unique<GuardedHttpServer>(options_.connections)) {
  if (!(options_.dpi >= 30 && options_.dpi <= 1200)) throw std::invalid_argument("the DPI must be from 30 to 1200");
  if (options_.port < 0 || options_.port > 65535) throw std::invalid_argument("the port must be from 0 to 65535");
  if (options_.max_connections <= options_.max_streams || options_.connections.max_per_address <= options_.max_streams)
    throw std::invalid_argument("the connections must outnumber the event streams");
  if (options_.max_streams_per_address < 1) throw std::invalid_argument("a client must be let have an event stream");
  if (!options_.notice) options_.notice = [](const std::string& text) { std::cerr << "vantor-panel: " << text << std::endl; };
  Route();
}

Server::~Server() { Stop(); }

std::string Server::Address() const {
  std::string host = options_.bind;
  if (host == "0.0.0.0" || host == "::") host = "127.0.0.1";
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return "http://" + host + ":" + std::to_string(port_) + "/";
}

Server::Links Server::SharedLinks() const {
  std::string host = ReachableHost(options_.bind);
  if (host.find(':') != std::string::npos) host = "[" + host + "]";
  return LinksAt(host + ":" + std::to_string(port_));
}

Server::Links Server::LinksAt(const std::string& host_and_port) const {
  if (!keys_) return {};
  const std::string base = "http://" + host_and_port + "/?" + kKeyParameter + "=";
  const AccessKeys keys = keys_->Current();
  return {base + keys.control, base + keys.watch};
}

Access Server::AccessOf(const Request& req) const {
  return keys_ ? keys_->AccessOf(CarriedKey(req, KeyCookie())) : Access::Control;
}

std::string Server::KeyCookie() const { return "vantor_token_" + std::to_string(port_); }

int Server::Start() {
  // Before the port: a second server on the same state file is a mistake
  // to report, not a second listener to start.
  if (!options_.state_file.empty()) state_lock_ = std::make_unique<StateLock>(options_.state_file);
  // Shared: the keys kept with the state, so that links outlive a restart.
  if (!IsLoopbackAddress(options_.bind))
    keys_ = options_.state_file.empty() ? std::make_unique<KeyStore>()
                                        : std::make_unique<KeyStore>(KeyFileFor(options_.state_file), options_.notice);
  if (options_.port == 0) {
    port_ = http_->bind_to_any_port(options_.bind);
  } else if (http_->bind_to_port(options_.bind, options_.port)) {
    port_ = options_.port;
  }
  if (port_ <= 0)
    throw std::runtime_error("cannot listen on " + options_.bind + " port " + std::to_string(options_.port) +
                             " (in use, or not an address of this machine?)");
  http_->WidenAcceptQueue();
  layouts_ = std::make_unique<LayoutStore>(
      options_.state_file.empty() ? "" : LayoutsPathBeside(options_.state_file), options_.notice);
  simulation_.Start();
  simulation_.Run([&](Panel& panel) {
    for (const PanelWindow& w : panel.windows()) window_pixels_[w.config->id] = double(w.config->width) * w.config->height;
  });
  if (!options_.state_file.empty()) {
    RestoreState();
    keeping_ = std::thread([this] { KeepState(); });
  }
  serving_ = std::thread([this] {
    http_->listen_after_bind();
    serving_ended_ = true;
  });
  // Stop does nothing to a server that has not begun to listen: wait till it has.
  while (!http_->is_running() && !serving_ended_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return port_;
}

void Server::Stop() {
  if (keeping_.joinable()) {
    {
      std::lock_guard lock(keeping_mutex_);
      keeping_stop_ = true;
    }
    keeping_wake_.notify_all();
    keeping_.join();
    SaveState();  // what changed in the last second
  }
  simulation_.Stop();  // ends the event streams, so their connections close
  if (serving_.joinable()) {
    http_->stop();
    serving_.join();
  }
}


void Server::Route() {
  httplib::Server& http = *http_;
  http.new_task_queue = [limit = options_.max_connections] { return new ConnectionThreads(limit); };
  // The connection itself holds each client to options_.connections; this
  // is httplib's own check of a Content-Length, behind ours.
  http.set_payload_max_length(options_.connections.max_body_bytes);
  // A port another program (or another panel) listens on is an error, not
  // a port to share: only a quick restart may take over the address.
  http.set_socket_options([](socket_t socket) {
    int yes = 1;
    setsockopt(socket, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
  });
  http.set_default_headers({{"X-Content-Type-Options", "nosniff"}, {"Cache-Control", "no-store"}});

  http.set_pre_routing_handler([this, loopback = IsLoopbackAddress(options_.bind)](const Request& req, Response& res) {
    // A request turned down before its body is read: what the client sent
    // after the head is not taken, so the connection cannot go on.
    auto refuse = [&res](int status, const std::string& message) {
      Reply(res, status, {{"error", message}});
      res.set_header("Connection", "close");
      GuardedHttpServer::CloseAfterAnswer();
      return httplib::Server::HandlerResponse::Handled;
    };
    // The page's files are a few kilobytes: parts of them are not worth
    // serving, and a list of thousands of overlapping parts would make a
    // small file a large answer. The request is the server's own object,
    // handed here read-only by the handler's signature alone.
    const_cast<Request&>(req).ranges.clear();
    // Shared on the network: nothing of the panel without a key (the page
    // itself is a plain one saying what to do); nothing that changes the
    // panel with the watching one.
    if (keys_) {
      const Access access = AccessOf(req);
      if (access == Access::Refused && req.method == "GET" && IsPagePath(req.path)) {
        ExpiredPage(req, res);
        GuardedHttpServer::CloseAfterAnswer();
        return httplib::Server::HandlerResponse::Handled;
      }
      if (access == Access::Refused) return refuse(401, "this panel is shared by link only: open the link vantor-panel printed");
      if (!Allows(access, req.method)) return refuse(403, "this link may only watch the panel");
      // A key that came in the link goes on in a cookie the page's scripts
      // cannot read and other sites' pages cannot send.
      if (req.has_param(kKeyParameter))
        res.set_header("Set-Cookie", KeyCookie() + "=" + req.get_param_value(kKeyParameter) +
                                         "; Path=/; HttpOnly; SameSite=Strict");
    }
    // Bound to this machine only, the panel answers only pages that call
    // it by a local address: another site's page in the same browser
    // cannot reach it through a name of its own that points here.
    if (loopback && !IsLoopbackHost(req.get_header_value("Host")))
      return refuse(403, "this panel answers only to 127.0.0.1, [::1] or localhost");
    // A body is read only with a length the server can hold, as it is.
    const std::string encoding = req.get_header_value("Content-Encoding");
    if (!encoding.empty() && encoding != "identity")
      return refuse(415, "compressed bodies are not taken (Content-Encoding: " + encoding + "): send the JSON as it is");
    const std::string framing = req.get_header_value("Transfer-Encoding");
    if (!framing.empty() && framing != "chunked")
      return refuse(400, "a body is sent with a Content-Length or chunked, not Transfer-Encoding: " + framing);
    const std::string length = req.get_header_value("Content-Length");
    if (req.method == "POST" && length.empty() && framing.empty())
      return refuse(411, "a request body needs a Content-Length (or chunked Transfer-Encoding)");
    if (!length.empty() && (length.find_first_not_of("0123456789") != std::string::npos || length.size() > 12 ||
                            std::stoull(length) > options_.connections.max_body_bytes))
      return refuse(413, "the request body is too large (more than " +
                             std::to_string(options_.connections.max_body_bytes) + " bytes)");
    return httplib::Server::HandlerResponse::Unhandled;
  });

  http.set_error_handler(httplib::Server::HandlerWithResponse([this](const Request& req, Response& res) {
    if (!res.body.empty()) return httplib::Server::HandlerResponse::Unhandled;
    if (GuardedHttpServer::OverrunOfThisRequest() == Overrun::Body) {
      // Chunked: the body's length shows only as it comes.
      Reply(res, 413, {{"error", "the request body is too large (more than " +
                                     std::to_string(options_.connections.max_body_bytes) +
                                     " bytes, chunk framing included)"}});
      return httplib::Server::HandlerResponse::Handled;
    }
    std::string message = "the request failed (HTTP " + std::to_string(res.status) + ")";
    if (res.status == 400) message = "the request is malformed";
    if (res.status == 404) message = "nothing at " + req.method + " " + req.path;
    if (res.status == 413) message = "the request body is too large";
    if (res.status == 414) message = "the address is too long";
    Reply(res, res.status, {{"error", message}});
    return httplib::Server::HandlerResponse::Handled;
  }));
  http.set_exception_handler([](const Request&, Response& res, std::exception_ptr) {
    Reply(res, 500, {{"error", "the server failed to answer"}});
  });

  using Endpoint = void (Server::*)(const Request&, Response&);
  static const struct {
    bool post;
    const char* path;
    Endpoint answer;
  } kEndpoints[] = {
      {false, "/api/state", &Server::GetState},
      {false, R"(/api/windows/(\d{1,10})/hitmap)", &Server::GetHitMap},
      {false, "/api/events", &Server::GetEvents},
      {false, "/api/link.svg", &Server::GetLinkCode},
      {false, "/api/layouts", &Server::GetLayouts},
      {false, "/api/layouts/([^/]*)", &Server::GetLayout},  // before the POST's "takes POST" answer to GET
      {true, "/api/layouts/([^/]*)", &Server::PostLayout},
      {false, "/api/keys", &Server::GetKeys},
      {true, "/api/keys", &Server::PostKeys},
      {true, "/api/click", &Server::PostClick},
      {true, "/api/variable", &Server::PostVariable},
      {true, "/api/failure", &Server::PostFailure},
      {true, "/api/lighting", &Server::PostLighting},
      {true, "/api/scenario", &Server::PostScenario},
      {true, "/api/window", &Server::PostWindow},
      {false, "/(.*)", &Server::GetPageFile},  // last: whatever no endpoint takes
  };
  for (const auto& e : kEndpoints) {
    auto handler = Api([this, answer = e.answer](const Request& req, Response& res) { (this->*answer)(req, res); });
    if (!e.post) {
      http.Get(e.path, handler);
      continue;
    }
    http.Post(e.path, handler);
    // The endpoints that change something take POST only.
    http.Get(e.path, [](const Request& req, Response& res) {
      res.set_header("Allow", "POST");
      Reply(res, 405, {{"error", req.path + " takes POST"}});
    });
  }

  // A layout is deleted by its address; a watcher's DELETE never gets here.
  http.Delete("/api/layouts/([^/]*)", Api([this](const Request& req, Response& res) { DeleteLayout(req, res); }));

  // Anything else posted goes nowhere.
  http.Post(".*", [](const Request& req, Response& res) { Reply(res, 404, {{"error", "nothing at POST " + req.path}}); });
}

// The page: its own files and nothing else.
void Server::GetPageFile(const Request& req, Response& res) {
  const std::string name = req.matches[1].str().empty() ? "index.html" : req.matches[1].str();
  const Asset* asset = FindAsset(name);
  if (asset == nullptr || name.starts_with("api/")) throw Refusal(404, "nothing at " + req.path);
  if (name.ends_with(".html"))
    res.set_header("Content-Security-Policy",
                   "default-src 'self'; img-src 'self' data: blob:; style-src 'self'; script-src 'self'");
  res.set_content(std::string(asset->bytes), std::string(ContentType(name)).c_str());
}

void Server::GetState(const Request& req, Response& res) {
  json state;
  simulation_.Run([&](Panel& panel) { state = StateJson(panel, options_.dpi); });
  state["shared"] = keys_ != nullptr;
  state["access"] = AccessOf(req) == Access::Control ? "control" : "watch";
  Reply(res, 200, state);
}

// The QR code of a link, for a tablet's camera: ?for=watch, or the link
// that flies the panel, which only a browser that may fly it gets.
void Server::GetLinkCode(const Request& req, Response& res) {
  if (!keys_) throw Refusal(404, "the panel is not shared beyond this machine (serve --bind)");
  const std::string kind = req.has_param("for") ? req.get_param_value("for") : "control";
  if (kind != "control" && kind != "watch") throw Refusal(400, "\"for\" must be \"control\" or \"watch\"");
  if (kind == "control" && AccessOf(req) != Access::Control) throw Refusal(403, "this link may only watch the panel");
  // The address this browser came by reaches the server from the network
  // for sure; a local name does not, so the tablet gets the printed one.
  const std::string came_by = req.get_header_value("Host");
  const Links links = came_by.empty() || IsLoopbackHost(came_by) ? SharedLinks() : LinksAt(came_by);
  try {
    res.set_content(QrSvg(kind == "control" ? links.control : links.watch), "image/svg+xml");
  } catch (const TooLongForQr&) {
    throw Refusal(400, "the address this page was opened by (a Host of " + std::to_string(came_by.size()) +
                           " characters) is too long for a QR code: open it by the address vantor-panel printed");
  }
}

namespace {

std::string LayoutName(const Request& req) {
  const std::string name = req.matches[1].str();
  if (!ValidLayoutName(name))
    throw Refusal(400, "\"name\": a layout name is 1 to 32 letters, digits, '-' or '_' (not " + Quoted(name) + ")");
  return name;
}

}  // namespace

void Server::GetLayouts(const Request&, Response& res) { Reply(res, 200, {{"layouts", layouts_->Names()}}); }

void Server::GetLayout(const Request& req, Response& res) {
  const std::string name = LayoutName(req);
  const auto layout = layouts_->Find(name);
  if (!layout) throw Refusal(404, "no layout is saved as " + Quoted(name));
  Reply(res, 200, {{"name", name}, {"layout", *layout}});
}

// A layout is checked against this panel when it is saved: a window or a
// gauge it does not have is a mistake to tell now, not on a tablet later.
void Server::PostLayout(const Request& req, Response& res) {
  const std::string name = LayoutName(req);
  const json layout = Body(req, {"items"});
  try {
    CheckLayout(layout);
  } catch (const LayoutError& e) {
    throw Refusal(400, e.what());
  }
  simulation_.Run([&](Panel& panel) {
    const json& items = layout["items"];
    for (size_t i = 0; i < items.size(); ++i) {
      const std::string where = "\"items\"[" + std::to_string(i) + "]";
      const uint32_t id = items[i]["window"].get<uint32_t>();
      const PanelWindow* window = panel.Window(id);
      if (window == nullptr) throw Refusal(404, where + ".\"window\": the panel has no window " + std::to_string(id));
      if (!items[i].contains("gauge")) continue;
      const std::string gauge = items[i]["gauge"];
      std::string names;
      bool found = false;
      for (const PlacedGauge& g : window->gauges) {
        found = found || g.placement->gauge == gauge;
        names += (names.empty() ? "" : ", ") + g.placement->gauge;
      }
      if (!found)
        throw Refusal(404, where + ".\"gauge\": window " + std::to_string(id) + " has no gauge " + Quoted(gauge) +
                             " (it has " + names + ")");
    }
  });
  layouts_->Save(name, layout);
  Reply(res, 200, {{"name", name}, {"layout", layout}});
}

void Server::DeleteLayout(const Request& req, Response& res) {
  const std::string name = LayoutName(req);
  if (!layouts_->Remove(name)) throw Refusal(404, "no layout is saved as " + Quoted(name));
  Reply(res, 200, {{"deleted", name}});
}

// A plain page, for a browser that opens the panel with a key that is no
// longer good (revoked, or made by another server) or with none: what
// happened and what to do, instead of a page that reconnects for ever.
void Server::ExpiredPage(const Request& req, Response& res) const {
  const bool had_key = !CarriedKey(req, KeyCookie()).empty();
  const char* what = had_key ? "This link has expired or was revoked"
                             : "This panel is shared by link only";
  const char* todo = had_key
                         ? "Ask whoever runs the panel for a new link, or scan the new QR code shown on the panel's "
                           "own screen (Controls, <i>Open on a tablet or phone</i>)."
                         : "Open the link vantor-panel printed when it started, or scan the QR code shown on the "
                           "panel's own screen (Controls, <i>Open on a tablet or phone</i>).";
  res.status = 401;
  res.set_header("Content-Security-Policy", "default-src 'none'");
  res.set_content(std::string("<!doctype html><html lang=\"en\"><head><meta charset=\"utf-8\">"
                              "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">"
                              "<title>Vantor panel: link not valid</title></head><body id=\"expired\">"
                              "<h1>") +
                      what + "</h1><p>" + todo + "</p></body></html>\n",
                  "text/html; charset=utf-8");
}

// The keys, as the control key's holder sees them: which, since when and
// their first characters, never the keys themselves.
json Server::KeysJson() const {
  json keys = json::array();
  for (const KeyStore::Listed& k : keys_->List())
    keys.push_back({{"kind", k.kind}, {"starts", k.starts}, {"created", k.created}});
  return {{"keys", keys}};
}

void Server::GetKeys(const Request& req, Response& res) {
  if (!keys_) throw Refusal(404, "the panel is not shared beyond this machine (serve --bind)");
  if (AccessOf(req) != Access::Control) throw Refusal(403, "this link may only watch the panel");
  Reply(res, 200, KeysJson());
}

// {"revoke": "watch"} or "control": a new key of that kind, every stream
// of the old one ended. The browser that revokes the control key keeps
// flying with the new one.
void Server::PostKeys(const Request& req, Response& res) {
  if (!keys_) throw Refusal(404, "the panel is not shared beyond this machine (serve --bind)");
  const json body = Body(req, {"revoke"});
  const auto kind = body.find("revoke");
  if (kind == body.end() || !kind->is_string()) throw Refusal(400, "\"revoke\" must be \"control\" or \"watch\"");
  keys_->Revoke(kind->get<std::string>());
  EndRevokedStreams();
  if (*kind == "control")
    res.set_header("Set-Cookie", KeyCookie() + "=" + keys_->Current().control + "; Path=/; HttpOnly; SameSite=Strict");
  Reply(res, 200, KeysJson());
}

void Server::EndRevokedStreams() {
  std::vector<std::shared_ptr<Listener>> ended;
  {
    std::lock_guard lock(streams_mutex_);
    std::erase_if(streams_, [&](const OpenStream& s) {
      if (keys_->AccessOf(s.key) == s.access) return false;
      if (s.listener) ended.push_back(s.listener);
      return true;
    });
  }
  for (const auto& listener : ended) simulation_.Leave(listener);
}

void Server::GetHitMap(const Request& req, Response& res) {
  const auto id = ParseId(req.matches[1].str());
  if (!id) throw Refusal(404, "the panel has no window " + req.matches[1].str());
  std::string body;
  simulation_.Run([&](Panel& panel) {
    KnownWindow(panel, *id);
    // The mouse areas of a window never move: compute them once.
    auto [it, fresh] = hit_maps_.try_emplace(*id);
    if (fresh) it->second = Dump(HitMapJson(panel, *id));
    body = it->second;
  });
  res.set_content(body, "application/json");
}

void Server::GetEvents(const Request& req, Response& res) {
  auto param = [&](const char* name) {
    return req.has_param(name) ? std::optional<std::string>(req.get_param_value(name)) : std::nullopt;
  };
  const View view = ParseView(param("scale"), param("windows"));
  simulation_.Run([&](Panel& panel) {
    for (uint32_t id : view.windows)
      if (panel.Window(id) == nullptr) throw Refusal(400, "\"windows\": the panel has no window " + std::to_string(id));
    // Every window the stream may show, open now or later, must fit in a
    // picture at its scale.
    for (const PanelWindow& w : panel.windows()) {
      const uint32_t id = w.config->id;
      if (!view.Shows(id)) continue;
      const long side = std::lround(std::max(w.config->width, w.config->height) * double(view.eighths) / kScaleUnit);
      if (side <= kMaxPictureSide) continue;
      char scale[16];
      std::snprintf(scale, sizeof scale, "%g", double(view.eighths) / kScaleUnit);
      throw Refusal(400, "\"scale\": window " + std::to_string(id) + " would be " + std::to_string(side) +
                             " pixels across at " + scale + " times its size, more than a picture can hold (" +
                             std::to_string(kMaxPictureSide) + ")");
    }
  });
  const uint64_t number = ++streams_opened_;
  AdmitStream(view, req, number);
  auto forget = [this, number] {
    std::lock_guard lock(streams_mutex_);
    return std::erase_if(streams_, [number](const OpenStream& s) { return s.number == number; }) > 0;
  };
  std::shared_ptr<Listener> listener;
  try {
    listener = simulation_.Join(view);
  } catch (...) {
    forget();
    throw;
  }
  bool gave_way = false;  // to a newer stream, while it joined
  {
    std::lock_guard lock(streams_mutex_);
    auto it = std::find_if(streams_.begin(), streams_.end(), [number](const OpenStream& s) { return s.number == number; });
    if (it != streams_.end()) it->listener = listener;
    else gave_way = true;
  }
  if (gave_way) {
    simulation_.Leave(listener);
    throw Refusal(503, "the stream gave way to another as it opened; try again");
  }
  // Shared by the provider's calls, all on this connection's thread.
  std::shared_ptr<GzipStream> gzip;
  if (AcceptsGzip(req.get_header_value("Accept-Encoding"))) {
    gzip = std::make_shared<GzipStream>();
    res.set_header("Content-Encoding", "gzip");
  }
  res.set_header("Vary", "Accept-Encoding");
  res.set_chunked_content_provider(
      "text/event-stream",
      [listener, gzip](size_t, httplib::DataSink& sink) {
        std::vector<Message> messages = listener->Take(std::chrono::seconds(1));
        if (messages.empty()) {
          if (listener->closed()) return false;
          // Nothing new: a comment line finds out whether the browser is still there.
          static const Message kPing = std::make_shared<const std::string>(": ping\n\n");
          messages.push_back(kPing);
        }
        if (gzip) {
          for (const Message& m : messages) gzip->Add(*m);
          const std::string bytes = gzip->Flush();
          return sink.write(bytes.data(), bytes.size());
        }
        for (const Message& m : messages)
          if (!sink.write(m->data(), m->size())) return false;
        return true;
      },
      [this, listener, forget](bool) {
        forget();
        simulation_.Leave(listener);
      });
}

double Server::DrawnPixels(const std::vector<View>& views) const {
  std::set<std::pair<int, uint32_t>> drawings;
  double pixels = 0;
  for (const View& view : views)
    for (const auto& [id, area] : window_pixels_)
      if (view.Shows(id) && drawings.insert({view.eighths, id}).second)
        pixels += area * view.eighths * view.eighths / double(kScaleUnit * kScaleUnit);
  return pixels;
}

void Server::AdmitStream(const View& view, const Request& req, uint64_t number) {
  const Access access = AccessOf(req);
  const std::string& address = req.remote_addr;
  std::vector<std::shared_ptr<Listener>> shed;
  {
    std::lock_guard lock(streams_mutex_);
    std::vector<OpenStream> kept = streams_;
    auto oldest = [&kept](auto which) { return std::find_if(kept.begin(), kept.end(), which); };
    // The stream that makes room for this one: a watcher's first; on
    // loopback, where every stream flies the panel, the oldest. A watcher
    // makes room for nobody.
    auto yielding = [&] {
      if (access != Access::Control) return kept.end();
      auto it = oldest([](const OpenStream& s) { return s.access != Access::Control; });
      return it == kept.end() && !keys_ ? kept.begin() : it;
    };
    auto from_here = [&address](const OpenStream& s) { return s.address == address; };
    if (keys_ && std::count_if(kept.begin(), kept.end(), from_here) >= options_.max_streams_per_address)
      kept.erase(oldest(from_here));
    if (int(kept.size()) >= options_.max_streams) {
      const auto it = yielding();
      if (it == kept.end())
        throw Refusal(503, "all " + std::to_string(options_.max_streams) + " event streams the server holds are open");
      kept.erase(it);
    }
    auto views = [&](bool watching_only) {
      std::vector<View> out{view};
      for (const OpenStream& s : kept)
        if (!watching_only || s.access != Access::Control) out.push_back(s.view);
      return out;
    };
    auto too_many_pixels = [](const char* whose, double pixels, double most, const char* drawn) {
      char figures[160];
      std::snprintf(figures, sizeof figures, "%s windows would be drawn in %.1f million pixels, more than the %.1f million",
                    whose, pixels / 1e6, most / 1e6);
      return Refusal(503, std::string("\"scale\": the ") + figures + " the server draws " + drawn +
                              "; ask for a smaller scale or fewer windows");
    };
    if (access != Access::Control) {
      const double pixels = DrawnPixels(views(true));
      if (pixels > options_.max_watch_pixels)
        throw too_many_pixels("watching streams'", pixels, options_.max_watch_pixels, "for watchers");
    }
    for (double pixels = DrawnPixels(views(false)); pixels > options_.max_stream_pixels;
         pixels = DrawnPixels(views(false))) {
      const auto it = yielding();
      if (it == kept.end()) throw too_many_pixels("open streams'", pixels, options_.max_stream_pixels, "at once");
      kept.erase(it);
    }
    for (const OpenStream& s : streams_)
      if (s.listener && std::none_of(kept.begin(), kept.end(), [&s](const OpenStream& k) { return k.number == s.number; }))
        shed.push_back(s.listener);
    kept.push_back({number, nullptr, address, access, keys_ ? CarriedKey(req, KeyCookie()) : "", view});
    streams_ = std::move(kept);
  }
  for (const auto& listener : shed) simulation_.Leave(listener);
}

void Server::PostClick(const Request& req, Response& res) {
  const MouseCommand command = ReadMouse(Body(req, {"window", "x", "y", "action", "count"}));
  json answer;
  simulation_.Apply([&](Panel& panel) {
    const ClickReport r = RunMouse(panel, command);
    json events = json::array(), windows = json::array();
    for (auto [event, value] : r.key_events) events.push_back({{"event", event}, {"value", value}});
    for (const WindowChange& c : r.windows) windows.push_back({{"op", c.op}, {"window", c.id}, {"result", c.result}});
    answer = {{"hit", HitKindName(r.hit)},        {"acted", r.acted},
              {"result", r.result},           {"gauge", r.pointer.gauge},
              {"cursor", r.pointer.cursor},   {"help", r.pointer.help_text},
              {"key_events", events},         {"windows", windows},
              {"layout_version", panel.layout_version()}};
  });
  Reply(res, 200, answer);
}

void Server::PostVariable(const Request& req, Response& res) {
  const VariableSetting setting = ReadVariableSetting(Body(req, {"variable", "value"}), "variable");
  Source owner = Source::Person;
  simulation_.Apply([&](Panel& panel) { owner = RunVariableSetting(panel, setting); });
  const VariableInfo& v = *setting.variable;
  Reply(res, 200,
        {{"id", v.id},
         {"name", v.name},
         {"value", setting.value},
         {"owner", SourceName(owner)},
         // A playing scenario writes its variables again on its next frame.
         {"overwritten_by_scenario", owner == Source::Scenario}});
}

void Server::PostFailure(const Request& req, Response& res) {
  const FailureSetting setting = ReadFailureSetting(Body(req, {"key", "failed"}));
  simulation_.Apply([&](Panel& panel) { RunFailureSetting(panel, setting); });
  Reply(res, 200, {{"key", setting.key->key}, {"name", setting.key->name}, {"failed", setting.failed}});
}

void Server::PostLighting(const Request& req, Response& res) {
  const LightingCommand command = ReadLighting(Body(req, {"night", "panel_lights"}));
  json answer;
  simulation_.Apply([&](Panel& panel) {
    RunLighting(panel, command);
    answer = {{"night", panel.night}, {"panel_lights", panel.panel_lights()}};
  });
  Reply(res, 200, answer);
}

void Server::PostScenario(const Request& req, Response& res) {
  const ScenarioCommand command = ReadScenario(Body(req, {"action", "value", "reset"}));
  json answer;
  simulation_.Apply([&](Panel& panel) {
    RunScenario(panel, command);
    answer = {{"time", panel.time()},
              {"duration", panel.scenario() ? panel.scenario()->duration() : 0.0},
              {"playing", panel.playing()},
              {"speed", panel.speed()},
              {"hand_changed", panel.hand_changed()}};
  });
  Reply(res, 200, answer);
}

void Server::PostWindow(const Request& req, Response& res) {
  const WindowCommand command = ReadWindow(Body(req, {"window", "visible"}));
  json answer;
  simulation_.Apply([&](Panel& panel) {
    RunWindow(panel, command);
    answer = LayoutJson(panel);
  });
  Reply(res, 200, answer);
}

void Server::RestoreState() {
  const std::string& path = options_.state_file;
  try {
    if (const auto saved = ReadStateFile(path)) {
      std::vector<std::string> left_out;
      simulation_.Apply([&](Panel& panel) { left_out = viewer::RestoreState(panel, *saved); });
      for (const std::string& what : left_out) options_.notice(path + ": this panel has no " + what + "; left out");
    }
  } catch (const StateError& e) {
    // Kept, not deleted: it may be worth a look, and the panel starts fresh.
    std::string aside;
    try {
      aside = "; moved aside to " + MoveAside(path);
    } catch (const std::exception& m) {
      aside = std::string("; ") + m.what();
    }
    options_.notice(path + ": " + e.what() + aside + "; starting with a fresh panel");
  }
  // Nothing is written until something changes.
  simulation_.Run([&](Panel& panel) { state_written_ = Dump(SavedState(panel), 2); });
}

void Server::SaveState() {
  std::string text;
  try {
    simulation_.Run([&](Panel& panel) { text = Dump(SavedState(panel), 2); });
  } catch (const std::exception&) {
    return;  // busy or stopped: the next second tries again, Stop the last time
  }
  if (text == state_written_) return;
  try {
    WriteFileAtomically(options_.state_file, text + "\n");
    state_written_ = std::move(text);
    write_failure_.clear();
  } catch (const std::exception& e) {
    if (e.what() != write_failure_) options_.notice(std::string(e.what()) + "; the panel's state is not being kept");
    write_failure_ = e.what();
  }
}

void Server::KeepState() {
  std::unique_lock lock(keeping_mutex_);
  while (!keeping_wake_.wait_for(lock, std::chrono::seconds(1), [this] { return keeping_stop_; })) {
    lock.unlock();
    SaveState();
    // `vantor-panel keys --revoke` rewrote the key file.
    if (keys_ && keys_->Reload()) EndRevokedStreams();
    lock.lock();
  }
}

}  // namespace vantor::viewer
