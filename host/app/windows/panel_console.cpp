// The console's panel bench where the host has no panel: the Windows build
// leaves out drawing (no Cairo for mingw), and a panel draws its windows.
// Its commands are answered with an error that says so, never taken for
// unknown commands.
#include <stdexcept>
#include <string_view>

#include "app/panel_console.h"

namespace vantor {

PanelBench::PanelBench() = default;
PanelBench::~PanelBench() = default;

std::optional<nlohmann::json> PanelBench::Run(const std::string& name, const nlohmann::json&) {
  for (std::string_view command : {"panel", "key_event", "panel_click", "advance", "get", "failure"})
    if (name == command)
      throw std::runtime_error("\"" + name + "\" is a panel bench command, and this build of the host has no panel "
                               "(it draws with Cairo, which the Windows build leaves out)");
  return std::nullopt;
}

}  // namespace vantor
