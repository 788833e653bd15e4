// vantor-panel for Windows: the console (with its panel bench, which runs a
// panel headless) and the module file commands, for builds without the
// renderer and the viewer.
#include <CLI/CLI.hpp>
#include <iostream>
#include <string>
#include <vector>

#include "app/console.h"
#include "app/module_commands.h"

int main(int argc, char** argv) {
  CLI::App app{"vantor-panel: runs the Vantor gauge modules (console build)"};
  app.require_subcommand(1, 1);
  std::string modules = "modules";
  app.add_option("--modules", modules, "folder holding the .gau module files")->check(CLI::ExistingDirectory);

  auto* list = app.add_subcommand("list", "list module files and their gauges");
  std::vector<std::string> list_files;
  list->add_option("module", list_files, "the module files, e.g. Radios.gau")->required();
  auto* dump = app.add_subcommand("dump", "print every record of a module file as JSON");
  std::string dump_file;
  dump->add_option("module", dump_file, "the module file, e.g. Radios.gau")->required();
  auto* console = app.add_subcommand("console", "the scriptable test bench: JSON commands, one per line");

  CLI11_PARSE(app, argc, argv);
  try {
    if (*console) return vantor::RunConsole(std::cin, std::cout);
    if (*dump) vantor::DumpModuleCommand(dump_file, modules, std::cout);
    if (*list) vantor::ListModuleFiles(list_files, std::cout);
    return 0;
  } catch (const std::exception& e) {
    std::cerr << "vantor-panel: " << e.what() << "\n";
    return 1;
  }
}
