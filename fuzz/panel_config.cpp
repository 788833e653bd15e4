// Arbitrary bytes as a panel configuration. Anything but a ConfigError
// escaping is a fault, and so are a window its own id does not find (the
// reader refuses a second window with an id already taken) and a window or
// gauge accepted at a size no picture can have: Cairo draws at most 32767
// pixels a side, and the renderer draws every window and gauge it is given.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

#include "config/panel_config.h"
#include "scratch_file.h"

namespace {

constexpr int kLargestPicture = 32767;

void CheckDrawable(const char* what, int line, int width, int height) {
  if (width <= kLargestPicture && height <= kLargestPicture) return;
  std::fprintf(stderr, "%s at line %d accepted at %d x %d pixels\n", what, line, width, height);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string path = vantor::fuzz::WriteScratch("panel.cfg", data, size);
  try {
    const vantor::PanelConfig config = vantor::LoadPanelConfig(path, vantor::BackgroundCheck::Skip);
    for (const vantor::WindowConfig& window : config.windows) {
      if (config.Window(window.id) != &window) {
        std::fprintf(stderr, "window %u at line %d: its id finds another window\n", window.id, window.line);
        std::abort();
      }
      CheckDrawable("the window", window.line, window.width, window.height);
      for (const vantor::GaugePlacement& gauge : window.gauges)
        CheckDrawable("the gauge", gauge.line, gauge.width, gauge.height);
    }
  } catch (const vantor::ConfigError&) {
  }
  return 0;
}
