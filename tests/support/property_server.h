// A small stand-in for FlightGear's property server, for the link's tests:
// the line protocol's `data`, `get` and `set` on a flat table of
// properties, one connection at a time, and the ways a real server fails
// on demand (answering slowly, sending garbage, stopping mid-line,
// going away and coming back on the same port).
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace vantor::test {

class PropertyServer {
 public:
  // Listens on 127.0.0.1; port 0 takes any free one.
  explicit PropertyServer(int port = 0);
  ~PropertyServer();

  int port() const { return port_; }
  void Set(const std::string& property, const std::string& value);
  std::string Get(const std::string& property) const;
  // Every `set` a client sent, but the link's batch marker.
  std::vector<std::pair<std::string, std::string>> Writes() const;
  void ClearWrites();
  // Waits up to `wait` for a `set` of the property; its value, or "" if none came.
  std::string AwaitWrite(const std::string& property, std::chrono::milliseconds wait = std::chrono::seconds(3));
  // How many `get`s have been answered.
  uint64_t answered() const { return answered_; }

  // Each command waits this long before it is answered.
  void AnswerSlowly(std::chrono::milliseconds delay) { delay_ms_ = static_cast<int>(delay.count()); }
  // These lines go out, once, before the answer to the next `get`.
  void SendGarbage(std::vector<std::string> lines);
  // The next `get` gets half of its answer, then the connection closes.
  void StopMidLine() { stop_mid_line_ = true; }
  // Closes the connection and the listening socket, as a server that dies.
  void Stop();
  // Listens again on the same port.
  void Restart();

 private:
  void Listen();
  void Serve();

  int port_;
  int listener_ = -1;
  std::thread thread_;
  std::atomic<bool> stopping_{false};
  std::atomic<int> delay_ms_{0};
  std::atomic<bool> stop_mid_line_{false};
  std::atomic<uint64_t> answered_{0};

  mutable std::mutex mutex_;
  std::condition_variable written_;
  std::map<std::string, std::string> properties_;
  std::vector<std::pair<std::string, std::string>> writes_;
  std::vector<std::string> garbage_;
};

}  // namespace vantor::test
