#include "viewer/picture.h"

#include <png.h>

#include <algorithm>
#include <csetjmp>
#include <cstring>
#include <stdexcept>

namespace vantor::viewer {

namespace {

// The most a thread's conversion buffer keeps between patches (1 MiB).
constexpr size_t kKeptRowBytes = 1 << 20;

// Patches smaller than this (a needle's move, a digit) are most of a
// steady stream's bytes and little of its time: they are compressed
// harder. A whole window or a change of light stays quick to encode.
constexpr long kSmallPatchPixels = 16 * 1024;

// libpng reports a failure (out of memory, in practice) by a long jump
// back here; nothing with a destructor is made after the jump point.
bool WritePng(const std::vector<unsigned char>& rows, int width, int height, int channels, std::string& png) {
  png_structp writer = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = writer ? png_create_info_struct(writer) : nullptr;
  if (info == nullptr || setjmp(png_jmpbuf(writer))) {
    png_destroy_write_struct(&writer, &info);
    return false;
  }
  png_set_write_fn(
      writer, &png,
      [](png_structp w, png_bytep bytes, png_size_t size) {
        static_cast<std::string*>(png_get_io_ptr(w))->append(reinterpret_cast<const char*>(bytes), size);
      },
      nullptr);
  // A patch lives for one frame: a large one is compressed quickly (level
  // 3: 5 % smaller than level 2 for a sixth more time), a small one harder
  // (level 6: another 8 % off a tablet's needles, for under 0.1 ms a patch).
  // One filter suits the smooth edges of drawn needles and digits.
  png_set_compression_level(writer, long(width) * height < kSmallPatchPixels ? 6 : 3);
  png_set_filter(writer, PNG_FILTER_TYPE_BASE, PNG_FILTER_UP);
  png_set_IHDR(writer, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
               channels == 3 ? PNG_COLOR_TYPE_RGB : PNG_COLOR_TYPE_RGBA, PNG_INTERLACE_NONE,
               PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
  png_write_info(writer, info);
  for (int y = 0; y < height; ++y)
    png_write_row(writer, const_cast<png_bytep>(&rows[static_cast<size_t>(y) * width * channels]));
  png_write_end(writer, nullptr);
  png_destroy_write_struct(&writer, &info);
  return true;
}

}  // namespace

std::string EncodePng(const Patch& patch) {
  const Rect& r = patch.rect;
  if (r.empty() || patch.pixels.size() != static_cast<size_t>(r.width) * r.height) return {};
  // Kept from patch to patch, up to a size (a whole window is not): a fresh
  // buffer would be new pages from the system each time, zeroed and faulted in.
  thread_local std::vector<unsigned char> rows;
  // Most patches cover the opaque panel: without an alpha channel a
  // quarter of the bytes goes before the compressor sees them.
  const bool opaque = std::all_of(patch.pixels.begin(), patch.pixels.end(), [](uint32_t p) { return p >> 24 == 0xFF; });
  const int channels = opaque ? 3 : 4;
  rows.resize(patch.pixels.size() * channels);
  unsigned char* out = rows.data();
  for (const uint32_t p : patch.pixels) {
    const unsigned a = p >> 24;
    // Cairo keeps colours premultiplied by alpha; PNG wants them whole.
    auto whole = [a](unsigned c) { return static_cast<unsigned char>(a == 0 ? 0 : (c * 255 + a / 2) / a); };
    out[0] = whole((p >> 16) & 0xFF);
    out[1] = whole((p >> 8) & 0xFF);
    out[2] = whole(p & 0xFF);
    if (!opaque) out[3] = static_cast<unsigned char>(a);
    out += channels;
  }
  std::string png;
  const bool written = WritePng(rows, r.width, r.height, channels, png);
  if (rows.capacity() > kKeptRowBytes) rows = {};
  if (!written) throw std::runtime_error("cannot encode a picture of " +
                                                                     std::to_string(r.width) + " x " +
                                                                     std::to_string(r.height) + " pixels");
  return png;
}

std::string Base64(std::string_view bytes) {
  static constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
  std::string out;
  out.reserve((bytes.size() + 2) / 3 * 4);
  size_t i = 0;
  for (; i + 2 < bytes.size(); i += 3) {
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | uint32_t(uint8_t(bytes[i + 1])) << 8 | uint8_t(bytes[i + 2]);
    for (int s : {18, 12, 6, 0}) out += kAlphabet[(v >> s) & 0x3F];
  }
  if (i < bytes.size()) {
    const bool two = i + 1 < bytes.size();
    const uint32_t v = uint32_t(uint8_t(bytes[i])) << 16 | (two ? uint32_t(uint8_t(bytes[i + 1])) << 8 : 0);
    out += kAlphabet[(v >> 18) & 0x3F];
    out += kAlphabet[(v >> 12) & 0x3F];
    out += two ? kAlphabet[(v >> 6) & 0x3F] : '=';
    out += '=';
  }
  return out;
}

}  // namespace vantor::viewer
