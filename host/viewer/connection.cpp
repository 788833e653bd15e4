#include "viewer/connection.h"

#include <netdb.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <nlohmann/json.hpp>

namespace vantor::viewer {

namespace {

using Clock = std::chrono::steady_clock;

// Requests one connection may carry before the server closes it.
constexpr int kRequestsPerConnection = 100;

// After a refusal the connection is read from for a moment before it is
// closed: closing a socket with unread bytes resets it, and a reset may
// destroy the answer before the client has read it.
constexpr auto kLingerTime = std::chrono::seconds(1);
constexpr size_t kLingerBytes = 1 << 20;

const char* Reason(int status) {
  switch (status) {
    case 408: return "Request Timeout";
    case 413: return "Payload Too Large";
    case 431: return "Request Header Fields Too Large";
    default: return "Service Unavailable";
  }
}

// A whole answer for a client refused before there is a request to answer.
std::string RawAnswer(int status, const std::string& message) {
  const std::string body = nlohmann::json{{"error", message}}.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
  return "HTTP/1.1 " + std::to_string(status) + " " + Reason(status) +
         "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) +
         "\r\nConnection: close\r\nX-Content-Type-Options: nosniff\r\nCache-Control: no-store\r\n\r\n" + body;
}

// The events that came on the socket within `timeout`; 0 for none.
short Await(socket_t sock, short events, Clock::duration timeout) {
  pollfd p{sock, events, 0};
  const int ms = int(std::max<int64_t>(0, std::chrono::ceil<std::chrono::milliseconds>(timeout).count()));
  for (;;) {
    const int n = ::poll(&p, 1, ms);
    if (n < 0 && errno == EINTR) continue;
    return n > 0 ? p.revents : 0;
  }
}

void AddressOf(int (*name)(int, sockaddr*, socklen_t*), socket_t sock, std::string& ip, int& port) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char text[NI_MAXHOST] = "";
  char service[NI_MAXSERV] = "";
  if (name(sock, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      getnameinfo(reinterpret_cast<sockaddr*>(&address), length, text, sizeof text, service, sizeof service,
                  NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return;
  ip = text;
  port = std::atoi(service);
}

class Connection final : public httplib::Stream {
 public:
  Connection(socket_t sock, const ConnectionLimits& limits) : sock_(sock), limits_(limits) {}

  bool is_readable() const override { return begin_ < end_ || Await(sock_, POLLIN, limits_.read_timeout) != 0; }
  bool is_writable() const override {
    return !refused_ && (Await(sock_, POLLOUT, limits_.write_timeout) & (POLLOUT | POLLERR | POLLHUP)) == POLLOUT;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (refused_ || overrun_ != Overrun::None) return -1;
    if (begin_ == end_) {
      const ssize_t got = Fill();
      if (got <= 0) return got;
    }
    return head_ ? ReadHead(ptr, size) : ReadBody(ptr, size);
  }

  ssize_t write(const char* ptr, size_t size) override {
    if (refused_) return ssize_t(size);  // the connection's one answer has been written
    for (size_t sent = 0; sent < size;) {
      if ((Await(sock_, POLLOUT, limits_.write_timeout) & (POLLOUT | POLLERR | POLLHUP)) != POLLOUT) return -1;
      const ssize_t n = ::send(sock_, ptr + sent, size - sent, MSG_NOSIGNAL);
      if (n < 0 && (errno == EINTR || errno == EAGAIN)) continue;
      if (n <= 0) return -1;
      sent += size_t(n);
    }
    return ssize_t(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override { AddressOf(::getpeername, sock_, ip, port); }
  void get_local_ip_and_port(std::string& ip, int& port) const override { AddressOf(::getsockname, sock_, ip, port); }
  socket_t socket() const override { return sock_; }

  // Waits for the next request of a kept-alive connection; false when
  // none comes in time or the client has gone.
  bool NextRequest() {
    head_ = true;
    head_bytes_ = body_bytes_ = line_length_ = 0;
    lines_ = 0;
    last_ = 0;
    started_ = begin_ < end_;  // pipelined: the request is here already
    if (started_) deadline_ = Clock::now() + limits_.request_deadline;
    return started_ || (Await(sock_, POLLIN, limits_.keep_alive) & POLLIN) != 0;
  }

  // Answers the client with `status` and the reason, and takes nothing
  // more from it.
  void Refuse(int status, const std::string& message) {
    if (refused_) return;
    const std::string answer = RawAnswer(status, message);
    write(answer.data(), answer.size());
    refused_ = true;
  }

  bool must_close() const { return refused_ || close_after_answer_ || overrun_ != Overrun::None; }
  Overrun overrun() const { return overrun_; }
  void CloseAfterAnswer() { close_after_answer_ = true; }

  void Linger() {
    ::shutdown(sock_, SHUT_WR);
    const auto until = Clock::now() + kLingerTime;
    char sink[4096];
    for (size_t drained = 0; drained < kLingerBytes;) {
      if (!(Await(sock_, POLLIN, until - Clock::now()) & (POLLIN | POLLHUP))) return;
      const ssize_t n = ::recv(sock_, sink, sizeof sink, 0);
      if (n <= 0) return;
      drained += size_t(n);
    }
  }

 private:
  ssize_t Fill() {
    const auto left = started_ ? deadline_ - Clock::now() : Clock::duration::max();
    const bool deadline_first = left <= limits_.read_timeout;
    if (Await(sock_, POLLIN, deadline_first ? left : limits_.read_timeout) == 0) {
      if (deadline_first) Late();
      return -1;  // a client that stopped sending: the connection ends
    }
    ssize_t n;
    do n = ::recv(sock_, buffer_, sizeof buffer_, 0);
    while (n < 0 && errno == EINTR);
    if (n <= 0) return n;
    begin_ = 0;
    end_ = size_t(n);
    if (!started_) {
      started_ = true;
      deadline_ = Clock::now() + limits_.request_deadline;
    }
    return n;
  }

  void Late() {
    char seconds[16];
    std::snprintf(seconds, sizeof seconds, "%g", limits_.request_deadline.count() / 1000.0);
    Refuse(408, std::string("the request did not arrive in full within ") + seconds + " s");
  }

  // The head is handed over up to its blank line and no further, each
  // line counted as it passes.
  ssize_t ReadHead(char* ptr, size_t size) {
    size_t n = 0;
    while (n < size && begin_ < end_ && head_) {
      const char c = buffer_[begin_++];
      ptr[n++] = c;
      ++head_bytes_;
      const char before = last_;
      last_ = c;
      if (c != '\n') {
        ++line_length_;
        continue;
      }
      const bool blank = line_length_ == 0 || (line_length_ == 1 && before == '\r');
      if (blank && lines_ > 0) head_ = false;
      else ++lines_;
      line_length_ = 0;
    }
    if (head_bytes_ > limits_.max_head_bytes) {
      Refuse(431, "the request line and headers come to more than " + std::to_string(limits_.max_head_bytes) +
                      " bytes");
      return -1;
    }
    if (lines_ - 1 > limits_.max_header_lines) {
      Refuse(431, "the request has more than " + std::to_string(limits_.max_header_lines) + " header lines");
      return -1;
    }
    return ssize_t(n);
  }

  ssize_t ReadBody(char* ptr, size_t size) {
    if (body_bytes_ >= limits_.max_body_bytes) {
      overrun_ = Overrun::Body;
      return -1;
    }
    const size_t n = std::min({size, end_ - begin_, limits_.max_body_bytes - body_bytes_});
    std::memcpy(ptr, buffer_ + begin_, n);
    begin_ += n;
    body_bytes_ += n;
    return ssize_t(n);
  }

  const socket_t sock_;
  const ConnectionLimits& limits_;
  // What came from the socket and is not handed over yet: the start of
  // the next pipelined request stays here for it.
  char buffer_[4096];
  size_t begin_ = 0, end_ = 0;

  // The request being read.
  bool head_ = true;
  bool started_ = false;
  Clock::time_point deadline_;
  size_t head_bytes_ = 0, body_bytes_ = 0, line_length_ = 0;
  int lines_ = 0;  // the request line and the headers so far
  char last_ = 0;

  bool refused_ = false, close_after_answer_ = false;
  Overrun overrun_ = Overrun::None;
};

// The connection whose request this thread answers: httplib runs a
// connection's handlers on the thread that reads it.
thread_local Connection* current = nullptr;

}  // namespace

GuardedHttpServer::GuardedHttpServer(ConnectionLimits limits) : limits_(limits) {
  // What httplib tells clients in its Keep-Alive header: a client that
  // believed a longer idle time would send on a connection already closed.
  set_keep_alive_timeout(std::chrono::ceil<std::chrono::seconds>(limits_.keep_alive).count());
  set_keep_alive_max_count(kRequestsPerConnection);
}

void GuardedHttpServer::CloseAfterAnswer() {
  if (current != nullptr) current->CloseAfterAnswer();
}

Overrun GuardedHttpServer::OverrunOfThisRequest() { return current != nullptr ? current->overrun() : Overrun::None; }

bool GuardedHttpServer::process_and_close_socket(socket_t sock) {
  Connection connection(sock, limits_);
  std::string address;
  int port = 0;
  connection.get_remote_ip_and_port(address, port);
  bool admitted = false;
  {
    std::lock_guard lock(addresses_mutex_);
    int& open = open_by_address_[address];
    if (open < limits_.max_per_address) {
      ++open;
      admitted = true;
    }
  }
  bool ok = false;
  if (!admitted) {
    connection.Refuse(503, "too many connections from " + address + " (at most " +
                               std::to_string(limits_.max_per_address) + " at once)");
  } else {
    current = &connection;
    for (int served = 1; svr_sock_ != INVALID_SOCKET && connection.NextRequest(); ++served) {
      bool closed = false;
      ok = process_request(connection, served == kRequestsPerConnection, closed, nullptr);
      if (!ok || closed || connection.must_close() || served == kRequestsPerConnection) break;
    }
    current = nullptr;
  }
  if (connection.must_close()) connection.Linger();
  ::shutdown(sock, SHUT_RDWR);
  ::close(sock);
  if (admitted) {
    std::lock_guard lock(addresses_mutex_);
    if (--open_by_address_[address] == 0) open_by_address_.erase(address);
  }
  return ok;
}

}  // namespace vantor::viewer
