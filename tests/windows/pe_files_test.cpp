// The Windows module files (32-bit, the ones a simulator loads, and their
// 64-bit twins), read on this machine without running them: their headers,
// exports, resources and records, held against the Linux build of the same
// sources.
#include <gtest/gtest.h>

#include <cctype>
#include <fstream>
#include <functional>
#include <iterator>
#include <set>

#include "core/module_file.h"
#include "core/record_layout.h"
#include "inspect/record_json.h"
#include "support/test_host.h"

namespace vantor::test {
namespace {

struct Target {
  const char* folder;  // under the build tree's top
  uint16_t machine;
};

struct Case {
  Target target;
  const char* module;
  const char* description;
  const char* product;
};

constexpr Target kI686{"windows-i686", kMachineI386};
constexpr Target kX64{"windows-x86_64", kMachineAmd64};

std::string WindowsPath(const Case& c) {
  return std::string(VANTOR_WINDOWS_BUILDS) + "/" + c.target.folder + "/modules/" + c.module + ".gau";
}

std::vector<Case> Cases() {
  std::vector<Case> cases;
  for (const Target& t : {kI686, kX64}) {
    cases.push_back({t, "Radios", "Flight Simulator 2002 Gauge", "Vantor Radios"});
    cases.push_back({t, "Vantor2", "Flight Simulator 2002 Gauge", "Vantor"});
    cases.push_back({t, "Vantor3", "Flight Simulator 2000 Gauge", "Vantor"});
    cases.push_back({t, "Vantorhsi", "Flight Simulator 2000 Gauge", "Vantor"});
  }
  return cases;
}

class EachWindowsFile : public ::testing::TestWithParam<Case> {};

TEST_P(EachWindowsFile, IsADllOfItsMachineExportingTheTwoRecords) {
  const ModuleFileInfo info = ReadModuleFile(WindowsPath(GetParam()));
  EXPECT_EQ(info.format, ModuleFormat::kPe);
  EXPECT_EQ(info.machine, GetParam().target.machine);
  EXPECT_TRUE(info.shared_library);
  EXPECT_EQ(std::multiset<std::string>(info.exports.begin(), info.exports.end()),
            (std::multiset<std::string>{"ImportTable", "Linkage"}));
  // The system's own libraries only: the compiler's runtime is linked in.
  std::set<std::string> imports;
  for (std::string name : info.imports) {
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    imports.insert(name);
  }
  EXPECT_EQ(imports, (std::set<std::string>{"kernel32.dll", "msvcrt.dll"}));
  ASSERT_NE(info.image, nullptr);
  EXPECT_EQ(info.image->reference_width(), GetParam().target.machine == kMachineI386 ? 4u : 8u);
}

TEST_P(EachWindowsFile, VersionStrings) {
  const Case& c = GetParam();
  const VersionInfo v = ReadModuleFile(WindowsPath(c)).version;
  EXPECT_EQ(v.file_version, "1.0.0");
  EXPECT_EQ(v.product_version, "1.0.0");
  EXPECT_EQ(v.file_description, c.description);
  EXPECT_EQ(v.product_name, c.product);
}

// Every picture of the Linux build, by id, in US English, pixel for pixel.
TEST_P(EachWindowsFile, CarriesTheLinuxBuildsPictures) {
  const ModuleFileInfo pe = ReadModuleFile(WindowsPath(GetParam()));
  const ModuleFileInfo elf = ReadModuleFile(ModulePath(GetParam().module));
  std::set<uint32_t> pe_ids, elf_ids;
  for (const auto& [id, b] : pe.bitmaps) pe_ids.insert(id);
  for (const auto& [id, b] : elf.bitmaps) elf_ids.insert(id);
  ASSERT_EQ(pe_ids, elf_ids);
  for (const auto& [id, b] : pe.bitmaps) {
    SCOPED_TRACE("bitmap " + std::to_string(id));
    EXPECT_EQ(b.language, 1033u);
    EXPECT_TRUE(b.bits_per_pixel == 8 || b.bits_per_pixel == 24) << b.bits_per_pixel;
    const Image have = DecodeBitmap(b), want = DecodeBitmap(elf.bitmaps.at(id));
    ASSERT_EQ(have.width, want.width);
    ASSERT_EQ(have.height, want.height);
    EXPECT_EQ(have.pixels, want.pixels);
  }
}

// Calls f on every callback and handler label, replacing it with what f returns.
void EachLabel(nlohmann::json& j, const std::function<nlohmann::json(const nlohmann::json&)>& f) {
  if (!j.is_object() && !j.is_array()) return;
  for (auto& [key, value] : j.items()) {
    if (key == "callbacks") {
      for (auto& label : value) label = f(label);
    } else if (key == "handler") {
      value = f(value);
    } else {
      EachLabel(value, f);
    }
  }
}

// The records read out of the file equal those the host reads from the
// loaded Linux module, apart from where each file's functions lie.
TEST_P(EachWindowsFile, DumpEqualsTheLinuxDumpApartFromLabels) {
  nlohmann::json pe = DumpModuleFile(WindowsPath(GetParam()));
  nlohmann::json elf = DumpModule(TestModule(GetParam().module).module());
  pe.erase("file");
  elf.erase("file");
  std::set<std::string> pe_labels, elf_labels;
  auto keep = [](std::set<std::string>& into) {
    return [&into](const nlohmann::json& label) -> nlohmann::json {
      if (label.is_null()) return nullptr;
      into.insert(label.get<std::string>());
      return "function";
    };
  };
  EachLabel(pe, keep(pe_labels));
  EachLabel(elf, keep(elf_labels));
  ASSERT_FALSE(pe["gauges"].empty());
  EXPECT_EQ(pe, elf) << "first differing field: "
                     << nlohmann::json::diff(elf, pe).front().dump();
  // Named from the file's own symbols, and as many distinct functions as
  // the Linux build has.
  EXPECT_EQ(pe_labels.size(), elf_labels.size());
  for (const std::string& label : pe_labels) EXPECT_EQ(label.find("function@"), std::string::npos) << label;
}

INSTANTIATE_TEST_SUITE_P(Files, EachWindowsFile, ::testing::ValuesIn(Cases()), [](const auto& info) {
  return std::string(info.param.target.machine == kMachineI386 ? "i686_" : "x86_64_") + info.param.module;
});

std::vector<uint8_t> Bytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

uint32_t Get32(const std::vector<uint8_t>& d, size_t at) {
  return d[at] | d[at + 1] << 8 | d[at + 2] << 16 | static_cast<uint32_t>(d[at + 3]) << 24;
}
void Put32(std::vector<uint8_t>& d, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) d[at + i] = static_cast<uint8_t>(v >> (8 * i));
}

// A real 32-bit file damaged in one place: refused with the fault named,
// never read past its end.
struct Damage {
  const char* what;
  std::function<void(std::vector<uint8_t>&)> apply;
  const char* message;
};

class DamagedPeFile : public ::testing::TestWithParam<Damage> {};

TEST_P(DamagedPeFile, IsRefusedWithTheFaultNamed) {
  std::vector<uint8_t> data = Bytes(WindowsPath({kI686, "Radios", "", ""}));
  ASSERT_GT(data.size(), 4096u);
  GetParam().apply(data);
  try {
    ParseModuleFile(data, "Damaged.gau");
    ADD_FAILURE() << GetParam().what << " was read";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find("Damaged.gau"), std::string::npos) << message;
    EXPECT_NE(message.find(GetParam().message), std::string::npos) << message;
  }
}

size_t Coff(const std::vector<uint8_t>& d) { return Get32(d, 0x3C) + 4; }
size_t Optional(const std::vector<uint8_t>& d) { return Coff(d) + 20; }
size_t Directory(const std::vector<uint8_t>& d, int i) { return Optional(d) + 96 + 8 * i; }

INSTANTIATE_TEST_SUITE_P(
    Faults, DamagedPeFile,
    ::testing::Values(
        Damage{"cut after the DOS header", [](auto& d) { d.resize(0x40); }, "truncated"},
        Damage{"PE header beyond the end", [](auto& d) { Put32(d, 0x3C, 0xFFFFFFF0u); }, "truncated"},
        Damage{"no PE signature", [](auto& d) { d[Get32(d, 0x3C)] = 'X'; }, "no PE signature"},
        Damage{"a program, not a DLL", [](auto& d) { d[Coff(d) + 19] &= ~0x20; }, "not a DLL"},
        Damage{"unknown optional header", [](auto& d) { d[Optional(d)] = 0x77; }, "unknown optional header"},
        Damage{"resources outside the sections", [](auto& d) { Put32(d, Directory(d, 2), 0x7FFFFFF0u); },
               "resource directory outside the file's sections"},
        Damage{"exports outside the sections", [](auto& d) { Put32(d, Directory(d, 0), 0x7FFFFFF0u); },
               "export directory outside the file's sections"},
        Damage{"imports outside the sections", [](auto& d) { Put32(d, Directory(d, 1), 0x7FFFFFF0u); },
               "import directory outside the file's sections"},
        Damage{"endless section table", [](auto& d) { d[Coff(d) + 2] = 0xFF; d[Coff(d) + 3] = 0xFF; },
               "truncated"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A reference the file does not relocate is a number, not a reference: the
// reader refuses to follow it rather than read whatever it points at.
TEST(PeRecords, AWordWithoutBaseRelocationIsNoReference) {
  std::vector<uint8_t> data = Bytes(WindowsPath({kI686, "Radios", "", ""}));
  const size_t relocations = Directory(data, 5);
  ASSERT_NE(Get32(data, relocations), 0u);
  Put32(data, relocations + 4, 0);  // the file no longer lists its relocated words
  const std::string path = ::testing::TempDir() + "/Unrelocated.gau";
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data.data()),
                                              static_cast<std::streamsize>(data.size()));
  try {
    DumpModuleFile(path);
    ADD_FAILURE() << "records read without relocations";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("which is no reference"), std::string::npos) << e.what();
  }
}

// Where a 32-bit file keeps the bytes of an offset in its image.
size_t FileOffset(const std::vector<uint8_t>& d, uint32_t rva) {
  const size_t sections = Optional(d) + (d[Coff(d) + 16] | d[Coff(d) + 17] << 8);
  for (size_t i = 0, count = d[Coff(d) + 2] | d[Coff(d) + 3] << 8; i < count; ++i) {
    const size_t s = sections + 40 * i;
    const uint32_t start = Get32(d, s + 12), size = Get32(d, s + 16);
    if (rva >= start && rva - start < size) return Get32(d, s + 20) + (rva - start);
  }
  ADD_FAILURE() << "no section holds " << rva;
  return 0;
}

// A child list pointing back twice at its own element: walked out, the
// tree would hold 2^32 elements. The reader stops at its bound instead.
TEST(PeRecords, AnElementTreeThatLoopsIsRefused) {
  using namespace layout;
  std::vector<uint8_t> data = Bytes(WindowsPath({kI686, "Radios", "", ""}));
  const uint32_t base = Get32(data, Optional(data) + 28);
  auto ref_at = [&](uint32_t rva) { return Get32(data, FileOffset(data, rva)) - base; };
  const uint32_t linkage = static_cast<uint32_t>(ParseModuleFile(data, "Radios.gau").export_offsets.at("Linkage"));
  const uint32_t gauge = ref_at(linkage + k32.linkage[kLiGauges]);
  const uint32_t element = ref_at(ref_at(gauge + k32.gauge[kGaElements]));
  const uint32_t children = Get32(data, FileOffset(data, element + k32.element[kElChildren]));
  ASSERT_NE(children, 0u) << "the first gauge's base element has children";
  const size_t list = FileOffset(data, children - base);
  ASSERT_NE(Get32(data, list + 4), 0u) << "and at least two";
  Put32(data, list, element + base);
  Put32(data, list + 4, element + base);
  try {
    DumpStaticModule(ParseModuleFile(data, "Looped.gau"), "Looped.gau");
    ADD_FAILURE() << "a looping tree was dumped";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("Looped.gau: element tree of more than"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vantor::test
