// Linux modules: 64-bit ELF shared objects. Read through the few header
// fields the host needs, at their offsets in the ELF64 layout.
#include "core/module_file_parts.h"
#include "resource_format.h"

namespace vantor::file {
namespace {

// ELF64 header, section header and symbol: the offsets of the fields read.
struct ElfHeader {
  // ELF64 header offsets: class byte of e_ident at 4, e_type at 16, e_machine at 18, e_shoff at
  // 40, e_shentsize at 58, e_shnum at 60, e_shstrndx at 62; the header is 64 bytes.
  static constexpr uint64_t kClass = 4, kType = 16, kMachine = 18, kSectionsAt = 40, kSectionSize = 58,
                            kSectionCount = 60, kNamesIndex = 62, kSize = 64;
};
struct ElfSection {
  uint32_t name, type;
  uint64_t offset, size;
  uint32_t link;
  uint64_t entry_size;
  static constexpr uint64_t kSize = 64;
};
struct ElfSymbol {
  // Symbol entry offsets: st_name 0, st_info 4, st_shndx 6, st_value 8; each entry is 24 bytes.
  static constexpr uint64_t kName = 0, kInfo = 4, kSectionIndex = 6, kValue = 8, kSize = 24;
};

constexpr uint8_t kClass64 = 2;
constexpr uint16_t kSharedObject = 3;
constexpr uint32_t kSymbolTable = 2, kDynamicSymbols = 11;
constexpr uint8_t kFunction = 2, kGlobal = 1, kWeak = 2;

ElfSection SectionAt(const Bytes& file, uint64_t at) {
  // Reads sh_name, sh_type, sh_offset, sh_size, sh_link and sh_entsize from a 64-byte section
  // header.
  return {file.U32(at), file.U32(at + 4), file.U64(at + 24), file.U64(at + 32), file.U32(at + 40), file.U64(at + 56)};
}

// Calls f(name, info, section index, value) for each symbol of a table.
template <class F>
void EachSymbol(const Bytes& file, const ElfSection& table, const ElfSection& strings, F f) {
  // A different entry size would make the 24-byte stride misread every symbol after the first.
  if (table.entry_size != ElfSymbol::kSize) file.Fail("bad symbol table");
  file.Check(table.offset, table.size);
  // The loop stops before any trailing partial entry.
  for (uint64_t at = table.offset; at + ElfSymbol::kSize <= table.offset + table.size; at += ElfSymbol::kSize) {
    const uint32_t name = file.U32(at + ElfSymbol::kName);
    // Name 0 is the empty name; any other index must fall inside the string table.
    if (name >= strings.size) file.Fail("bad symbol name");
    f(name == 0 ? std::string() : file.CString(strings.offset + name), file.Read<uint8_t>(at + ElfSymbol::kInfo),
      file.U16(at + ElfSymbol::kSectionIndex), file.U64(at + ElfSymbol::kValue));
  }
}

}  // namespace

void ParseElf(const Bytes& file, ModuleFileInfo& info) {
  if (file.size() < ElfHeader::kSize) file.Fail("no ELF header");
  info.format = ModuleFormat::kElf;
  info.machine = file.U16(ElfHeader::kMachine);
  info.shared_library = file.U16(ElfHeader::kType) == kSharedObject;
  // Class 2 is ELFCLASS64 and type 3 is ET_DYN; the machine and type are recorded before this
  // check.
  if (file.Read<uint8_t>(ElfHeader::kClass) != kClass64 || !info.shared_library)
    file.Fail("not a 64-bit shared object");
  if (file.U16(ElfHeader::kSectionSize) != ElfSection::kSize) file.Fail("odd section header size");
  const uint64_t sections_at = file.U64(ElfHeader::kSectionsAt);
  const uint16_t count = file.U16(ElfHeader::kSectionCount), names_index = file.U16(ElfHeader::kNamesIndex);
  // The whole section header table is checked to fit before any section is read from it.
  file.Check(sections_at, uint64_t{count} * ElfSection::kSize);
  auto section = [&](uint32_t i) { return SectionAt(file, sections_at + uint64_t{i} * ElfSection::kSize); };
  // Every section's name is read from this table, so it must exist.
  if (names_index >= count) file.Fail("no section names");
  const ElfSection names = section(names_index);

  bool has_resources = false;
  for (uint32_t i = 0; i < count; ++i) {
    const ElfSection sh = section(i);
    if (sh.name >= names.size) file.Fail("bad section name");
    const std::string name = file.CString(names.offset + sh.name);
    if (name == kResourceSection) {
      ReadResourceSection(file, sh.offset, sh.size, info);
      has_resources = true;
    } else if (sh.type == kSymbolTable || sh.type == kDynamicSymbols) {
      // A symbol table's sh_link names its string table.
      if (sh.link >= count) file.Fail("bad symbol table");
      const ElfSection strings = section(sh.link);
      const bool dynamic = sh.type == kDynamicSymbols;
      EachSymbol(file, sh, strings, [&](std::string symbol, uint8_t st_info, uint16_t index, uint64_t value) {
        // The high four bits of st_info are the binding, the low four the type.
        const uint8_t bind = st_info >> 4, type = st_info & 0xF;
        if (dynamic) {
          // A nonzero section index means the symbol is defined here, not imported.
          if (index != 0 && (bind == kGlobal || bind == kWeak)) info.exports.push_back(std::move(symbol));
        } else if (type == kFunction && value != 0) {
          // Function symbols are keyed by address; if two share one, emplace keeps the first.
          info.functions.emplace(value, std::move(symbol));
        }
      });
    }
  }
  // The resource section is required.
  if (!has_resources) throw LoadError(file.path() + ": module file carries no resource section");
}

}  // namespace vantor::file
