/*
 * Parses a browser's view options and fans server-sent event messages out to listeners. EventHub
 * keeps a list of Listener queues under its own mutex and takes a listener's mutex only while
 * holding it, in Push, TakeBehind and Close; a stream thread blocks in Listener::Take until
 * messages arrive or the listener closes. A listener whose queue would pass max_queued_bytes_ is
 * emptied and marked behind, drops messages until TakeBehind hands it back to be started over, and
 * only gets messages numbered above the one it joined after.
 */
#include "viewer/events.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>

#include "core/ids.h"

namespace vantor::viewer {

// A scale is stored in eighths, rounded: 1.5 gives 12 and 0.3 gives 2; the bounds 0.25 and 4 give
// 2 and 32.
View ParseView(const std::optional<std::string>& scale, const std::optional<std::string>& windows) {
  View view;
  if (scale) {
    double value = 0;
    const char* end = scale->data() + scale->size();
    const auto [stop, error] = std::from_chars(scale->data(), end, value);
    // from_chars must use the whole string, so "1.5x" or " 1" fail.
    if (scale->empty() || error != std::errc() || stop != end || !std::isfinite(value))
      throw std::invalid_argument("\"scale\" must be a number, not \"" + *scale + "\"");
    if (!(value >= 0.25 && value <= 4)) throw std::invalid_argument("\"scale\" must be from 0.25 to 4, not " + *scale);
    view.eighths = static_cast<int>(std::lround(value * 8));
  }
  if (windows) {
    std::string_view rest = *windows;
    // Each comma-separated item must parse as an id, and one item that does not fails the whole
    // list.
    for (;;) {
      const size_t comma = rest.find(',');
      const std::string_view item = rest.substr(0, comma);
      const auto id = ParseId(item);
      if (!id) throw std::invalid_argument("\"windows\" must list window ids separated by commas, not \"" + *windows + "\"");
      view.windows.insert(*id);
      if (comma == std::string_view::npos) break;
      rest.remove_prefix(comma + 1);
    }
  }
  return view;
}

Message MakeEvent(const std::string& name, const std::string& data) {
  // The server-sent events form: an event line, a data line and a blank line ending the message;
  // shared, so one string serves every listener it is pushed to.
  return std::make_shared<const std::string>("event: " + name + "\ndata: " + data + "\n\n");
}

std::vector<Message> Listener::Take(std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  // Returns after `wait` even when nothing came, with an empty list; the whole queue is taken at
  // once and its byte count reset.
  ready_.wait_for(lock, wait, [&] { return closed_ || !queue_.empty(); });
  std::vector<Message> out(queue_.begin(), queue_.end());
  queue_.clear();
  queued_bytes_ = 0;
  return out;
}

bool Listener::closed() const {
  std::lock_guard lock(mutex_);
  return closed_;
}

std::shared_ptr<Listener> EventHub::Add(View view, uint64_t joined_after) {
  auto listener = std::make_shared<Listener>();
  listener->view_ = std::move(view);
  listener->joined_after_ = joined_after;
  std::lock_guard lock(mutex_);
  // A hub already closed hands back a listener closed from the start and never registered, so its
  // Take returns at once.
  if (closed_) listener->closed_ = true;
  else listeners_.push_back(listener);
  return listener;
}

void EventHub::Remove(const std::shared_ptr<Listener>& listener) {
  {
    std::lock_guard lock(mutex_);
    std::erase(listeners_, listener);
  }
  // A stream removed while its browser still reads it (it gave way to
  // another) ends at once.
  {
    // Closing under the listener's own mutex, then notifying, wakes a Take that is waiting on it.
    std::lock_guard lock(listener->mutex_);
    listener->closed_ = true;
  }
  listener->ready_.notify_all();
}

size_t EventHub::size() const {
  std::lock_guard lock(mutex_);
  return listeners_.size();
}

// Callers hold the hub's mutex; the listener's is taken inside it, the same order as in TakeBehind
// and Close.
void EventHub::Push(Listener& l, const Message& message) {
  {
    std::lock_guard lock(l.mutex_);
    if (l.closed_) return;
    // E.g. with a limit of 1000 bytes, 900 queued and a 200-byte message, the queue is emptied and
    // this message is dropped too.
    if (l.queued_bytes_ + message->size() > max_queued_bytes_) {
      // Whatever is queued is out of date by now; start that browser over.
      l.queue_.clear();
      l.queued_bytes_ = 0;
      l.behind_ = true;
    } else if (!l.behind_) {
      l.queue_.push_back(message);
      l.queued_bytes_ += message->size();
    }
  }
  l.ready_.notify_one();
}

void EventHub::Broadcast(const Message& message, uint64_t number) {
  std::lock_guard lock(mutex_);
  // number > joined_after_ keeps from a listener every message numbered at or before the point it
  // joined after.
  for (auto& l : listeners_)
    if (number > l->joined_after_) Push(*l, message);
}

void EventHub::Broadcast(const Message& message, int eighths, uint32_t window, uint64_t number) {
  std::lock_guard lock(mutex_);
  for (auto& l : listeners_)
    if (number > l->joined_after_ && l->view_.eighths == eighths && l->view_.Shows(window)) Push(*l, message);
}

std::vector<View> EventHub::Views() const {
  std::lock_guard lock(mutex_);
  std::vector<View> out;
  for (const auto& l : listeners_) out.push_back(l->view_);
  return out;
}

void EventHub::Send(Listener& listener, const Message& message) {
  std::lock_guard lock(mutex_);
  Push(listener, message);
}

// Each flag is cleared as it is collected, so a listener is returned once each time it falls
// behind.
std::vector<std::shared_ptr<Listener>> EventHub::TakeBehind() {
  std::lock_guard lock(mutex_);
  std::vector<std::shared_ptr<Listener>> out;
  for (auto& l : listeners_) {
    std::lock_guard inner(l->mutex_);
    if (l->behind_) {
      l->behind_ = false;
      out.push_back(l);
    }
  }
  return out;
}

void EventHub::Close() {
  std::lock_guard lock(mutex_);
  closed_ = true;
  for (auto& l : listeners_) {
    {
      std::lock_guard inner(l->mutex_);
      l->closed_ = true;
    }
    l->ready_.notify_all();
  }
  // Listeners are closed, woken and dropped; any later Add gets a listener closed from the start.
  listeners_.clear();
}

}  // namespace vantor::viewer
