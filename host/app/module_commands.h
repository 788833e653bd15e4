// The commands that look at module files themselves: list and dump. They
// need no panel, so every build of the host has them.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace vantor {

// Each file's product, version and gauges, read without loading a Windows
// file, so that any module file can be looked at on any machine.
void ListModuleFiles(const std::vector<std::string>& paths, std::ostream& out);

// Every record of one module file as JSON. A bare name that is no file is
// looked up in `modules`.
void DumpModuleCommand(const std::string& file, const std::string& modules, std::ostream& out);

}  // namespace vantor
