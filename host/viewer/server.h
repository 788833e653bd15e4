// vantor-panel serve: the panel behind a small web server. The page (the
// files of web/, built into the program) shows every open window as it is
// drawn, and sends clicks and settings back; docs/viewer.md lists the
// endpoints and the event stream.
#pragma once

#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "panel/panel.h"
#include "viewer/access.h"
#include "viewer/connection.h"
#include "viewer/layouts.h"
#include "viewer/key_store.h"
#include "viewer/saved_state.h"
#include "viewer/simulation.h"

namespace vantor::viewer {

struct ServerOptions {
  std::string bind = "127.0.0.1";
  int port = 8080;  // 0: any free port
  double dpi = 96;  // the screen's, for the page's true-size mode
  // What one client may send and hold: header count and size, the request
  // deadline, the body (16 KiB, framing included), connections per address.
  ConnectionLimits connections;
  int max_streams = 8;  // event streams at once; each holds a connection thread
  // Shared beyond loopback: the streams one client address may hold. Its
  // next one takes the place of its oldest (a page that reopens its stream
  // at another scale leaves the old one behind for a moment).
  int max_streams_per_address = 4;
  // The windows the streams show are drawn once at each scale in use: the
  // pixels of those drawings, every scale counted, stay within this. A
  // scale-4 stream of the default panel's eight windows takes 30.5 million.
  double max_stream_pixels = 32e6;
  // The drawings watching streams ask for, on their own: the first
  // drawing at a scale stops the panel's thread for a while (about a
  // second for the main window at scale 4 on a busy two-core machine), so
  // a watcher gets the scales a tablet needs (every window at scale 2 is
  // 7.6 million) and no more.
  double max_watch_pixels = 8e6;
  // Connections served at once, each on its own thread; more wait for one
  // to end. Far more than the streams, so that streams and clients that
  // send slowly never hold up a plain request.
  int max_connections = 128;
  // The panel's state is kept in this file (restored at start, saved within
  // a second of a change and at Stop); empty: not kept.
  std::string state_file;
  // Where the server tells of a state file it could not use or write;
  // standard error when not given.
  std::function<void(const std::string&)> notice;
  SimulationOptions simulation;
};

class Server {
 public:
  Server(std::unique_ptr<Panel> panel, ServerOptions options);
  ~Server();
  Server(const Server&) = delete;
  Server& operator=(const Server&) = delete;

  // Binds, starts the panel's thread and serves in the background; returns
  // the port. Throws std::runtime_error when the address cannot be bound.
  int Start();
  // Saves the state, ends every stream and request and stops the panel's
  // thread.
  void Stop();
  // What to open in a browser, e.g. "http://127.0.0.1:8080/".
  std::string Address() const;

  // Bound beyond this machine, the links that let a browser in: `control`
  // flies the panel, `watch` only shows it. Both empty on loopback, where
  // no key is asked for.
  struct Links {
    std::string control, watch;
  };
  Links SharedLinks() const;

 private:
  using Request = httplib::Request;
  using Response = httplib::Response;

  void Route();
  void GetState(const Request& req, Response& res);
  void GetHitMap(const Request& req, Response& res);
  void GetEvents(const Request& req, Response& res);
  void PostClick(const Request& req, Response& res);
  void PostVariable(const Request& req, Response& res);
  void PostFailure(const Request& req, Response& res);
  void PostLighting(const Request& req, Response& res);
  void PostScenario(const Request& req, Response& res);
  void PostWindow(const Request& req, Response& res);
  void GetPageFile(const Request& req, Response& res);
  void GetLinkCode(const Request& req, Response& res);
  void GetLayouts(const Request& req, Response& res);
  void GetLayout(const Request& req, Response& res);
  void PostLayout(const Request& req, Response& res);
  void DeleteLayout(const Request& req, Response& res);
  void GetKeys(const Request& req, Response& res);
  void PostKeys(const Request& req, Response& res);
  nlohmann::json KeysJson() const;
  void ExpiredPage(const Request& req, Response& res) const;
  // Ends every event stream whose key no longer gives it what it had.
  void EndRevokedStreams();
  // The links by way of a "host:port" a browser reached the server by.
  Links LinksAt(const std::string& host_and_port) const;
  // What the request's key allows; Control for everyone on loopback.
  Access AccessOf(const Request& req) const;
  // The cookie that carries the key: named with the port, so that two
  // servers on one machine each keep their own.
  std::string KeyCookie() const;
  // Makes room for a new event stream of `view`, or throws a Refusal
  // naming the limit. A stream with the control key is never turned away
  // by watchers: the oldest watching stream gives way to it.
  void AdmitStream(const View& view, const Request& req, uint64_t number);
  double DrawnPixels(const std::vector<View>& views) const;

  void RestoreState();
  // Writes the state when it differs from what was last written.
  void SaveState();
  void KeepState();  // the saving thread

  ServerOptions options_;
  std::unique_ptr<KeyStore> keys_;  // made when bound beyond loopback, at Start
  Simulation simulation_;
  std::unique_ptr<GuardedHttpServer> http_;
  std::thread serving_;
  std::atomic<bool> serving_ended_{false};
  int port_ = 0;
  // The event streams open, oldest first.
  struct OpenStream {
    uint64_t number;
    std::shared_ptr<Listener> listener;
    std::string address;
    Access access;
    std::string key;  // the key it was opened with, shared
    View view;
  };
  std::mutex streams_mutex_;
  std::vector<OpenStream> streams_;
  std::atomic<uint64_t> streams_opened_{0};
  std::map<uint32_t, double> window_pixels_;  // each window's pixels at scale 1; set before serving
  std::map<uint32_t, std::string> hit_maps_;  // touched on the panel's thread only

  std::unique_ptr<StateLock> state_lock_;  // held from Start on
  // Beside the state file (in memory without one), under its lock; made
  // at Start.
  std::unique_ptr<LayoutStore> layouts_;
  std::thread keeping_;
  std::mutex keeping_mutex_;
  std::condition_variable keeping_wake_;
  bool keeping_stop_ = false;
  std::string state_written_;  // the state file's text as last written
  std::string write_failure_;  // the last write error told, so it is told once
};

}  // namespace vantor::viewer
