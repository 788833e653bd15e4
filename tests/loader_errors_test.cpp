// Files the loader refuses, each with the file and the fault named: Linux
// shared objects built broken on purpose, damaged copies of a module file,
// and things at a module path that are no files.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>

#include "support/test_host.h"

namespace vantor::test {
namespace {

// A bad file is made when its case runs, not when the cases are listed:
// every test process lists them, and several run at once.
struct BadFile {
  const char* what;
  std::function<std::string()> make;  // makes the file, answers its path
  const char* message;
};

std::function<std::string()> At(std::string path) {
  return [path] { return path; };
}

class LoaderErrors : public ::testing::TestWithParam<BadFile> {};

TEST_P(LoaderErrors, NameTheFileAndTheFault) {
  const BadFile& bad = GetParam();
  const std::string path = bad.make();
  try {
    LoadedModule::Load(path);
    ADD_FAILURE() << bad.what << " loaded";
  } catch (const LoadError& e) {
    const std::string message = e.what();
    EXPECT_NE(message.find(path), std::string::npos) << message;
    EXPECT_NE(message.find(bad.message), std::string::npos) << message;
  }
}

std::string WriteTextFile() {
  const std::string path = ::testing::TempDir() + "/notes.gau";
  std::ofstream(path) << "not a module at all\n";
  return path;
}

std::string MakeFolder() {
  const std::string path = ::testing::TempDir() + "/folder.gau";
  std::filesystem::create_directories(path);
  return path;
}

std::string MakeFifo() {
  const std::string path = ::testing::TempDir() + "/pipe.gau";
  std::filesystem::remove(path);
  if (mkfifo(path.c_str(), 0600) != 0) ADD_FAILURE() << "cannot make " << path;
  return path;
}

INSTANTIATE_TEST_SUITE_P(
    BadFiles, LoaderErrors,
    ::testing::Values(
        BadFile{"missing", At(::testing::TempDir() + "/Nowhere.gau"), "no such module file"},
        BadFile{"text", WriteTextFile, "not a module file"},
        BadFile{"no Linkage", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_1.gau"),
                "does not export Linkage"},
        BadFile{"no services entry", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_2.gau"),
                "no panel services entry"},
        BadFile{"empty gauge list", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_3.gau"),
                "lists no gauges"},
        BadFile{"duplicate names", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_4.gau"),
                "two gauges are named \"Same\""},
        BadFile{"gauge outside the module", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_5.gau"),
                "gauge 2 of the Linkage points outside the module"},
        BadFile{"gauge of garbage", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_6.gau"),
                "gauge 1's name is not a string within the module"},
        BadFile{"gauge list without end", At(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_7.gau"),
                "Linkage gauge list runs past the end of the module (no null entry)"},
        BadFile{"directory", MakeFolder, ": is a directory, not a module file"},
        BadFile{"FIFO", MakeFifo, ": is a FIFO, not a module file"}),
    [](const auto& info) {
      std::string n = info.param.what;
      for (char& c : n)
        if (!isalnum(static_cast<unsigned char>(c))) c = '_';
      return n;
    });

// A copy of a module file whose first bitmap's header has some fields
// rewritten (little-endian, at offsets into the BMP file); returns its path.
struct HeaderField {
  size_t offset, bytes;
  uint32_t value;
};

std::string PatchedModule(const std::string& name, uint32_t& bitmap_id, const std::vector<HeaderField>& fields) {
  const std::string source = ModulePath("Vantorhsi");
  const ModuleFileInfo info = ReadModuleFile(source);
  const BitmapResource& bitmap = info.bitmaps.begin()->second;
  bitmap_id = bitmap.id;
  std::ifstream in(source, std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  const size_t at = bytes.find(std::string(bitmap.bmp.begin(), bitmap.bmp.begin() + 54));
  if (at == std::string::npos) ADD_FAILURE() << "bitmap " << bitmap.id << " not found in " << source;
  for (const HeaderField& f : fields)
    for (size_t i = 0; i < f.bytes; ++i) bytes[at + f.offset + i] = static_cast<char>(f.value >> (8 * i));
  // Named by process too: builds and test runs that share the temporary folder never meet.
  const std::string path = ::testing::TempDir() + "/" + name + "_" + std::to_string(::getpid()) + ".gau";
  std::ofstream(path, std::ios::binary) << bytes;
  return path;
}

// A header must not claim more than the bitmap holds: decoding it would make
// up the missing pixels at whatever size it claims.
TEST(LoaderErrors, BitmapHeadersMustMatchTheirData) {
  const struct {
    const char* what;
    std::vector<HeaderField> fields;
    std::string message;
  } cases[] = {
      {"16384 x 16384", {{18, 4, 16384}, {22, 4, 16384}, {28, 2, 8}}, "claims 16384 x 16384 pixels of 8 bits but holds only"},
      {"rows beyond the data", {{22, 4, 0x7FFFFFFF}, {28, 2, 8}}, "x 2147483647 pixels of 8 bits but holds only"},
      {"top-down rows beyond the data", {{22, 4, 0x80000001}, {28, 2, 8}}, "x 2147483647 pixels of 8 bits but holds only"},
      {"largest sizes", {{18, 4, 0x7FFFFFFF}, {22, 4, 0x7FFFFFFF}, {28, 2, 32}}, "pixels of 32 bits but holds only"},
      {"pixels beyond the data", {{10, 4, 0xFFFFFFF0}}, "but holds only"},
      {"no width", {{18, 4, 0}}, "claims 0 x"},
      {"negative width", {{18, 4, 0xFFFFFFFB}}, "claims -5 x"},
      {"odd bit depth", {{28, 2, 7}}, "has 7 bits per pixel"},
      {"compressed", {{30, 4, 1}}, "is compressed (method 1)"},
      {"old header", {{14, 4, 12}}, "has an old-style header (12 bytes)"},
  };
  for (const auto& c : cases) {
    uint32_t id = 0;
    const std::string path = PatchedModule("bitmap_header", id, c.fields);
    try {
      ReadModuleFile(path);
      ADD_FAILURE() << c.what << ": read";
    } catch (const LoadError& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind(path + ": bitmap " + std::to_string(id) + " ", 0), 0u) << c.what << ": " << message;
      EXPECT_NE(message.find(c.message), std::string::npos) << c.what << ": " << message;
    }
    std::filesystem::remove(path);
  }
}

// Bytes handed to the decoder without the reader's checks get the same ones:
// an empty resource or a header claiming more than the data holds is an
// error, never a read through nothing or a picture of the claimed size.
TEST(LoaderErrors, DecoderChecksWhatItIsGiven) {
  const ModuleFileInfo info = ReadModuleFile(ModulePath("Vantorhsi"));
  const BitmapResource& real = info.bitmaps.begin()->second;
  BitmapResource huge = real;
  for (size_t at : {18, 22}) huge.bmp[at] = 0, huge.bmp[at + 1] = 0x40, huge.bmp[at + 2] = 0, huge.bmp[at + 3] = 0;
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
    std::string message;
  } cases[] = {
      {"empty", {}, "bitmap 7 is not a BMP picture"},
      {"header only", std::vector<uint8_t>(real.bmp.begin(), real.bmp.begin() + 54), "but holds only 54 bytes"},
      {"16384 x 16384", huge.bmp, "claims 16384 x 16384 pixels"},
  };
  for (const auto& c : cases) {
    BitmapResource b;
    b.id = 7;
    b.bmp = c.bytes;
    try {
      DecodeBitmap(b);
      ADD_FAILURE() << c.what << ": decoded";
    } catch (const LoadError& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << c.what << ": " << e.what();
    }
  }
  EXPECT_EQ(DecodeBitmap(real).width, real.width);
}

// A bitmap the decoder refuses only when it is drawn still names the file.
TEST(LoaderErrors, UndecodableBitmapNamesTheModuleFile) {
  uint32_t id = 0;
  const std::string path = PatchedModule("bitmap_planes", id, {{26, 2, 2}});  // two colour planes
  auto module = LoadedModule::Load(path);
  try {
    module->Bitmap(static_cast<int32_t>(id));
    ADD_FAILURE() << "decoded";
  } catch (const LoadError& e) {
    EXPECT_EQ(std::string(e.what()).rfind(path + ": bitmap " + std::to_string(id) + ": ", 0), 0u) << e.what();
  }
  module.reset();
  std::filesystem::remove(path);
}

TEST(LoaderErrors, SharedObjectWithoutResourcesIsRefused) {
  // A shared object that is otherwise a module but carries no pictures.
  const std::string path = ::testing::TempDir() + "/plain.gau";
  std::ifstream in(std::string(VANTOR_BAD_MODULE_DIR) + "/bad_module_2.gau", std::ios::binary);
  std::string bytes((std::istreambuf_iterator<char>(in)), {});
  // Damage the section name so the reader no longer finds the resources.
  const auto at = bytes.find(".gauge_resources");
  ASSERT_NE(at, std::string::npos);
  bytes[at + 1] = 'x';
  std::ofstream(path, std::ios::binary) << bytes;
  try {
    LoadedModule::Load(path);
    ADD_FAILURE() << "loaded";
  } catch (const LoadError& e) {
    EXPECT_NE(std::string(e.what()).find("no resource section"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace vantor::test
