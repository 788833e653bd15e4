// vantor-panel serve as a process of its own, which a test may signal or
// kill, watch the memory of, and read the terminal output of.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace vantor {

class ServeProcess {
 public:
  // Runs `vantor-panel serve --port 0 --scenario none` with these options
  // too, and reads what it prints up to the address (and, bound beyond
  // loopback, the links). A server that does not start leaves port() 0.
  explicit ServeProcess(const std::vector<std::string>& options);
  ~ServeProcess();
  ServeProcess(const ServeProcess&) = delete;
  ServeProcess& operator=(const ServeProcess&) = delete;

  int port() const { return port_; }
  pid_t pid() const { return pid_; }
  // The keys of the printed links; empty on loopback.
  const std::string& control_key() const { return control_key_; }
  const std::string& watch_key() const { return watch_key_; }
  // Its resident memory now, from /proc, in bytes.
  long ResidentBytes() const;
  // What it printed on standard error so far.
  std::string Errors() const;

  // Sends the signal and waits for the process; its wait status.
  int End(int signal);
  // Waits at most `wait` for the process to end by itself; its wait
  // status, or nothing while it still runs.
  std::optional<int> Ended(std::chrono::milliseconds wait);

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string control_key_, watch_key_;
  FILE* output_ = nullptr;
  std::string errors_file_;
};

}  // namespace vantor
