// Arbitrary bytes as a bitmap resource of a module file, decoded into the
// pixels the renderer reads. Anything but a LoadError escaping is a fault.
#include <cstddef>
#include <cstdint>

#include "core/module_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  vantor::BitmapResource bitmap;
  bitmap.id = 256;
  bitmap.bmp.assign(data, data + size);
  try {
    vantor::DecodeBitmap(bitmap);
  } catch (const vantor::LoadError&) {
  }
  return 0;
}
