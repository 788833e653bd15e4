// Arbitrary bytes as a module file. The reader walks the ELF or PE headers, the
// symbol tables and the resource section without running any of the file;
// every bitmap it finds is then decoded as the host decodes it on first use.
// Anything but a LoadError escaping is a fault.
#include <cstddef>
#include <cstdint>

#include "core/module_file.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::WriteScratch("input.gau", data, size);
  vantor::ModuleFileInfo info;
  try {
    info = vantor::ReadModuleFile(path);
  } catch (const vantor::LoadError&) {
    return 0;
  }
  for (const auto& [id, bitmap] : info.bitmaps) {
    try {
      vantor::DecodeBitmap(bitmap);
    } catch (const vantor::LoadError&) {
    }
  }
  return 0;
}
