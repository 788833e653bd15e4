// Console lines, as many as the input holds, after the four module files of
// the release build are loaded. Every line that is not blank gets exactly one
// answer: a JSON object that says whether it worked. An input with a "load"
// line is passed over, since it would run whatever library it names, and so
// is one with a "panel" line (the panel bench's commands are answered as
// they are without a panel).
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>

#include "app/console.h"

namespace {

using nlohmann::json;

constexpr const char* kModules[] = {"Radios", "Vantor2", "Vantor3", "Vantorhsi"};

std::string ModulePath(const char* name) { return std::string(VANTOR_MODULE_DIR) + "/" + name + ".gau"; }

bool Blank(const std::string& line) { return line.find_first_not_of(" \t\r") == std::string::npos; }

[[noreturn]] void Fault(const std::string& what) {
  std::fprintf(stderr, "%s\n", what.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  for (const char* name : kModules) {
    const std::string path = ModulePath(name);
    if (!std::filesystem::is_regular_file(path)) {
      std::fprintf(stderr, "%s is missing: build the modules first (cmake --build --preset release --target modules)\n",
                   path.c_str());
      std::exit(1);
    }
  }
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  std::string script;
  for (const char* name : kModules)
    script += json{{"load", ModulePath(name)}}.dump() + "\n";
  size_t commands = std::size(kModules);
  std::istringstream lines(input);
  for (std::string line; std::getline(lines, line);) {
    if (Blank(line)) continue;
    const json command = json::parse(line, nullptr, false);
    // A panel is a file on the disk with its modules and pictures, read by
    // the panel_config target; building one per input would leave no time
    // for the commands themselves.
    if (command.is_object() && (command.contains("load") || command.contains("panel"))) return -1;
    ++commands;
  }
  script += input;

  std::istringstream in(script);
  std::ostringstream out;
  vantor::RunConsole(in, out);

  std::istringstream answers(out.str());
  size_t answered = 0;
  for (std::string line; std::getline(answers, line); ++answered) {
    const json answer = json::parse(line, nullptr, false);
    const bool loading = answered < std::size(kModules);
    if (!answer.is_object() || !answer.contains("ok") || !answer["ok"].is_boolean() ||
        (loading && answer["ok"] != true))
      Fault("answer " + std::to_string(answered + 1) + (loading ? " (loading a module)" : "") + ": " + line);
  }
  if (answered != commands)
    Fault(std::to_string(commands) + " commands, " + std::to_string(answered) + " answers");
  return 0;
}
