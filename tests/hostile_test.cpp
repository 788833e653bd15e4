// Greedy and hostile clients against a real `vantor-panel serve`: each gets
// the answer naming the limit it ran into, while the viewer with the
// control key is answered within a second and the server's memory stays
// under one bound. The hostile clients connect from other loopback
// addresses (127.0.0.2 and up), so that to the server they are other
// machines than the viewer on 127.0.0.1.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <httplib.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <thread>
#include <vector>

#include "support/serve_process.h"

namespace vantor {
namespace {

using Clock = std::chrono::steady_clock;
using namespace std::chrono_literals;

// What the server may hold, whatever a client without the control key
// does: the panel and its modules, the drawings watchers may ask for (8
// million pixels), what the streams have waiting and a thread per
// connection.
#ifdef __SANITIZE_ADDRESS__
// AddressSanitizer keeps freed memory back for a while (256 MiB of it by
// default) and adds its shadow of every byte in use.
constexpr long kMemoryBound = 768L << 20;
#else
constexpr long kMemoryBound = 256L << 20;
#endif

struct Answer {
  int status = 0;  // 0: none came
  std::string text;
};

// A socket from 127.0.0.N to the server, written and read by hand.
class RawClient {
 public:
  RawClient(int port, int from) {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    source.sin_addr.s_addr = htonl(0x7F000000 | uint32_t(from));
    bind(fd_, reinterpret_cast<sockaddr*>(&source), sizeof source);
    // A server that takes nothing more holds a send no longer than this.
    timeval limit{5, 0};
    setsockopt(fd_, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(uint16_t(port));
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    connected_ = connect(fd_, reinterpret_cast<sockaddr*>(&to), sizeof to) == 0;
  }
  ~RawClient() { close(fd_); }
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  // False once the server has stopped taking what is sent.
  bool Send(std::string_view bytes) {
    for (size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return false;
      sent += size_t(n);
    }
    return connected_;
  }
  bool Answered() {
    pollfd p{fd_, POLLIN, 0};
    return poll(&p, 1, 0) > 0;
  }
  // The answer: its status line and headers and, when it has a length,
  // its body; of a stream, what came until `seen` was among it.
  Answer Read(std::chrono::milliseconds wait, const std::string& seen = "") {
    const auto until = Clock::now() + wait;
    Answer a;
    for (;;) {
      const size_t head_end = a.text.find("\r\n\r\n");
      const size_t length_at = a.text.find("Content-Length: ");
      const bool sized = head_end != std::string::npos && length_at < head_end;
      if (sized && a.text.size() - head_end - 4 >= size_t(std::atol(a.text.c_str() + length_at + 16))) break;
      if (!seen.empty() && a.text.find(seen) != std::string::npos) break;
      const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now()).count();
      pollfd p{fd_, POLLIN, 0};
      if (left <= 0 || poll(&p, 1, int(left)) <= 0) break;
      char buffer[65536];
      const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
      if (n <= 0) break;
      a.text.append(buffer, size_t(n));
    }
    if (a.text.rfind("HTTP/1.1 ", 0) == 0) a.status = std::atoi(a.text.c_str() + 9);
    return a;
  }

 private:
  int fd_ = -1;
  bool connected_ = false;
};

// Sends `head`, then `piece` again and again until the server answers or
// stops taking them, or `most` bytes have gone; the server's answer.
Answer Flood(RawClient& c, const std::string& head, const std::string& piece, size_t most) {
  bool taking = c.Send(head);
  for (size_t sent = head.size(); taking && sent < most && !c.Answered(); sent += piece.size()) taking = c.Send(piece);
  return c.Read(5s);
}

struct Target {
  int port;
  std::string control, watch;  // the keys

  std::string Cookie(const std::string& key) const {
    return "Cookie: vantor_token_" + std::to_string(port) + "=" + key + "\r\n";
  }
  std::string Head(const std::string& request, const std::string& headers) const {
    return request + " HTTP/1.1\r\nHost: 127.0.0.1:" + std::to_string(port) + "\r\n" + headers;
  }
};

// Opens event streams as `key`'s holder from 127.0.0.`from` on, `per_address`
// from each, never reading them; the first refusal, or the last answer.
Answer HoldStreams(const Target& t, const std::string& key, const std::vector<std::string>& scales, int per_address,
                   std::vector<std::unique_ptr<RawClient>>& held) {
  Answer last;
  for (size_t i = 0; i < scales.size(); ++i) {
    auto c = std::make_unique<RawClient>(t.port, 2 + int(i) / per_address);
    c->Send(t.Head("GET /api/events?scale=" + scales[i], t.Cookie(key) + "\r\n"));
    last = c->Read(5s, "event: layout");
    held.push_back(std::move(c));
    if (last.status != 200) break;
  }
  return last;
}

struct Hostile {
  const char* name;
  std::function<Answer(const Target&, std::vector<std::unique_ptr<RawClient>>& held)> attack;
  int status;        // the limit's answer
  const char* says;  // the words of it that name the limit
};

const Hostile kHostile[] = {
    {"three million short headers, no key",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       std::string lines;
       for (int i = 0; i < 8192; ++i) lines += "X-A: 1\r\n";
       return Flood(c, t.Head("GET /api/state", ""), lines, 3'000'000 * 8);
     },
     431, "more than 64 header lines"},
    {"a few headers of 8000 bytes each",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       return Flood(c, t.Head("GET /api/state", ""), "X-Big: " + std::string(8000, 'a') + "\r\n", 1 << 20);
     },
     431, "more than 32768 bytes"},
    {"a header line every half second",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       c.Send(t.Head("GET /api/state", t.Cookie(t.control)));
       for (int i = 0; i < 40 && !c.Answered(); ++i) {
         std::this_thread::sleep_for(500ms);
         c.Send("X-Slow: " + std::to_string(i) + "\r\n");
       }
       return c.Read(2s);
     },
     408, "did not arrive in full within 10 s"},
    {"a chunked body of 200 MB",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       const std::string head = t.Head("POST /api/lighting", t.Cookie(t.control) +
                                                                 "Content-Type: application/json\r\n"
                                                                 "Transfer-Encoding: chunked\r\n\r\n");
       return Flood(c, head, "10000\r\n" + std::string(0x10000, ' ') + "\r\n", 200 << 20);
     },
     413, "too large (more than 16384 bytes, chunk framing included)"},
    {"a body of 200 MB without a length",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       const std::string head =
           t.Head("POST /api/lighting", t.Cookie(t.control) + "Content-Type: application/json\r\n\r\n");
       return Flood(c, head, std::string(0x10000, ' '), 200 << 20);
     },
     411, "needs a Content-Length"},
    {"a gzip body",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       const std::string bomb = std::string("\x1f\x8b\x08\x00\x00\x00\x00\x00", 8) + std::string(12, '\0');
       c.Send(t.Head("POST /api/lighting", t.Cookie(t.control) +
                                               "Content-Type: application/json\r\nContent-Encoding: gzip\r\n"
                                               "Content-Length: 20\r\n\r\n") +
              bomb);
       return c.Read(5s);
     },
     415, "compressed bodies are not taken"},
    {"a Content-Length of 200 MB",
     [](const Target& t, auto&) {
       RawClient c(t.port, 2);
       const std::string head = t.Head("POST /api/lighting", t.Cookie(t.control) +
                                                                 "Content-Type: application/json\r\n"
                                                                 "Content-Length: 209715200\r\n\r\n");
       return Flood(c, head, std::string(0x10000, ' '), 200 << 20);
     },
     413, "too large (more than 16384 bytes)"},
    {"forty connections from one address",
     [](const Target& t, auto& held) {
       for (int i = 0; i < 40; ++i) held.push_back(std::make_unique<RawClient>(t.port, 2));
       // Which eight are turned away depends on which threads count first;
       // the others are closed when they have sent nothing for 2 s.
       Answer refused{0, ""};
       int refusals = 0;
       for (auto& c : held)
         if (Answer a = c->Read(3s); a.status == 503) {
           ++refusals;
           refused = a;
         }
       if (refusals != 8) refused = {0, std::to_string(refusals) + " of 40 refused"};
       return refused;
     },
     503, "too many connections from 127.0.0.2 (at most 32 at once)"},
    {"watchers holding every event stream from four addresses",
     [](const Target& t, auto& held) {
       return HoldStreams(t, t.watch, std::vector<std::string>(16, "1"), 4, held);
     },
     503, "all 8 event streams the server holds are open"},
    {"watchers asking for streams at scales 3 to 4",
     [](const Target& t, auto& held) {
       return HoldStreams(t, t.watch, {"3", "3.125", "3.25", "3.375", "3.5", "3.625", "3.75", "3.875", "4"}, 1, held);
     },
     503, "million pixels, more than the 8.0 million the server draws for watchers"},
};

// The control-key viewer's view of the server, asked four times a second,
// and the server's memory, while a hostile client works on it.
class Watchdog {
 public:
  Watchdog(const Target& t, const ServeProcess& serve) {
    thread_ = std::thread([this, t, &serve] {
      httplib::Client viewer("127.0.0.1", t.port);
      viewer.set_read_timeout(5s);
      const httplib::Headers cookie = {{"Cookie", "vantor_token_" + std::to_string(t.port) + "=" + t.control}};
      while (!stop_) {
        const auto asked = Clock::now();
        const auto r = viewer.Get("/api/state", cookie);
        const auto took = Clock::now() - asked;
        if (!r || r->status != 200) ++failures_;
        slowest_ = std::max<int64_t>(slowest_, std::chrono::duration_cast<std::chrono::milliseconds>(took).count());
        most_memory_ = std::max(most_memory_.load(), serve.ResidentBytes());
        std::this_thread::sleep_for(250ms);
      }
    });
  }
  ~Watchdog() { Stop(); }
  void Stop() {
    stop_ = true;
    if (thread_.joinable()) thread_.join();
  }
  int64_t slowest_ms() const { return slowest_; }
  int failures() const { return failures_; }
  long most_memory() const { return most_memory_; }

 private:
  std::thread thread_;
  std::atomic<bool> stop_{false};
  std::atomic<int64_t> slowest_{0};
  std::atomic<int> failures_{0};
  std::atomic<long> most_memory_{0};
};

TEST(ViewerUnderHostileClients, EachGetsItsLimitWhileTheControlViewerIsAnsweredAndMemoryStaysBounded) {
  ServeProcess serve({"--bind", "0.0.0.0", "--state", "none"});
  ASSERT_GT(serve.port(), 0);
  ASSERT_FALSE(serve.control_key().empty());
  const Target t{serve.port(), serve.control_key(), serve.watch_key()};
  for (const Hostile& h : kHostile) {
    Watchdog watchdog(t, serve);
    std::vector<std::unique_ptr<RawClient>> held;
    const Answer answer = h.attack(t, held);
    EXPECT_EQ(answer.status, h.status) << h.name << ": " << answer.text.substr(0, 400);
    EXPECT_NE(answer.text.find(h.says), std::string::npos) << h.name << ": " << answer.text.substr(0, 400);
    {
      // With the hostile client still holding on, the viewer's own stream opens at once.
      RawClient viewer(t.port, 1);
      const auto asked = Clock::now();
      viewer.Send(t.Head("GET /api/events", t.Cookie(t.control) + "\r\n"));
      const Answer stream = viewer.Read(1s, "event: layout");
      EXPECT_EQ(stream.status, 200) << h.name << ": the viewer's stream: " << stream.text.substr(0, 300);
      EXPECT_NE(stream.text.find("event: layout"), std::string::npos)
          << h.name << ": nothing streamed within "
          << std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - asked).count() << " ms";
    }
    watchdog.Stop();
    EXPECT_EQ(watchdog.failures(), 0) << h.name;
    EXPECT_LT(watchdog.slowest_ms(), 1000) << h.name;
    EXPECT_LT(watchdog.most_memory(), kMemoryBound) << h.name;
    held.clear();
    // The server lets a stream go when its next write finds the client gone.
    std::this_thread::sleep_for(1500ms);
    std::printf("[ figures  ] %-58s answered %d; viewer's slowest state %3lld ms; resident at most %4ld MiB\n", h.name,
                answer.status, static_cast<long long>(watchdog.slowest_ms()), watchdog.most_memory() >> 20);
  }
}

// Bound to loopback, the server answers only to a Host that is a loopback
// address or localhost, parsed as such: a name that merely starts like one
// is any DNS server's to point here, and the browser then sends the page's
// requests to this server under that name.
TEST(ViewerUnderHostileClients, OnLoopbackOnlyALoopbackHostIsAnswered) {
  ServeProcess serve({"--state", "none"});
  ASSERT_GT(serve.port(), 0);
  const struct {
    std::string host;
    int status;
  } cases[] = {
      {"127.0.0.1", 200},
      {"127.0.0.1:8080", 200},
      {"127.45.6.7:80", 200},
      {"localhost", 200},
      {"LocalHost:3000", 200},
      {"[::1]", 200},
      {"[::1]:8080", 200},
      {"127.attacker.example", 403},
      {"127.0.0.1.attacker.example", 403},
      {"127.0.0.1.nip.io:8080", 403},
      {"localhost.attacker.example", 403},
      {"attacker.example", 403},
      {"127.1", 403},
      {"0x7f.0.0.1", 403},
      {"128.0.0.1", 403},
      {"::1", 403},
      {"[::1].attacker.example", 403},
      {"[::ffff:127.0.0.1]", 403},
      {"127.0.0.1:", 403},
      {"127.0.0.1:80a", 403},
      {"127.0.0.1:8080:1", 403},
      {"", 403},
  };
  for (const auto& c : cases) {
    RawClient client(serve.port(), 1);
    const std::string body = R"({"key": 9, "failed": false})";
    client.Send("POST /api/failure HTTP/1.1\r\nHost: " + c.host +
                "\r\nContent-Type: application/json\r\nContent-Length: " + std::to_string(body.size()) + "\r\n\r\n" +
                body);
    const Answer a = client.Read(5s);
    EXPECT_EQ(a.status, c.status) << "Host: " << c.host << " → " << a.text.substr(0, 300);
  }
}

}  // namespace
}  // namespace vantor
