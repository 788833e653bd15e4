// The system's way of loading a module's code: dlopen on Linux, LoadLibrary
// on Windows. Everything else about a module is the host's own.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace vantor {

class SharedLibrary {
 public:
  // Loads the file at an absolute path; throws LoadError with the system's
  // reason, naming `path`.
  SharedLibrary(const std::string& absolute, const std::string& path);
  ~SharedLibrary();
  SharedLibrary(const SharedLibrary&) = delete;
  SharedLibrary& operator=(const SharedLibrary&) = delete;

  void* Symbol(const char* name) const;  // null if absent
  // Where the image starts, and the address ranges of it that can be read.
  uintptr_t base() const { return base_; }
  const std::vector<std::pair<uintptr_t, uintptr_t>>& ranges() const { return ranges_; }
  // The parts of it the module's code may write: its data, whatever state
  // it keeps.
  const std::vector<std::pair<uintptr_t, uintptr_t>>& writable() const { return writable_; }

 private:
  void* handle_ = nullptr;
  uintptr_t base_ = 0;
  std::vector<std::pair<uintptr_t, uintptr_t>> ranges_, writable_;
};

}  // namespace vantor
