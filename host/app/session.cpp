/*
 * Works out the default panel, scenario and module folder, and opens a Panel from them. It also
 * turns variable names, numbers and VAR=VALUE text into catalogue ids and values. OpenSession
 * reads the configuration, builds the Panel with a module folder, and then loads a scenario unless
 * "none" is given.
 */
#include "app/session.h"

#include <cmath>
#include <filesystem>
#include <stdexcept>

#include "model/catalogue.h"
#include "panel/json_fields.h"

#ifdef _WIN32
#include <windows.h>
#endif

namespace vantor {

std::string DefaultPanelPath() { return std::string(VANTOR_DEFAULT_PANEL_DIR) + "/default.cfg"; }
std::string DefaultScenarioPath() { return std::string(VANTOR_DEFAULT_PANEL_DIR) + "/default-flight.scn"; }

namespace {

// The running program's file; empty when the system does not say.
std::filesystem::path ProgramFile() {
#ifdef _WIN32
  wchar_t path[MAX_PATH];
  const DWORD length = GetModuleFileNameW(nullptr, path, MAX_PATH);
  // GetModuleFileNameW returns the buffer size when it had to cut the path short, so both zero and
  // MAX_PATH count as unknown.
  return length == 0 || length == MAX_PATH ? std::filesystem::path() : std::filesystem::path(path);
#else
  std::error_code ec;
  // canonical follows the /proc/self/exe link to the program's real file; any error gives the
  // empty path.
  const auto self = std::filesystem::canonical("/proc/self/exe", ec);
  return ec ? std::filesystem::path() : self;
#endif
}

}  // namespace

std::string DefaultModuleDir() {
  const std::filesystem::path self = ProgramFile();
  // Programs live one folder below the build tree's top, the modules in modules/.
  return self.empty() ? "modules" : (self.parent_path().parent_path() / "modules").string();
}

uint32_t ResolveVariable(const std::string& text) {
  // A catalogue name is tried before the number, so a text that is both resolves as the name.
  if (const VariableInfo* v = FindVariable(text)) return v->id;
  if (const auto id = ParseId(text)) return *id;
  throw std::invalid_argument("unknown variable \"" + text + "\" (use a catalogue name or a number from 0 to 0xFFFFFFFF)");
}

std::pair<uint32_t, double> ParseAssignment(const std::string& text) {
  const auto eq = text.find('=');
  if (eq == std::string::npos) throw std::invalid_argument("\"" + text + "\" is not VAR=VALUE");
  // The split is at the first '=', so in "A=1=2" the value text is "1=2", which then fails as a
  // number.
  const uint32_t id = ResolveVariable(text.substr(0, eq));
  const std::string value = text.substr(eq + 1);
  size_t used = 0;
  double v = 0;
  try {
    // stod throws for text with no number or one out of double's range; used is set to 0 in both
    // cases so the check below refuses it.
    v = std::stod(value, &used);
  } catch (const std::exception&) {
    used = 0;
  }
  // Examples: "ALT=12abc" stops after 2 of 5 characters, "ALT=" is empty, and "ALT=nan" or
  // "ALT=inf" parse but are not finite, so all three are refused.
  if (used != value.size() || value.empty() || !std::isfinite(v))
    throw std::invalid_argument("\"" + value + "\" is not a number (in " + text + ")");
  return {id, v};
}

Scenario LoadCatalogueScenario(const std::string& path) {
  // Both lookups give nullopt for a name the catalogue lacks, and leave it to LoadScenario to
  // decide what that means.
  return LoadScenario(
      path,
      [](std::string_view name) -> std::optional<uint32_t> {
        if (const VariableInfo* v = FindVariable(name)) return v->id;
        return std::nullopt;
      },
      [](std::string_view name) -> std::optional<uint32_t> {
        if (const KeyEventInfo* k = FindKeyEvent(name)) return k->id;
        return std::nullopt;
      });
}

std::unique_ptr<Panel> OpenSession(const SessionOptions& options) {
  const std::string panel_path = options.panel.empty() ? DefaultPanelPath() : options.panel;
  auto panel = std::make_unique<Panel>(LoadPanelConfig(panel_path),
                                       options.modules.empty() ? DefaultModuleDir() : options.modules);
  // Only the exact text "none" skips the scenario; an empty text loads the default flight.
  if (options.scenario != "none") {
    const std::string path = options.scenario.empty() ? DefaultScenarioPath() : options.scenario;
    panel->SetScenario(LoadCatalogueScenario(path));
  }
  return panel;
}

}  // namespace vantor
