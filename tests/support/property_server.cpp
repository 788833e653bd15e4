/*
 * A loopback line-protocol server for tests that runs on one background thread, serving one client
 * connection at a time from a property table shared with the test thread under `mutex_`. The
 * constructor and `Restart` bind with `Listen` and then start `Serve`; `Stop` sets `stopping_`,
 * which both polling loops check every 20 ms, and joins before closing the listener. `Serve`
 * stores each `set` and logs it in `writes_`, waking `AwaitWrite`, and answers each `get` from the
 * table, with the injected failures (`delay_ms_`, `garbage_`, `stop_mid_line_`) applied on the way
 * out.
 */
#include "support/property_server.h"

#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <stdexcept>

namespace vantor::test {
namespace {

// Sends everything; false once the peer is gone.
bool SendAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return instead of a SIGPIPE that
    // would end the test binary.
    const ssize_t n = send(fd, text.data() + done, text.size() - done, MSG_NOSIGNAL);
    if (n <= 0) return false;
    done += static_cast<size_t>(n);
  }
  return true;
}

}  // namespace

PropertyServer::PropertyServer(int port) : port_(port) {
  Listen();
  thread_ = std::thread([this] { Serve(); });
}

PropertyServer::~PropertyServer() { Stop(); }

void PropertyServer::Listen() {
  // Runs again from `Restart`; by then `port_` holds the port first bound, so a restarted server
  // comes back where the client expects it.
  listener_ = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  const int one = 1;
  // SO_REUSEADDR lets `Restart` bind the same port again at once after the old socket is closed.
  setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  addr.sin_port = htons(static_cast<uint16_t>(port_));
  if (bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 || listen(listener_, 4) != 0)
    throw std::runtime_error("the test property server cannot listen on port " + std::to_string(port_));
  socklen_t len = sizeof addr;
  // With port 0 the kernel picks the port; reading it back here is what makes `port()` usable.
  getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
}

void PropertyServer::Stop() {
  // `Serve` sees this within one 20 ms poll and returns, so the join below does not hang; a second
  // call finds nothing to join and `listener_` already -1.
  stopping_ = true;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) close(listener_);
  listener_ = -1;
}

void PropertyServer::Restart() {
  Stop();
  // Cleared only after the old thread has been joined, so that thread cannot miss the stop.
  stopping_ = false;
  Listen();
  thread_ = std::thread([this] { Serve(); });
}

void PropertyServer::Set(const std::string& property, const std::string& value) {
  std::lock_guard lock(mutex_);
  properties_[property] = value;
}

std::string PropertyServer::Get(const std::string& property) const {
  std::lock_guard lock(mutex_);
  const auto it = properties_.find(property);
  return it == properties_.end() ? "" : it->second;
}

std::vector<std::pair<std::string, std::string>> PropertyServer::Writes() const {
  std::lock_guard lock(mutex_);
  return writes_;
}

void PropertyServer::ClearWrites() {
  std::lock_guard lock(mutex_);
  writes_.clear();
}

std::string PropertyServer::AwaitWrite(const std::string& property, std::chrono::milliseconds wait) {
  std::unique_lock lock(mutex_);
  std::string value;
  // The predicate runs before any waiting, so a write already logged returns at once; the last
  // matching write wins, and a `set` with an empty value counts as none.
  written_.wait_for(lock, wait, [&] {
    for (const auto& [p, v] : writes_)
      if (p == property) value = v;
    return !value.empty();
  });
  return value;
}

void PropertyServer::SendGarbage(std::vector<std::string> lines) {
  std::lock_guard lock(mutex_);
  garbage_ = std::move(lines);
}

void PropertyServer::Serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (poll(&p, 1, 20) != 1) continue;
    const int fd = accept(listener_, nullptr, nullptr);
    if (fd < 0) continue;
    std::string input;
    bool open = true;
    while (open && !stopping_) {
      pollfd c{fd, POLLIN, 0};
      if (poll(&c, 1, 20) != 1) continue;
      char buf[4096];
      const ssize_t n = recv(fd, buf, sizeof buf, 0);
      if (n <= 0) break;
      input.append(buf, static_cast<size_t>(n));
      std::string out;
      size_t start = 0;
      // Only whole lines are handled; a partial line stays in `input` until the rest arrives, and
      // `start` marks how much has been consumed.
      for (size_t nl; open && (nl = input.find('\n', start)) != std::string::npos; start = nl + 1) {
        std::string line = input.substr(start, nl - start);
        if (!line.empty() && line.back() == '\r') line.pop_back();
        // Answers gathered so far go out before the pause, so the client sees them arrive late
        // rather than everything at once.
        if (delay_ms_ > 0 && line.starts_with("get ")) {
          // Slowness shows between batches, not between lines of one.
          if (!SendAll(fd, out)) open = false;
          out.clear();
          if (line.find("vantor") != std::string::npos)
            std::this_thread::sleep_for(std::chrono::milliseconds(delay_ms_.load()));
        }
        if (line.starts_with("set ")) {
          // "set /a/b 12" gives property "/a/b" and value "12"; "set /a/b" has no second space, so
          // the property is the rest of the line and the value is empty.
          const size_t space = line.find(' ', 4);
          const std::string property = line.substr(4, space - 4);
          const std::string value = space == std::string::npos ? "" : line.substr(space + 1);
          std::lock_guard lock(mutex_);
          properties_[property] = value;
          // Properties containing "vantor" are stored but kept out of `writes_`.
          if (property.find("vantor") == std::string::npos) {
            writes_.emplace_back(property, value);
            written_.notify_all();
          }
        } else if (line.starts_with("get ")) {
          std::string answer;
          {
            std::lock_guard lock(mutex_);
            // Garbage is sent once: cleared as soon as it is queued ahead of this answer.
            for (const std::string& g : garbage_) out += g + "\r\n";
            garbage_.clear();
            const auto it = properties_.find(line.substr(4));
            answer = it == properties_.end() ? "" : it->second;
          }
          // `exchange` both reads and clears the flag, so exactly one `get` is cut short.
          if (stop_mid_line_.exchange(false)) {
            // Half an answer (at least one character), then nothing more.
            SendAll(fd, out + "1" + answer.substr(0, answer.size() / 2));
            open = false;
            break;
          }
          out += answer + "\r\n";
          ++answered_;
        }
        // "data" needs no answer: this server always speaks data mode.
      }
      // Drops only the consumed lines, keeping any unfinished one for the next read.
      input.erase(0, std::min(start, input.size()));
      if (open && !SendAll(fd, out)) open = false;
    }
    close(fd);
  }
}

}  // namespace vantor::test
