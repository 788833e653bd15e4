// The event stream gzipped for a browser that takes it. A stream is mostly
// base64 PNG patches: six bits of every eight carry something, so even a
// stream of compressed pictures shrinks by a third. Every batch of
// messages is flushed whole, so the browser reads each message the moment
// it arrives, as it would without compression.
#pragma once

#include <zlib.h>

#include <string>
#include <string_view>

namespace vantor::viewer {

// Whether an Accept-Encoding header takes gzip: named (any case) without
// "q=0", or "*" when gzip is not named.
bool AcceptsGzip(std::string_view accept_encoding);

class GzipStream {
 public:
  GzipStream();  // throws std::runtime_error when zlib cannot start
  ~GzipStream();
  GzipStream(const GzipStream&) = delete;
  GzipStream& operator=(const GzipStream&) = delete;

  // Compresses `text` after what was added before; the compressor may
  // hold some of it back until the next Flush.
  void Add(std::string_view text);
  // Everything added so far, compressed: the bytes to send, after which
  // the receiver can inflate every message added.
  std::string Flush();

 private:
  void Deflate(std::string_view text, int flush);

  z_stream zs_{};
  std::string out_;
  bool large_ = false;  // storing a whole picture rather than coding it
};

}  // namespace vantor::viewer
