/*
 * Starts the panel server as a child process with its standard output on a pipe and its standard
 * error in a temporary file, and parses the printed address and links in the constructor. `End`
 * and `Ended` reap the child and set `pid_` to -1, which every later call and the destructor check
 * before touching the process.
 */
#include "support/serve_process.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <sstream>
#include <thread>

namespace vantor {

namespace {

std::string KeyIn(const std::string& line) {
  const size_t at = line.find("?token=");
  if (at == std::string::npos) return "";
  // Takes the key after "?token=" up to a space or newline: "...?token=ab12\n" gives "ab12"; a
  // line without one gives "".
  return line.substr(at + 7, line.find_first_of(" \n", at + 7) - (at + 7));
}

}  // namespace

ServeProcess::ServeProcess(const std::vector<std::string>& options) {
  static int started = 0;
  // The pid and a per-process counter keep the files of parallel test binaries and of several
  // servers in one test apart.
  errors_file_ = "/tmp/vantor-serve-" + std::to_string(getpid()) + "-" + std::to_string(++started) + ".err";
  int out[2];
  if (pipe(out) != 0) return;
  pid_ = fork();
  if (pid_ == 0) {
    dup2(out[1], STDOUT_FILENO);
    close(out[0]);
    close(out[1]);
    if (std::FILE* errors = std::fopen(errors_file_.c_str(), "w")) dup2(fileno(errors), STDERR_FILENO);
    std::vector<std::string> words = {"vantor-panel", "serve", "--port", "0", "--scenario", "none"};
    words.insert(words.end(), options.begin(), options.end());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    execv(VANTOR_PANEL_PROGRAM, argv.data());
    // Reached only if `execv` fails; 127 is the shell's exit code for a command that cannot be
    // run.
    _exit(127);
  }
  // Closing the parent's write end lets `fgets` see end of file once the child exits, so a server
  // that never starts ends the loop instead of blocking.
  close(out[1]);
  output_ = fdopen(out[0], "r");
  // "Vantor panel: http://HOST:PORT/" on loopback, followed by
  // "?token=KEY" and a "Watch only:" line when shared.
  char line[512];
  while (output_ != nullptr && std::fgets(line, sizeof line, output_) != nullptr) {
    const std::string text = line;
    if (text.rfind("Watch only:", 0) == 0) {
      watch_key_ = KeyIn(text);
      break;
    }
    if (text.rfind("Vantor panel: http://", 0) != 0) continue;
    const size_t colon = text.find(':', std::strlen("Vantor panel: http://"));
    if (colon != std::string::npos) port_ = std::atoi(text.c_str() + colon + 1);
    control_key_ = KeyIn(text);
    // No key means loopback, where nothing more is printed; otherwise reading goes on to the
    // "Watch only:" line.
    if (control_key_.empty()) break;
  }
}

ServeProcess::~ServeProcess() {
  if (pid_ > 0) End(SIGKILL);
  if (output_ != nullptr) std::fclose(output_);
  std::remove(errors_file_.c_str());
}

long ServeProcess::ResidentBytes() const {
  std::ifstream status("/proc/" + std::to_string(pid_) + "/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind("VmRSS:", 0) == 0) return std::atol(line.c_str() + 6) * 1024;
  return -1;
}

std::string ServeProcess::Errors() const {
  std::ifstream in(errors_file_);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

int ServeProcess::End(int signal) {
  if (pid_ <= 0) return -1;  // ended already; kill(-1) would signal every process
  int status = 0;
  kill(pid_, signal);
  waitpid(pid_, &status, 0);
  pid_ = -1;
  return status;
}

std::optional<int> ServeProcess::Ended(std::chrono::milliseconds wait) {
  if (pid_ <= 0) return std::nullopt;
  const auto until = std::chrono::steady_clock::now() + wait;
  for (;;) {
    int status = 0;
    // WNOHANG keeps this a poll, checked every 20 ms until `wait` runs out.
    if (waitpid(pid_, &status, WNOHANG) == pid_) {
      pid_ = -1;
      return status;
    }
    if (std::chrono::steady_clock::now() >= until) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

}  // namespace vantor
