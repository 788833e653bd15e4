// Reading a module file as a file: its exports, its bitmaps and its version
// information, without running any of its code. Linux modules are ELF shared
// objects; Windows ones are PE DLLs, 32- or 64-bit, whose records can also
// be read straight out of the file (StaticImage), for a machine that cannot
// run them.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace vantor {

// Anything wrong with a module file; the message names the file.
struct LoadError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

struct BitmapResource {
  uint32_t id = 0;
  uint32_t language = 0;
  int width = 0, height = 0;
  int bits_per_pixel = 0;
  std::vector<uint8_t> bmp;  // the whole BMP file
};

struct VersionInfo {
  std::string file_version, product_version, file_description, product_name;
};

// A PE module's mapped image as the file describes it: its sections at
// their offsets from the image base, and which words hold addresses (its
// base relocations), so that references between records can be followed
// without loading the file. Offsets here are relative to the image base.
class StaticImage {
 public:
  struct Section {
    uint64_t start = 0, size = 0;  // in the image
    std::vector<uint8_t> bytes;    // what the file holds; the rest is zero
  };
  StaticImage(std::string path, uint64_t base, uint32_t reference_width, std::vector<Section> sections,
              std::set<uint64_t> relocated);

  uint32_t reference_width() const { return width_; }
  // Throws LoadError naming `what` unless [at, at+size) lies in one section.
  void Read(uint64_t at, void* out, size_t size, const char* what) const;
  // The reference stored at `at`, as an offset in the image; 0 for null.
  // A non-null word that the file does not relocate is no reference.
  uint64_t Reference(uint64_t at, const char* what) const;
  std::string String(uint64_t at, const char* what) const;

 private:
  const Section& SectionAt(uint64_t at, size_t size, const char* what) const;

  std::string path_;
  uint64_t base_;
  uint32_t width_;
  std::vector<Section> sections_;
  std::set<uint64_t> relocated_;
};

enum class ModuleFormat { kElf, kPe };

struct ModuleFileInfo {
  ModuleFormat format = ModuleFormat::kElf;
  uint16_t machine = 0;          // the header's machine number
  bool shared_library = false;   // an ELF shared object, or a PE DLL
  std::vector<std::string> exports;  // defined dynamic symbols, or exported names
  std::vector<std::string> imports;  // the libraries a PE file links, as it names them
  // Where each export lies, as an offset in the image (PE files).
  std::map<std::string, uint64_t> export_offsets;
  std::map<uint32_t, BitmapResource> bitmaps;
  VersionInfo version;
  // Function names from the file's symbol table, by offset in the image,
  // for the record inspector; empty for a stripped file.
  std::map<uint64_t, std::string> functions;
  // PE files only: the image, for reading the records without loading.
  std::shared_ptr<const StaticImage> image;
};

inline constexpr uint16_t kMachineI386 = 0x14C;    // PE
inline constexpr uint16_t kMachineAmd64 = 0x8664;  // PE
inline constexpr uint16_t kMachineX86_64 = 62;     // ELF

// Throws LoadError for a file that cannot be read, is neither an ELF
// shared object nor a PE DLL, or carries damaged resources.
ModuleFileInfo ReadModuleFile(const std::string& path);
// The same for a file already in memory; `name` stands for it in errors.
ModuleFileInfo ParseModuleFile(const std::vector<uint8_t>& data, const std::string& name);

// Pixels of a decoded bitmap, 0x00RRGGBB each, rows top-down.
struct Image {
  int width = 0, height = 0;
  std::vector<uint32_t> pixels;
  uint32_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
};

// Throws LoadError naming the bitmap id when the data is not a BMP.
Image DecodeBitmap(const BitmapResource& bitmap);

}  // namespace vantor
