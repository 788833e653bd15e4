// Pieces the ELF and PE readers share: bounds-checked reads out of the
// file's bytes, and the checks every bitmap goes through.
#pragma once

#include <cstring>
#include <string>
#include <vector>

#include "core/module_file.h"

namespace vantor::file {

// Little-endian reads out of the file image; anything beyond its end fails
// with the file's name.
class Bytes {
 public:
  Bytes(const std::vector<uint8_t>& data, std::string path) : data_(data), path_(std::move(path)) {}
  template <class T>
  T Read(uint64_t offset) const {
    Check(offset, sizeof(T));
    T value;
    std::memcpy(&value, data_.data() + offset, sizeof(T));
    return value;
  }
  uint16_t U16(uint64_t offset) const { return Read<uint16_t>(offset); }
  uint32_t U32(uint64_t offset) const { return Read<uint32_t>(offset); }
  uint64_t U64(uint64_t offset) const { return Read<uint64_t>(offset); }
  void Check(uint64_t offset, uint64_t size) const {
    if (offset > data_.size() || size > data_.size() - offset) Fail("truncated");
  }
  std::string CString(uint64_t offset) const {
    std::string s;
    while (offset < data_.size() && data_[offset] != 0) s.push_back(static_cast<char>(data_[offset++]));
    if (offset >= data_.size()) Fail("unterminated name");
    return s;
  }
  std::vector<uint8_t> Slice(uint64_t offset, uint64_t size) const {
    Check(offset, size);
    return {data_.begin() + static_cast<ptrdiff_t>(offset), data_.begin() + static_cast<ptrdiff_t>(offset + size)};
  }
  [[noreturn]] void Fail(const std::string& what) const {
    throw LoadError(path_ + ": not a module file (" + what + ")");
  }
  const uint8_t* at(uint64_t offset) const { return data_.data() + offset; }
  size_t size() const { return data_.size(); }
  const std::string& path() const { return path_; }

 private:
  const std::vector<uint8_t>& data_;
  std::string path_;
};

// Fills width, height and bits from the BMP file in b.bmp; throws LoadError
// naming the bitmap when the header claims what the data does not hold.
void ReadBmpHeader(BitmapResource& b, const std::string& path);
// Adds a checked bitmap; a second one of the same id is an error.
void AddBitmap(ModuleFileInfo& info, BitmapResource b, const std::string& path);

// The resource section of a Linux module (see resource_format.h).
void ReadResourceSection(const Bytes& file, uint64_t offset, uint64_t size, ModuleFileInfo& info);

void ParseElf(const Bytes& file, ModuleFileInfo& info);
void ParsePe(const Bytes& file, ModuleFileInfo& info);

}  // namespace vantor::file
