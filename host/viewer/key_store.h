// The two keys of a panel shared beyond this machine, kept beside the
// state file so that a tablet paired once stays paired across restarts.
// A key can be revoked: a fresh one takes its place, and every browser
// that held the old one is shut out. `vantor-panel keys` lists and
// revokes them from a terminal; a running server reads the file again
// within a second of such a change.
#pragma once

#include <functional>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include "viewer/access.h"

namespace vantor::viewer {

// The key file kept with a state file: state.json → state.keys.json.
std::string KeyFileFor(const std::string& state_file);

class KeyStore {
 public:
  using Notice = std::function<void(const std::string&)>;

  // In memory only (--state none): fresh keys, nothing written.
  KeyStore();
  // Kept in `path`: read when it is there, else made and written (mode
  // 0600). A file that cannot be used is named through `notice` with what
  // is wrong, moved aside, and fresh keys are written in its place; a
  // file that cannot be written is told and the keys live in memory.
  KeyStore(std::string path, Notice notice);

  Access AccessOf(std::string_view key) const;
  AccessKeys Current() const;

  // What the page and the terminal show of a key: never the key itself.
  struct Listed {
    std::string kind;     // "control" or "watch"
    std::string starts;   // its first four characters, to tell it from another
    std::string created;  // UTC, ISO 8601
  };
  std::vector<Listed> List() const;

  // A fresh key of the kind ("control" or "watch") in place of the old
  // one, written to the file. Throws std::invalid_argument for another kind.
  void Revoke(std::string_view kind);

  // Reads the file again when another program changed it; whether the
  // keys changed.
  bool Reload();

 private:
  void Adopt(const std::string& text);  // throws std::runtime_error for a file that cannot be used
  void Write();                         // with the mutex held
  std::string Text() const;

  mutable std::mutex mutex_;
  std::string path_;  // empty: in memory only
  Notice notice_;
  AccessKeys keys_;
  std::string control_created_, watch_created_;
  std::string text_;  // the file's text as last read or written
};

// `vantor-panel keys`: lists the keys kept in the file, or revokes one
// ("control" or "watch") and prints the new key. Throws std::runtime_error
// for a file that is not there (no shared server has made it yet) or
// cannot be used.
void KeysCommand(const std::string& path, const std::string& revoke, std::ostream& out);

}  // namespace vantor::viewer
