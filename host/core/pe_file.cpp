// Windows modules: PE DLLs, 32-bit (the files a simulator loads) or 64-bit.
// Everything is read out of the file: headers, sections, exports, the
// resource tree (bitmaps and version information), base relocations and
// the COFF symbol table, so that a machine that cannot run the file can
// still list and inspect it.
#include <algorithm>

#include "core/module_file_parts.h"
#include "resource_format.h"

namespace vantor {

StaticImage::StaticImage(std::string path, uint64_t base, uint32_t reference_width, std::vector<Section> sections,
                         std::set<uint64_t> relocated)
    : path_(std::move(path)), base_(base), width_(reference_width), sections_(std::move(sections)),
      relocated_(std::move(relocated)) {}

// Returns the first section that holds the whole range. Subtracting before comparing keeps the
// sums from overflowing. Example: a section at 0x1000 of size 0x200 holds 4 bytes at 0x11FC, since
// 4 <= 0x200 - 0x1FC, but not 8, which throws.
const StaticImage::Section& StaticImage::SectionAt(uint64_t at, size_t size, const char* what) const {
  for (const Section& s : sections_)
    if (at >= s.start && at - s.start <= s.size && size <= s.size - (at - s.start)) return s;
  char where[24];
  std::snprintf(where, sizeof where, "0x%llx", static_cast<unsigned long long>(at));
  throw LoadError(path_ + ": " + what + " at " + where + " lies outside the module's sections");
}

// A section's size can exceed the bytes it carries (ParsePe uses the larger of virtual and raw
// size), so bytes in that tail read as 0 rather than failing.
void StaticImage::Read(uint64_t at, void* out, size_t size, const char* what) const {
  const Section& s = SectionAt(at, size, what);
  auto* bytes = static_cast<uint8_t*>(out);
  for (size_t i = 0; i < size; ++i) {
    const uint64_t in = at - s.start + i;
    bytes[i] = in < s.bytes.size() ? s.bytes[in] : 0;
  }
}

// Null reads as 0. Any other value must sit in a slot the base relocations name and lie at or
// above the image base, and it comes back as an offset from the base. Example: base 0x10000000,
// value 0x10003000 gives 0x3000.
uint64_t StaticImage::Reference(uint64_t at, const char* what) const {
  uint64_t value = 0;  // little-endian: a 4-byte reference fills the low half
  Read(at, &value, width_, what);
  if (value == 0) return 0;
  if (!relocated_.count(at) || value < base_)
    throw LoadError(path_ + ": " + what + " holds " + std::to_string(value) + ", which is no reference");
  return value - base_;
}

// Unlike Read, the zero-filled tail does not count here: a string must end with a 0 byte inside
// the section's stored bytes, or loading fails.
std::string StaticImage::String(uint64_t at, const char* what) const {
  const Section& s = SectionAt(at, 1, what);
  std::string out;
  for (uint64_t i = at - s.start; i < s.bytes.size(); ++i) {
    if (s.bytes[i] == 0) return out;
    out.push_back(static_cast<char>(s.bytes[i]));
  }
  throw LoadError(path_ + ": " + what + " is not a string within the module");
}

namespace file {
namespace {

constexpr uint16_t kDll = 0x2000;
constexpr uint16_t kPe32 = 0x10B, kPe32Plus = 0x20B;
constexpr uint32_t kExportDirectory = 0, kImportDirectory = 1, kResourceDirectory = 2, kRelocationDirectory = 5;
// Limits on descriptor and entry counts, so a damaged table cannot make the reader loop or
// allocate without end.
constexpr uint32_t kMaxImportedLibraries = 4096;
constexpr uint16_t kRelocHighLow = 3, kRelocDir64 = 10;
constexpr size_t kMaxResourceEntries = 65536;

// One section header: where its bytes lie in the image (virtual_address, virtual_size) and in the
// file (raw_at, raw_size).
struct PeSection {
  std::string name;
  uint32_t virtual_size, virtual_address, raw_size, raw_at;
};

// Offsets in the image resolved to offsets in the file.
class Layout {
 public:
  Layout(const Bytes& file, std::vector<PeSection> sections) : file_(file), sections_(std::move(sections)) {}
  // Only a range lying wholly within a section's raw bytes maps to the file; virtual space past
  // raw_size has no file bytes and fails. Example: section at 0x1000 with raw_at 0x400: rva
  // 0x1010, 8 bytes, becomes file offset 0x410, which is then checked against the file's length.
  uint64_t FileOffset(uint64_t rva, uint64_t size, const char* what) const {
    for (const PeSection& s : sections_)
      if (rva >= s.virtual_address && rva - s.virtual_address < s.raw_size &&
          size <= s.raw_size - (rva - s.virtual_address)) {
        const uint64_t at = s.raw_at + (rva - s.virtual_address);
        file_.Check(at, size);
        return at;
      }
    file_.Fail(std::string(what) + " outside the file's sections");
  }
  const std::vector<PeSection>& sections() const { return sections_; }

 private:
  const Bytes& file_;
  std::vector<PeSection> sections_;
};

// Each UTF-16 unit is encoded on its own as 1 to 3 UTF-8 bytes. Example: 0xE9 gives 0xC3 0xA9. On
// a zero unit, *end gets the offset just past it. Hitting max_units first fails.
std::string Utf16(const Bytes& file, uint64_t at, uint64_t max_units, uint64_t* end = nullptr) {
  std::string out;
  for (uint64_t i = 0;; ++i) {
    if (i == max_units) file.Fail("unterminated text");
    const uint16_t c = file.U16(at + 2 * i);
    if (c == 0) {
      if (end) *end = at + 2 * i + 2;
      return out;
    }
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
      out.push_back(static_cast<char>(0xC0 | c >> 6));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
      out.push_back(static_cast<char>(0xE0 | c >> 12));
      out.push_back(static_cast<char>(0x80 | (c >> 6 & 0x3F)));
      out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
  }
}

// A version resource is a tree of nodes: length, value length, type, key,
// padding to 4 bytes, value, padding, children. The strings the host shows
// stand in StringFileInfo's string tables.
void ReadVersionNode(const Bytes& file, uint64_t at, uint64_t end, int depth, VersionInfo& v) {
  // The length must cover at least the 6-byte header and stay inside the parent. Depth is capped
  // at 4, so nesting cannot recurse without bound.
  const uint16_t length = file.U16(at), value_length = file.U16(at + 2), type = file.U16(at + 4);
  if (length < 6 || at + length > end || depth > 4) file.Fail("damaged version information");
  const uint64_t node_end = at + length;
  uint64_t key_end = 0;
  const std::string key = Utf16(file, at + 6, (node_end - at - 6) / 2, &key_end);
  // The value starts at the key's end rounded up to 4. Example: key ending at 0x2E gives 0x30.
  uint64_t value_at = (key_end + 3) & ~uint64_t{3};
  // The root is depth 0 and only StringFileInfo passes depth 1, so depth 3 holds the strings of a
  // string table. Here value_length only tells an empty value from a present one; the text is read
  // up to its terminator within the node.
  if (depth == 3) {  // a string: its value is text, value_length in characters
    const std::string value =
        value_length == 0 || value_at >= node_end ? std::string() : Utf16(file, value_at, (node_end - value_at) / 2);
    if (key == "FileVersion") v.file_version = value;
    else if (key == "ProductVersion") v.product_version = value;
    else if (key == "FileDescription") v.file_description = value;
    else if (key == "ProductName") v.product_name = value;
    return;
  }
  if (depth == 1 && key != "StringFileInfo") return;
  // Type 1 marks text, whose value_length counts 2-byte units; otherwise it counts bytes.
  const uint64_t value_bytes = type == 1 ? uint64_t{value_length} * 2 : value_length;
  for (uint64_t child = (value_at + value_bytes + 3) & ~uint64_t{3}; child + 6 <= node_end;) {
    const uint16_t child_length = file.U16(child);
    // A zero-length child would never advance the loop, so the children end there.
    if (child_length == 0) break;
    ReadVersionNode(file, child, node_end, depth + 1, v);
    child = (child + child_length + 3) & ~uint64_t{3};
  }
}

// A bitmap resource is a BMP without its 14-byte file header: the header
// is put back so that it reads like any other BMP picture.
std::vector<uint8_t> BmpOfDib(const Bytes& file, uint64_t at, uint32_t size, uint32_t id) {
  // The header size sits at offset 0, bit count at 14, compression at 16 and colours used at 32.
  // The pixel offset is 14 + header + palette. Example: an 8-bit picture with colours_used 0 has
  // 256 * 4 = 1024 palette bytes, so the pixels start at 14 + 40 + 1024 = 1078.
  if (size < 40) file.Fail("bitmap " + std::to_string(id) + " shorter than its header");
  const uint32_t header = file.U32(at);
  const uint16_t bits = file.U16(at + 14);
  const uint32_t compression = file.U32(at + 16), colours_used = file.U32(at + 32);
  uint64_t palette = bits <= 8 ? (colours_used ? colours_used : 1u << bits) * 4ull : 0;
  if (header == 40 && compression == 3) palette += 12;  // the three channel masks
  const uint64_t pixels_at = 14 + uint64_t{header} + palette;
  std::vector<uint8_t> bmp = {'B', 'M'};
  auto put32 = [&](uint64_t v) {
    for (int i = 0; i < 4; ++i) bmp.push_back(static_cast<uint8_t>(v >> (8 * i)));
  };
  // File header fields, little-endian: total size, reserved 0, pixel offset.
  put32(14 + uint64_t{size});
  put32(0);
  put32(pixels_at);
  const std::vector<uint8_t> dib = file.Slice(at, size);
  bmp.insert(bmp.end(), dib.begin(), dib.end());
  return bmp;
}

struct ResourceEntry {
  uint32_t id;
  uint32_t offset;  // from the tree's start; the top bit marks a subdirectory
};

// A 16-byte directory header holds the named and the id entry counts at +12 and +14, followed by
// 8-byte entries. Both the header and every entry are checked to lie inside the tree. Example:
// offset 0x18 in a 0x100-byte tree leaves 0xD8 bytes, room for 27 entries.
std::vector<ResourceEntry> ResourceDirectory(const Bytes& file, uint64_t tree_at, uint64_t tree_size,
                                             uint32_t offset) {
  if (offset > tree_size || tree_size - offset < 16) file.Fail("damaged resource directory");
  const uint64_t at = tree_at + offset;
  const uint32_t count = uint32_t{file.U16(at + 12)} + file.U16(at + 14);
  if (count > kMaxResourceEntries || uint64_t{count} * 8 > tree_size - offset - 16)
    file.Fail("damaged resource directory");
  std::vector<ResourceEntry> entries;
  for (uint32_t i = 0; i < count; ++i) entries.push_back({file.U32(at + 16 + 8 * i), file.U32(at + 20 + 8 * i)});
  return entries;
}

// Walks three levels: type, then name, then language. Only bitmap and version types are kept, and
// a type entry must point to a subdirectory. Language entries must be 16-byte data entries giving
// a data rva and size, resolved through the sections. Every version resource is read into the same
// info.version, so a later one overwrites the fields it sets.
void ReadResources(const Bytes& file, const Layout& layout, uint32_t rva, uint32_t size, ModuleFileInfo& info) {
  const uint64_t tree_at = layout.FileOffset(rva, size, "resource directory");
  constexpr uint32_t kSubdirectory = 0x80000000u;
  for (const ResourceEntry& type : ResourceDirectory(file, tree_at, size, 0)) {
    if (type.id != kResourceBitmap && type.id != kResourceVersion) continue;
    if (!(type.offset & kSubdirectory)) file.Fail("damaged resource directory");
    for (const ResourceEntry& name : ResourceDirectory(file, tree_at, size, type.offset & ~kSubdirectory)) {
      if ((name.id & kSubdirectory) || !(name.offset & kSubdirectory)) continue;  // named resources: none of ours
      for (const ResourceEntry& language : ResourceDirectory(file, tree_at, size, name.offset & ~kSubdirectory)) {
        if (language.offset & kSubdirectory || language.offset > size || size - language.offset < 16)
          file.Fail("damaged resource entry");
        const uint32_t data_rva = file.U32(tree_at + language.offset);
        const uint32_t data_size = file.U32(tree_at + language.offset + 4);
        const uint64_t data_at = layout.FileOffset(data_rva, data_size, "resource data");
        if (type.id == kResourceBitmap) {
          BitmapResource b;
          b.id = name.id;
          b.language = language.id;
          b.bmp = BmpOfDib(file, data_at, data_size, name.id);
          AddBitmap(info, std::move(b), file.path());
        } else {
          ReadVersionNode(file, data_at, data_at + data_size, 0, info.version);
        }
      }
    }
  }
}

// At least 40 bytes are read even when the directory says less, because the fields used lie up to
// +40. Only named exports are recorded: each name's ordinal indexes the address array, with no
// bias. A repeated name appears twice in exports, and export_offsets keeps the last one.
void ReadExports(const Bytes& file, const Layout& layout, uint32_t rva, uint32_t size, ModuleFileInfo& info) {
  const uint64_t at = layout.FileOffset(rva, std::max<uint32_t>(size, 40), "export directory");
  const uint32_t functions = file.U32(at + 20), names = file.U32(at + 24);
  const uint32_t functions_rva = file.U32(at + 28), names_rva = file.U32(at + 32), ordinals_rva = file.U32(at + 36);
  if (names == 0) return;
  const uint64_t names_at = layout.FileOffset(names_rva, uint64_t{names} * 4, "export names");
  const uint64_t ordinals_at = layout.FileOffset(ordinals_rva, uint64_t{names} * 2, "export ordinals");
  const uint64_t functions_at = layout.FileOffset(functions_rva, uint64_t{functions} * 4, "export addresses");
  for (uint32_t i = 0; i < names; ++i) {
    const uint32_t name_rva = file.U32(names_at + 4 * i);
    const std::string name = file.CString(layout.FileOffset(name_rva, 1, "export name"));
    const uint16_t ordinal = file.U16(ordinals_at + 2 * i);
    if (ordinal >= functions) file.Fail("export " + name + " has no address");
    info.exports.push_back(name);
    info.export_offsets[name] = file.U32(functions_at + 4 * uint64_t{ordinal});
  }
}

// One 20-byte descriptor per library, the library's name at +12, ended by
// an all-zero descriptor.
void ReadImports(const Bytes& file, const Layout& layout, uint32_t rva, ModuleFileInfo& info) {
  // Only the library names are recorded. The list ends at a descriptor whose first field and name
  // are both 0.
  for (uint32_t i = 0;; ++i) {
    if (i == kMaxImportedLibraries) file.Fail("import directory without end");
    const uint64_t at = layout.FileOffset(rva + 20 * i, 20, "import directory");
    const uint32_t name = file.U32(at + 12);
    if (name == 0 && file.U32(at) == 0) return;
    info.imports.push_back(file.CString(layout.FileOffset(name, 1, "imported library name")));
  }
}

// Each block is an 8-byte header (page rva, block size) followed by 2-byte entries: type in the
// top 4 bits, offset within the page in the low 12. Only the type that matches the reference width
// counts. Example: page 0x3000 and entry 0x3124 record 0x3124 in a 32-bit module. With no
// directory the set is empty, so Reference rejects every non-null value.
std::set<uint64_t> ReadRelocations(const Bytes& file, const Layout& layout, uint32_t rva, uint32_t size,
                                   uint32_t width) {
  std::set<uint64_t> relocated;
  if (size == 0) return relocated;
  const uint64_t at = layout.FileOffset(rva, size, "base relocations");
  for (uint64_t block = 0; block + 8 <= size;) {
    const uint32_t page = file.U32(at + block), block_size = file.U32(at + block + 4);
    // A block size under 8 would leave block unchanged and loop forever; a size past the directory
    // would read outside it.
    if (block_size < 8 || block_size > size - block) file.Fail("damaged base relocations");
    for (uint64_t e = 8; e + 2 <= block_size; e += 2) {
      const uint16_t entry = file.U16(at + block + e);
      const uint16_t type = entry >> 12;
      if ((type == kRelocHighLow && width == 4) || (type == kRelocDir64 && width == 8))
        relocated.insert(uint64_t{page} + (entry & 0xFFF));
    }
    block += block_size;
  }
  return relocated;
}

// COFF symbols: 18 bytes each, the name inline (8 bytes) or in the string
// table that follows them. 32-bit compilers put an underscore before every
// name and the byte count of the arguments after a function that removes
// its own ("@8"); the label goes without both.
void ReadSymbols(const Bytes& file, const Layout& layout, uint32_t table_at, uint32_t count, bool underscored,
                 ModuleFileInfo& info) {
  // The check covers the symbols plus the 4-byte size that opens the string table right after
  // them.
  if (table_at == 0 || count == 0) return;
  constexpr uint64_t kSymbolSize = 18;
  file.Check(table_at, uint64_t{count} * kSymbolSize + 4);
  const uint64_t strings_at = table_at + uint64_t{count} * kSymbolSize;
  const uint32_t strings_size = file.U32(strings_at);
  constexpr uint16_t kFunctionType = 0x20;
  for (uint32_t i = 0; i < count; ++i) {
    const uint64_t at = table_at + uint64_t{i} * kSymbolSize;
    const uint32_t value = file.U32(at + 8);
    const int16_t section = file.Read<int16_t>(at + 12);
    const uint16_t type = file.U16(at + 14);
    const uint8_t aux = file.Read<uint8_t>(at + 17);
    // Only symbols of function type in a real section (1 to section count) are kept. The value is
    // an offset within that section, so the address is the section's virtual address plus the
    // value.
    if (type == kFunctionType && section > 0 && static_cast<size_t>(section) <= layout.sections().size()) {
      std::string name;
      // Zero in the first 4 bytes means the name is in the string table, at the offset held at +4.
      // That offset counts from the table's start, size field included.
      if (file.U32(at) == 0) {
        const uint32_t offset = file.U32(at + 4);
        if (offset >= strings_size) file.Fail("bad symbol name");
        name = file.CString(strings_at + offset);
      } else {
        const std::vector<uint8_t> inline_name = file.Slice(at, 8);
        name.assign(inline_name.begin(), std::find(inline_name.begin(), inline_name.end(), 0));
      }
      // Example: "_Init@8" becomes "Init". "_a@b" only loses the underscore, because the text
      // after '@' must be digits, at least one.
      if (underscored && !name.empty() && name[0] == '_') {
        name.erase(0, 1);
        const size_t at_sign = name.rfind('@');
        if (at_sign != std::string::npos && at_sign + 1 < name.size() &&
            name.find_first_not_of("0123456789", at_sign + 1) == std::string::npos)
          name.erase(at_sign);
      }
      info.functions.emplace(uint64_t{layout.sections()[section - 1].virtual_address} + value, name);
    }
    // Auxiliary records follow their symbol and are not symbols themselves, so they are skipped by
    // their count.
    i += aux;
  }
}

}  // namespace

// The offset at 0x3C leads to the signature and the COFF header (machine, section count, symbol
// table, optional-header size, characteristics). The optional header's magic chooses 4- or 8-byte
// references and where the image base and data directories lie. The directory count stands just
// before the directories.
void ParsePe(const Bytes& file, ModuleFileInfo& info) {
  info.format = ModuleFormat::kPe;
  const uint32_t pe_at = file.U32(0x3C);
  if (file.U32(pe_at) != 0x4550) file.Fail("no PE signature");
  const uint64_t coff = pe_at + 4;
  info.machine = file.U16(coff);
  const uint16_t section_count = file.U16(coff + 2);
  const uint32_t symbols_at = file.U32(coff + 8), symbol_count = file.U32(coff + 12);
  const uint16_t optional_size = file.U16(coff + 16), characteristics = file.U16(coff + 18);
  info.shared_library = characteristics & kDll;
  if (!info.shared_library) file.Fail("not a DLL");
  const uint64_t optional = coff + 20;
  const uint16_t magic = file.U16(optional);
  if (magic != kPe32 && magic != kPe32Plus) file.Fail("unknown optional header");
  const bool wide = magic == kPe32Plus;
  const uint32_t width = wide ? 8 : 4;
  const uint64_t image_base = wide ? file.U64(optional + 24) : file.U32(optional + 28);
  const uint64_t directories_at = optional + (wide ? 112 : 96);
  const uint32_t directory_count = file.U32(directories_at - 4);
  if (directories_at + uint64_t{directory_count} * 8 > optional + optional_size) file.Fail("damaged optional header");
  auto directory = [&](uint32_t i) -> std::pair<uint32_t, uint32_t> {
    // A directory past the count reads as (0, 0), so the readers that test rva skip it.
    // ReadRelocations takes size 0 and returns an empty set.
    if (i >= directory_count) return {0, 0};
    return {file.U32(directories_at + 8 * i), file.U32(directories_at + 8 * i + 4)};
  };

  std::vector<PeSection> sections;
  const uint64_t sections_at = optional + optional_size;
  file.Check(sections_at, uint64_t{section_count} * 40);
  for (uint32_t i = 0; i < section_count; ++i) {
    const uint64_t at = sections_at + 40 * uint64_t{i};
    const std::vector<uint8_t> name = file.Slice(at, 8);
    sections.push_back({std::string(name.begin(), std::find(name.begin(), name.end(), 0)), file.U32(at + 8),
                        file.U32(at + 12), file.U32(at + 16), file.U32(at + 20)});
  }
  const Layout layout(file, sections);

  if (auto [rva, size] = directory(kExportDirectory); rva != 0) ReadExports(file, layout, rva, size, info);
  if (auto [rva, size] = directory(kImportDirectory); rva != 0) ReadImports(file, layout, rva, info);
  if (auto [rva, size] = directory(kResourceDirectory); rva != 0) ReadResources(file, layout, rva, size, info);
  // This check runs after exports, imports and resources, so a file without bitmaps or a file
  // version is refused before the symbols are read and the image is built.
  if (info.bitmaps.empty() && info.version.file_version.empty())
    throw LoadError(file.path() + ": module file carries no resources");
  ReadSymbols(file, layout, symbols_at, symbol_count, !wide, info);

  const auto [reloc_rva, reloc_size] = directory(kRelocationDirectory);
  std::vector<StaticImage::Section> image;
  for (const PeSection& s : sections) {
    // Sized to the larger of virtual and raw size, so StaticImage::Read zero-fills bytes past the
    // file data as the loaded image would hold them.
    image.push_back({s.virtual_address, std::max(s.virtual_size, s.raw_size),
                     s.raw_size == 0 ? std::vector<uint8_t>() : file.Slice(s.raw_at, s.raw_size)});
  }
  info.image = std::make_shared<StaticImage>(file.path(), image_base, width, std::move(image),
                                             ReadRelocations(file, layout, reloc_rva, reloc_size, width));
}

}  // namespace file
}  // namespace vantor
