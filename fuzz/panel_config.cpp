// Arbitrary bytes as a panel configuration. Anything but a ConfigError
// escaping is a fault, and so is a window its own id does not find: the
// reader refuses a second window with an id already taken.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "config/panel_config.h"
#include "scratch_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::WriteScratch("panel.cfg", data, size);
  try {
    const vantor::PanelConfig config = vantor::LoadPanelConfig(path, vantor::BackgroundCheck::Skip);
    for (const vantor::WindowConfig& window : config.windows)
      if (config.Window(window.id) != &window) std::abort();
  } catch (const vantor::ConfigError&) {
  }
  return 0;
}
