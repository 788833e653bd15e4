// What a restart of the viewer must not lose: the variables, the open
// windows, the lighting, the person's failures and the scenario's place,
// as JSON in a state file. Building and applying the JSON run on the
// simulation thread; the file functions on any.
#pragma once

#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "panel/panel.h"

namespace vantor::viewer {

// A state that is damaged, of another program or of another panel.
struct StateError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

nlohmann::json SavedState(Panel& panel);

// Checks the whole state first, then applies it; throws StateError (and
// changes nothing) for one that cannot be used. Returns what was left
// out: entries the panel no longer has.
std::vector<std::string> RestoreState(Panel& panel, const nlohmann::json& state);

// $XDG_STATE_HOME/vantor-panel/state.json, else ~/.local/state/...; empty
// when neither is known.
std::string DefaultStatePath();

// The file's JSON, or nothing when there is no file. Throws StateError
// for a file that is not JSON, too large or cannot be read, and
// std::runtime_error for a path that is no file at all (a folder, a FIFO,
// a device): that is no state to set aside.
std::optional<nlohmann::json> ReadStateFile(const std::string& path);

// One server per state file: held while the server runs. Throws
// std::runtime_error when another server holds it.
class StateLock {
 public:
  explicit StateLock(const std::string& path);
  ~StateLock();
  StateLock(const StateLock&) = delete;
  StateLock& operator=(const StateLock&) = delete;

 private:
  int fd_ = -1;
};

// Renames a file that cannot be used to PATH.bad-YYYYMMDD-HHMMSS and
// returns the new name.
std::string MoveAside(const std::string& path);

// Replaces the file in one step: a crash at any moment leaves either the
// old file or the new one, made with `mode` (0600 for secrets). Throws
// std::runtime_error naming the file.
void WriteFileAtomically(const std::string& path, const std::string& text, unsigned mode = 0644);

}  // namespace vantor::viewer
