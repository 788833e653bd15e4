/*
 * Reads a module file into memory, up to 256 MiB, and hands it to the ELF or PE parser according
 * to its leading magic bytes. For Linux modules, ReadResourceSection walks a table of 20-byte
 * entries, keeping bitmaps and key=value version text. Each bitmap's BMP header is checked against
 * the bytes it holds when it is added and again before stb_image decodes it into 0x00RRGGBB
 * pixels. Every failure is a LoadError naming the file or the bitmap.
 */
#include "module_file.h"

#include <cstring>
#include <fstream>
#include <iterator>
#include <sstream>

#include "core/module_file_parts.h"
#include "resource_format.h"

#define STBI_ONLY_BMP
#include <stb/stb_image.h>

namespace vantor {
namespace file {
namespace {

// 256 << 20 is 268435456 bytes, or 256 MiB.
constexpr size_t kMaxModuleBytes = 256u << 20;

std::vector<uint8_t> ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) throw LoadError(path + ": cannot open module file");
  in.seekg(0, std::ios::end);
  // tellg returns -1 on failure, and the size < 0 test catches that.
  const std::streamoff size = in.tellg();
  if (size < 0 || static_cast<size_t>(size) > kMaxModuleBytes)
    throw LoadError(path + ": not a module file (unreadable or larger than 256 MiB)");
  in.seekg(0);
  std::vector<uint8_t> data(static_cast<size_t>(size));
  in.read(reinterpret_cast<char*>(data.data()), size);
  if (!in) throw LoadError(path + ": cannot read module file");
  return data;
}

// The top byte is widened before its shift so that a byte of 0x80 or more does not land in int's
// sign bit; bytes 01 00 00 80 give 0x80000001.
uint32_t Le32(const uint8_t* p) { return p[0] | p[1] << 8 | p[2] << 16 | static_cast<uint32_t>(p[3]) << 24; }

struct BmpGeometry {
  int width = 0, height = 0, bits = 0;
};

// The header is checked against the bytes that follow it, so that a bitmap
// claiming a size it does not hold is refused, not decoded into a picture of
// that size with the missing pixels made up. `which` names the bitmap.
BmpGeometry CheckBmpHeader(const std::vector<uint8_t>& d, const std::string& which) {
  // 54 bytes are the 14-byte file header plus a 40-byte info header, so every fixed read below, up
  // to offset 33, stays in bounds.
  if (d.size() < 54 || d[0] != 'B' || d[1] != 'M') throw LoadError(which + " is not a BMP picture");
  // Sizes stand where this reader looks for them only in the 40-byte and
  // later headers, not in the old 12-byte one.
  if (Le32(&d[14]) < 40) throw LoadError(which + " has an old-style header (" + std::to_string(Le32(&d[14])) + " bytes)");
  const uint32_t pixels_at = Le32(&d[10]);
  const int32_t width = static_cast<int32_t>(Le32(&d[18]));
  const int32_t height = static_cast<int32_t>(Le32(&d[22]));
  const int bits = d[28] | d[29] << 8;
  const uint32_t compression = Le32(&d[30]);
  // A negative height marks a top-down bitmap; a width of zero or less, a height of zero and
  // INT32_MIN are refused.
  if (width <= 0 || height == 0 || height == INT32_MIN)
    throw LoadError(which + " claims " + std::to_string(width) + " x " + std::to_string(height) + " pixels");
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    throw LoadError(which + " has " + std::to_string(bits) + " bits per pixel");
  constexpr uint32_t kUncompressed = 0, kBitFields = 3;
  if (compression != kUncompressed && compression != kBitFields)
    throw LoadError(which + " is compressed (method " + std::to_string(compression) + ")");
  // Rows are padded to whole 32-bit words.
  const uint64_t rows = static_cast<uint64_t>(height < 0 ? -int64_t{height} : int64_t{height});  // negative: top-down
  // Each row is rounded up to 4 bytes: a width of 10 at 24 bits is 240 bits, (240 + 31) / 32 = 8
  // words, or 32 bytes. Since the width and bits are both positive, row_bytes is at least 4 and
  // the division below is safe.
  const uint64_t row_bytes = (static_cast<uint64_t>(width) * bits + 31) / 32 * 4;
  // Divided rather than multiplied: the product of two claimed sizes may
  // not fit in 64 bits.
  if (pixels_at > d.size() || rows > (d.size() - pixels_at) / row_bytes)
    throw LoadError(which + " claims " + std::to_string(width) + " x " + std::to_string(rows) + " pixels of " +
                    std::to_string(bits) + " bits but holds only " + std::to_string(d.size()) + " bytes");
  // The height comes back as a plain row count, so the top-down sign is dropped here.
  return {width, static_cast<int>(rows), bits};
}

}  // namespace

void ReadBmpHeader(BitmapResource& b, const std::string& path) {
  const BmpGeometry g = CheckBmpHeader(b.bmp, path + ": bitmap " + std::to_string(b.id));
  b.width = g.width;
  b.height = g.height;
  b.bits_per_pixel = g.bits;
}

void AddBitmap(ModuleFileInfo& info, BitmapResource b, const std::string& path) {
  ReadBmpHeader(b, path);
  const uint32_t id = b.id;
  // The id is copied first because, when emplace fails, b may already have been moved from.
  if (!info.bitmaps.emplace(id, std::move(b)).second)
    throw LoadError(path + ": bitmap " + std::to_string(id) + " stored twice");
}

namespace {

// A line without '=' is skipped and an unknown key is ignored. The value is everything after the
// first '=', so "A=b=c" gives "b=c", and a later line with the same key overwrites an earlier one.
void ReadVersion(const std::string& text, VersionInfo& v) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    const auto eq = line.find('=');
    if (eq == std::string::npos) continue;
    const std::string key = line.substr(0, eq), value = line.substr(eq + 1);
    if (key == "FileVersion") v.file_version = value;
    else if (key == "ProductVersion") v.product_version = value;
    else if (key == "FileDescription") v.file_description = value;
    else if (key == "ProductName") v.product_name = value;
  }
}

}  // namespace

void ReadResourceSection(const Bytes& file, uint64_t offset, uint64_t size, ModuleFileInfo& info) {
  const std::string& path = file.path();
  // The whole section is bounds-checked against the file before base is taken and read through.
  file.Check(offset, size);
  auto fail = [&](const std::string& what) -> void {
    throw LoadError(path + ": damaged resource section (" + what + ")");
  };
  // The 12-byte header holds the magic, the format version and the entry count.
  if (size < 12) fail("too short");
  const uint8_t* base = file.at(offset);
  if (Le32(base) != kResourceMagic) fail("bad magic");
  if (Le32(base + 4) != kResourceFormatVersion) fail("unknown format version");
  const uint32_t count = Le32(base + 8);
  // Dividing keeps count × 20 from overflowing; a 52-byte section allows at most 2 entries.
  if (count > (size - 12) / 20) fail("entry count beyond the section");
  for (uint32_t i = 0; i < count; ++i) {
    const uint8_t* e = base + 12 + 20 * static_cast<size_t>(i);
    const uint32_t type = Le32(e), id = Le32(e + 4), lang = Le32(e + 8);
    const uint32_t at = Le32(e + 12), len = Le32(e + 16);
    // Offsets are relative to the section, and at is tested first so that size - at cannot wrap.
    if (at > size || len > size - at) fail("entry " + std::to_string(i) + " beyond the section");
    std::vector<uint8_t> data(base + at, base + at + len);
    if (type == kResourceBitmap) {
      BitmapResource b;
      b.id = id;
      b.language = lang;
      b.bmp = std::move(data);
      AddBitmap(info, std::move(b), path);
    } else if (type == kResourceVersion) {
      // Entries of any other type are read and dropped.
      ReadVersion(std::string(data.begin(), data.end()), info.version);
    }
  }
}

}  // namespace file

ModuleFileInfo ParseModuleFile(const std::vector<uint8_t>& data, const std::string& name) {
  const file::Bytes bytes(data, name);
  ModuleFileInfo info;
  // The literal is split so that 'E' is not taken as another hex digit of the \x7f escape.
  if (data.size() >= 4 && std::memcmp(data.data(), "\x7f" "ELF", 4) == 0) {
    file::ParseElf(bytes, info);
  } else if (data.size() >= 2 && data[0] == 'M' && data[1] == 'Z') {
    file::ParsePe(bytes, info);
  } else {
    bytes.Fail("neither an ELF nor a PE header");
  }
  return info;
}

ModuleFileInfo ReadModuleFile(const std::string& path) { return ParseModuleFile(file::ReadFile(path), path); }

Image DecodeBitmap(const BitmapResource& bitmap) {
  // Checked again here: a resource may come from elsewhere than the reader,
  // and the decoder would allocate whatever its header claims.
  file::CheckBmpHeader(bitmap.bmp, "bitmap " + std::to_string(bitmap.id));
  int w = 0, h = 0, channels = 0;
  // Asking for 3 channels makes stb_image return RGB whatever the source depth; channels receives
  // the file's own count.
  stbi_uc* rgb = stbi_load_from_memory(bitmap.bmp.data(), static_cast<int>(bitmap.bmp.size()), &w, &h,
                                       &channels, 3);
  if (rgb == nullptr)
    throw LoadError("bitmap " + std::to_string(bitmap.id) + ": " + stbi_failure_reason());
  Image image;
  image.width = w;
  image.height = h;
  image.pixels.resize(static_cast<size_t>(w) * h);
  for (size_t i = 0; i < image.pixels.size(); ++i)
    image.pixels[i] = uint32_t{rgb[3 * i]} << 16 | uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
  stbi_image_free(rgb);
  return image;
}

}  // namespace vantor
