// The viewer's HTTP connections, held to limits before any work is done
// for the client. cpp-httplib caps each header line but not their number,
// reads chunked bodies and bodies without a length whole, has no deadline
// for a whole request, and starts every request of a kept-alive connection
// on a fresh socket reader, which loses the pipelined requests the last
// one had already read. Here each connection has one reader for its whole
// life that counts what the client sends as it arrives: past a limit the
// client gets a status naming that limit and the connection ends.
#pragma once

#include <httplib.h>

#include <chrono>
#include <cstddef>
#include <map>
#include <mutex>
#include <string>

namespace vantor::viewer {

struct ConnectionLimits {
  size_t max_head_bytes = 32 * 1024;  // the request line and every header, line ends included
  int max_header_lines = 64;
  // From a request's first byte to its last; a client that sends slowly
  // cannot hold its thread for longer.
  std::chrono::milliseconds request_deadline{10000};
  // Between two reads of one request, and for a write to a client.
  std::chrono::milliseconds read_timeout{5000};
  std::chrono::milliseconds write_timeout{5000};
  // A kept-alive connection idle for longer is closed.
  std::chrono::milliseconds keep_alive{2000};
  // A request's body as it travels, chunk framing included.
  size_t max_body_bytes = 16 * 1024;
  int max_per_address = 32;  // connections open at once from one client address
};

// How a request was cut off by its connection, for the error's wording.
enum class Overrun { None, Body };

class GuardedHttpServer : public httplib::Server {
 public:
  explicit GuardedHttpServer(ConnectionLimits limits);

  // Once bound: httplib listens with a queue of 5 connections not yet
  // taken, and a burst of more is held back by the system for seconds.
  void WidenAcceptQueue() { ::listen(svr_sock_, SOMAXCONN); }

  // For the request being answered on the calling thread: its connection
  // ends after this answer (the rest of what it sent is not read).
  static void CloseAfterAnswer();
  // What cut off the request being answered on the calling thread.
  static Overrun OverrunOfThisRequest();

 private:
  bool process_and_close_socket(socket_t sock) override;

  const ConnectionLimits limits_;
  std::mutex addresses_mutex_;
  std::map<std::string, int> open_by_address_;
};

}  // namespace vantor::viewer
