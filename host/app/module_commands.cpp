/*
 * Both commands read a module file through DumpModuleFile's JSON, not by loading it. The list
 * command prints the product, version, gauge count and each gauge's width from that JSON. The dump
 * command prints the JSON itself.
 */
#include "app/module_commands.h"

#include <filesystem>

#include "panel/json_fields.h"
#include "inspect/record_json.h"

namespace vantor {

void ListModuleFiles(const std::vector<std::string>& paths, std::ostream& out) {
  for (const std::string& path : paths) {
    const nlohmann::json j = DumpModuleFile(path);
    out << std::filesystem::path(path).filename().string() << "  " << j["version"]["product_name"].get<std::string>()
        << " " << j["version"]["file_version"].get<std::string>() << ", " << j["gauges"].size() << " gauges\n";
    for (const auto& g : j["gauges"])
      out << "  " << g["name"].get<std::string>() << "  (" << g["default_width_mm"] << " mm)\n";
  }
}

void DumpModuleCommand(const std::string& file, const std::string& modules, std::ostream& out) {
  std::string path = file;
  // A path that is not found is tried inside the modules folder: "Radios.gau" with modules
  // "modules" becomes "modules/Radios.gau". If neither exists, it is kept as given.
  if (!std::filesystem::exists(path) && std::filesystem::exists(modules + "/" + path)) path = modules + "/" + path;
  out << Dump(DumpModuleFile(path), 2) << "\n";
}

}  // namespace vantor
