// The event stream's listeners. The simulation thread puts each message
// once into every listener's queue; each connection's own thread takes
// from its queue and writes to its socket, so a slow or vanished browser
// never holds up the panel or the other browsers.
#pragma once

#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace vantor::viewer {

using Message = std::shared_ptr<const std::string>;

// What one browser asked to see: the scale it shows the windows at, in
// eighths (8 is 1:1), and which windows (none named: every one).
struct View {
  int eighths = 8;
  std::set<uint32_t> windows;

  bool Shows(uint32_t window) const { return windows.empty() || windows.contains(window); }
  bool operator==(const View&) const = default;
};

// A view from the event stream's query: "scale" a number from 0.25 to 4,
// rounded to the nearest eighth (1 when not given), and "windows" a
// comma-separated list of window ids. Throws std::invalid_argument naming
// the field.
View ParseView(const std::optional<std::string>& scale, const std::optional<std::string>& windows);

// One server-sent event: "event: NAME" and the data on one line.
Message MakeEvent(const std::string& name, const std::string& data);

class Listener {
 public:
  // What the connection writes next: waits up to `wait` for messages.
  // Empty with closed() once the stream is over.
  std::vector<Message> Take(std::chrono::milliseconds wait);
  bool closed() const;
  const View& view() const { return view_; }

 private:
  friend class EventHub;
  View view_;
  uint64_t joined_after_ = 0;  // broadcasts numbered up to this one are not for it
  mutable std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<Message> queue_;
  size_t queued_bytes_ = 0;
  bool closed_ = false;
  bool behind_ = false;  // dropped messages: needs whole pictures again
};

class EventHub {
 public:
  // Messages a listener may have waiting before it is considered lost
  // behind; its queue is then dropped and it is brought up to date afresh.
  explicit EventHub(size_t max_queued_bytes = 64 << 20) : max_queued_bytes_(max_queued_bytes) {}

  // A listener for broadcasts numbered after `joined_after`: what was
  // broadcast before it joined reaches it in its fresh start instead.
  std::shared_ptr<Listener> Add(View view = {}, uint64_t joined_after = 0);
  // Takes the listener out and ends its stream.
  void Remove(const std::shared_ptr<Listener>& listener);
  size_t size() const;

  // Broadcasts are numbered by whoever makes them, in the order made: one
  // reaches the listeners that joined before it was made.
  void Broadcast(const Message& message, uint64_t number = UINT64_MAX);
  // To the listeners that show that window at that scale only.
  void Broadcast(const Message& message, int eighths, uint32_t window, uint64_t number);
  // Every listener's view.
  std::vector<View> Views() const;
  void Send(Listener& listener, const Message& message);
  // Listeners whose queues overflowed since the last call; their flag is
  // cleared, and the caller owes each a fresh start.
  std::vector<std::shared_ptr<Listener>> TakeBehind();

  // Ends every stream: their Take returns at once, and Add gives closed listeners.
  void Close();

 private:
  void Push(Listener& listener, const Message& message);

  mutable std::mutex mutex_;
  std::vector<std::shared_ptr<Listener>> listeners_;
  size_t max_queued_bytes_;
  bool closed_ = false;
};

}  // namespace vantor::viewer
