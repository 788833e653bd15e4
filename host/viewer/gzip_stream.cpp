#include "viewer/gzip_stream.h"

#include <algorithm>
#include <cctype>
#include <optional>
#include <stdexcept>
#include <utility>

namespace vantor::viewer {

namespace {

// Small messages, the steady needles, are coded letter by letter without
// searching for repeats: base64 PNGs have next to none, and a search costs
// four times as much for a tenth fewer bytes (a stream of needles: 74 % of
// its size against 65 %). Messages from kLargeMessage on are whole
// pictures (a new stream, a change of light) that a browser waits for:
// coding them would add more time (10-20 ms to a change of light) than a
// fast link saves, so they go stored as they are.
constexpr size_t kLargeMessage = 64 * 1024;
struct Coding {
  int level, strategy;
};
constexpr Coding kSmall{1, Z_HUFFMAN_ONLY}, kLarge{0, Z_DEFAULT_STRATEGY};
constexpr int kWindowBits = 9 + 16;  // the least history (none is searched), with a gzip header
constexpr int kMemLevel = 8;

std::string_view Trim(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                    [](char x, char y) { return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y)); });
}

// The weight a coding's parameters give it: "q=0" (or 0.0, 0.000) refuses it.
bool Refused(std::string_view params) {
  while (!params.empty()) {
    const size_t semi = params.find(';');
    const std::string_view param = Trim(params.substr(0, semi));
    if (param.size() >= 2 && (param[0] == 'q' || param[0] == 'Q') && param[1] == '=') {
      const std::string_view weight = Trim(param.substr(2));
      return !weight.empty() && std::all_of(weight.begin(), weight.end(), [](char c) { return c == '0' || c == '.'; });
    }
    if (semi == std::string_view::npos) break;
    params.remove_prefix(semi + 1);
  }
  return false;
}

}  // namespace

bool AcceptsGzip(std::string_view accept_encoding) {
  std::optional<bool> gzip, any;
  while (!accept_encoding.empty()) {
    const size_t comma = accept_encoding.find(',');
    const std::string_view item = accept_encoding.substr(0, comma);
    const size_t semi = item.find(';');
    const std::string_view coding = Trim(item.substr(0, semi));
    const bool taken = semi == std::string_view::npos || !Refused(item.substr(semi + 1));
    if (SameLetters(coding, "gzip") || SameLetters(coding, "x-gzip")) gzip = taken;
    else if (coding == "*") any = taken;
    if (comma == std::string_view::npos) break;
    accept_encoding.remove_prefix(comma + 1);
  }
  return gzip.value_or(any.value_or(false));
}

GzipStream::GzipStream() {
  if (deflateInit2(&zs_, kSmall.level, Z_DEFLATED, kWindowBits, kMemLevel, kSmall.strategy) != Z_OK)
    throw std::runtime_error("the event stream's compressor could not start (zlib)");
}

GzipStream::~GzipStream() { deflateEnd(&zs_); }

void GzipStream::Add(std::string_view text) {
  const bool large = text.size() >= kLargeMessage;
  if (large != large_) {
    // What is pending goes out the old way first; with nothing pending the
    // change itself writes next to nothing.
    Deflate({}, Z_SYNC_FLUSH);
    const Coding coding = large ? kLarge : kSmall;
    char buffer[64];
    zs_.next_out = reinterpret_cast<Bytef*>(buffer);
    zs_.avail_out = sizeof buffer;
    if (deflateParams(&zs_, coding.level, coding.strategy) != Z_OK)
      throw std::runtime_error("the event stream's compressor failed (zlib)");
    out_.append(buffer, sizeof buffer - zs_.avail_out);
    large_ = large;
  }
  Deflate(text, Z_NO_FLUSH);
}

std::string GzipStream::Flush() {
  Deflate({}, Z_SYNC_FLUSH);
  return std::exchange(out_, {});
}

void GzipStream::Deflate(std::string_view text, int flush) {
  zs_.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(text.data()));
  zs_.avail_in = static_cast<uInt>(text.size());
  // Until the input is taken and, for a flush, the output no longer fills
  // the buffer: then nothing is held back.
  do {
    char buffer[16384];
    zs_.next_out = reinterpret_cast<Bytef*>(buffer);
    zs_.avail_out = sizeof buffer;
    const int status = deflate(&zs_, flush);
    if (status == Z_STREAM_ERROR) throw std::runtime_error("the event stream's compressor failed (zlib)");
    out_.append(buffer, sizeof buffer - zs_.avail_out);
  } while (zs_.avail_in > 0 || zs_.avail_out == 0);
}

}  // namespace vantor::viewer
