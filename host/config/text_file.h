// The files a person names for the host to read (panel configurations,
// scenarios, the viewer's state) are regular files of a bounded size. A
// FIFO would hold the reader until some other program writes to it, and a
// device such as /dev/zero never ends: both are refused before a byte is
// read, as is a link to one.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

namespace vantor {

struct FileRefused : std::runtime_error {
  FileRefused(const std::string& message, bool missing = false) : std::runtime_error(message), missing(missing) {}
  bool missing;  // there is no such file
};

// The whole file. Throws FileRefused saying what is wrong, without the
// file's name: "does not exist", "is a folder, not a file", "is not a
// regular file (...)", "is larger than N bytes", "cannot be read".
std::string ReadTextFile(const std::string& path, size_t max_bytes);

// The same for a panel configuration or a scenario: a refusal is a
// ConfigError of the whole file.
std::string ReadConfigText(const std::string& path, size_t max_bytes);

}  // namespace vantor
