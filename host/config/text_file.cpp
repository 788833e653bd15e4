/*
 * Reads a named file whole, but only if it is a regular file no larger than max_bytes, checked
 * before opening and again by how much the read returns. ReadConfigText runs the same read and
 * turns any refusal into a ConfigError with no line.
 */
#include "config/text_file.h"

#include <filesystem>
#include <fstream>

#include "config/config_error.h"

namespace vantor {

std::string ReadTextFile(const std::string& path, size_t max_bytes) {
  namespace fs = std::filesystem;
  std::error_code ec;
  const fs::file_status status = fs::status(path, ec);  // of what a link points to
  // Not-found is tested before the error code because a missing file also sets it; the true flag
  // marks FileRefused::missing.
  if (status.type() == fs::file_type::not_found) throw FileRefused("does not exist", true);
  if (ec) throw FileRefused("cannot be read: " + ec.message());
  if (status.type() == fs::file_type::directory) throw FileRefused("is a folder, not a file");
  if (status.type() != fs::file_type::regular)
    throw FileRefused("is not a regular file (a FIFO, a device or a socket is never read)");
  const std::string too_large = "is larger than " + std::to_string(max_bytes) + " bytes";
  if (fs::file_size(path, ec) > max_bytes && !ec) throw FileRefused(too_large);
  std::ifstream in(path, std::ios::binary);
  if (!in) throw FileRefused("cannot be opened");
  // A file that grows while it is read is still read no further than this.
  std::string text(max_bytes + 1, '\0');
  // Asking for one byte past the limit shows whether the file went beyond it: with max_bytes 100,
  // getting 101 bytes means too large.
  in.read(text.data(), std::streamsize(text.size()));
  if (in.bad()) throw FileRefused("cannot be read");
  // A short read at end of file sets failbit, not badbit, so gcount gives the real length.
  text.resize(size_t(in.gcount()));
  if (text.size() > max_bytes) throw FileRefused(too_large);
  return text;
}

std::string ReadConfigText(const std::string& path, size_t max_bytes) {
  try {
    return ReadTextFile(path, max_bytes);
  } catch (const FileRefused& e) {
    throw ConfigError(path, 0, e.what());
  }
}

}  // namespace vantor
