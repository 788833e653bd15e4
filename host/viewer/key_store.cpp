/*
 * Keeps the panel's control and watch keys in a JSON file beside the state file, and checks every
 * file it reads. The constructor reads the file or makes one. Revoke replaces one key and writes
 * the file. Reload picks up a change made by another program, comparing the file with text_ so
 * that an unchanged file is not parsed. The keys are read and changed under mutex_, and Write
 * expects it held. KeysCommand uses the same class from a terminal, but checks the file first, so
 * a broken file is reported rather than mended.
 */
#include "viewer/key_store.h"

#include <ctime>
#include <nlohmann/json.hpp>
#include <ostream>
#include <stdexcept>

#include "config/text_file.h"
#include "viewer/saved_state.h"

namespace vantor::viewer {

using nlohmann::json;

namespace {

constexpr const char* kFormat = "vantor-panel keys";
constexpr int kVersion = 1;
constexpr size_t kMaxKeyFileBytes = 64 * 1024;
constexpr size_t kKeyLength = 48;  // 24 random bytes in hexadecimal (access.cpp)

// Gives UTC time to the second in the form YYYY-MM-DDTHH:MM:SSZ; its 20 characters and the
// terminator fit the 32-byte buffer.
std::string Now() {
  char text[32];
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%SZ", &utc);
  return text;
}

// A key as NewAccessKeys makes it: what the file holds is checked, so a
// hand-edited file cannot let in a short guessable key.
std::string KeyOf(const json& entry, const char* kind) {
  const auto it = entry.find("key");
  if (it == entry.end() || !it->is_string()) throw std::runtime_error(std::string("the ") + kind + " key is missing");
  const std::string key = *it;
  // Only exactly kKeyLength lowercase hexadecimal digits are taken; uppercase digits are refused
  // as well.
  if (key.size() != kKeyLength || key.find_first_not_of("0123456789abcdef") != std::string::npos)
    throw std::runtime_error(std::string("the ") + kind + " key is not " + std::to_string(kKeyLength) +
                             " hexadecimal digits");
  return key;
}

std::string CreatedOf(const json& entry) {
  const auto it = entry.find("created");
  // A missing or non-string "created" is not an error: it reads as an empty string.
  return it != entry.end() && it->is_string() ? it->get<std::string>() : "";
}

// What a key file holds, checked whole before any of it is used.
struct KeyFile {
  AccessKeys keys;
  std::string control_created, watch_created;
};

KeyFile ParseKeyFile(const std::string& text) {
  // Parsed without exceptions: malformed JSON comes back discarded and is reported like any
  // non-object.
  const json file = json::parse(text, nullptr, false);
  if (file.is_discarded() || !file.is_object()) throw std::runtime_error("is not a JSON object");
  if (file.value("format", "") != kFormat) throw std::runtime_error("is not a key file of vantor-panel");
  if (file.value("version", 0) != kVersion) throw std::runtime_error("is of another version");
  const auto control = file.find("control"), watch = file.find("watch");
  if (control == file.end() || !control->is_object()) throw std::runtime_error("has no control key");
  if (watch == file.end() || !watch->is_object()) throw std::runtime_error("has no watch key");
  // KeyOf checks each key and throws naming which of the two failed.
  KeyFile out{{KeyOf(*control, "control"), KeyOf(*watch, "watch")}, CreatedOf(*control), CreatedOf(*watch)};
  // Equal keys could not tell control from watch apart.
  if (out.keys.control == out.keys.watch) throw std::runtime_error("holds the same key for control and watch");
  return out;
}

}  // namespace

std::string KeyFileFor(const std::string& state_file) {
  const std::string suffix = ".json";
  // The suffix is stripped only when something stands before it. "state.json" and "state" both
  // give "state.keys.json", while ".json" alone gives ".json.keys.json".
  const bool json_file = state_file.size() > suffix.size() && state_file.ends_with(suffix);
  return (json_file ? state_file.substr(0, state_file.size() - suffix.size()) : state_file) + ".keys.json";
}

// Both keys get the same creation time. Nothing is written and text_ stays empty, because path_ is
// empty.
KeyStore::KeyStore() : keys_(NewAccessKeys()), control_created_(Now()), watch_created_(control_created_) {}

KeyStore::KeyStore(std::string path, Notice notice) : path_(std::move(path)), notice_(std::move(notice)) {
  std::string text;
  try {
    text = ReadTextFile(path_, kMaxKeyFileBytes);
  } catch (const FileRefused& e) {
    // A missing file is expected on first start and raises no notice; any other refusal is told,
    // and fresh keys follow.
    if (!e.missing) notice_(path_ + " " + e.what() + "; the panel makes new keys");
  }
  // An empty text, from a missing, refused or empty file, goes straight to fresh keys.
  if (!text.empty()) {
    try {
      Adopt(text);
      return;
    } catch (const std::runtime_error& e) {
      std::string aside;
      try {
        // The unusable file is kept under another name rather than overwritten. If moving it
        // fails, that failure is told in place of the new name.
        aside = "; moved aside to " + MoveAside(path_);
      } catch (const std::exception& m) {
        aside = std::string("; ") + m.what();
      }
      notice_(path_ + ": " + e.what() + aside + "; the panel makes new keys, and links given before no longer work");
    }
  }
  keys_ = NewAccessKeys();
  control_created_ = watch_created_ = Now();
  // Write expects the mutex held.
  std::lock_guard lock(mutex_);
  Write();
}

void KeyStore::Adopt(const std::string& text) {
  KeyFile file = ParseKeyFile(text);
  keys_ = std::move(file.keys);
  control_created_ = std::move(file.control_created);
  watch_created_ = std::move(file.watch_created);
  // text_ records the text as read, so Reload can recognise an unchanged file without parsing it.
  text_ = text;
}

std::string KeyStore::Text() const {
  return json{{"format", kFormat},
              {"version", kVersion},
              {"control", {{"key", keys_.control}, {"created", control_created_}}},
              {"watch", {{"key", keys_.watch}, {"created", watch_created_}}}}
             .dump(2) +
         "\n";
}

void KeyStore::Write() {
  // text_ is updated even when the path is empty or the write fails.
  text_ = Text();
  if (path_.empty()) return;
  try {
    WriteFileAtomically(path_, text_, 0600);
  } catch (const std::exception& e) {
    // The message names the file, never a key.
    notice_(std::string(e.what()) + "; the keys last until the panel stops");
  }
}

Access KeyStore::AccessOf(std::string_view key) const {
  std::lock_guard lock(mutex_);
  return AccessFor(keys_, key);
}

AccessKeys KeyStore::Current() const {
  std::lock_guard lock(mutex_);
  return keys_;
}

std::vector<KeyStore::Listed> KeyStore::List() const {
  std::lock_guard lock(mutex_);
  // Only the first four characters of each key leave the store.
  return {{"control", keys_.control.substr(0, 4), control_created_}, {"watch", keys_.watch.substr(0, 4), watch_created_}};
}

void KeyStore::Revoke(std::string_view kind) {
  // The kind is checked before the lock is taken, so a bad kind changes nothing.
  if (kind != "control" && kind != "watch") throw std::invalid_argument("\"kind\" must be \"control\" or \"watch\"");
  std::lock_guard lock(mutex_);
  const AccessKeys fresh = NewAccessKeys();
  // Fresh keys differ from each other; the kept one must differ too.
  if (kind == "control") {
    // If the fresh control key happens to equal the kept watch key, fresh.watch takes its place,
    // since it differs from fresh.control.
    keys_.control = fresh.control == keys_.watch ? fresh.watch : fresh.control;
    // Only the revoked key's creation time changes.
    control_created_ = Now();
  } else {
    keys_.watch = fresh.watch == keys_.control ? fresh.control : fresh.watch;
    watch_created_ = Now();
  }
  Write();
}

bool KeyStore::Reload() {
  if (path_.empty()) return false;
  std::string text;
  try {
    // The file is read outside the lock; only the comparison and the adoption happen under it.
    text = ReadTextFile(path_, kMaxKeyFileBytes);
  } catch (const FileRefused&) {
    // A file that cannot be read counts as empty, which below means it is gone.
    text.clear();
  }
  std::lock_guard lock(mutex_);
  if (text == text_) return false;
  const AccessKeys before = keys_;
  try {
    // A vanished or unreadable file is rewritten with the keys in force, not replaced by fresh
    // ones.
    if (text.empty()) throw std::runtime_error("is gone");
    Adopt(text);
  } catch (const std::runtime_error& e) {
    // Written anew: the keys in force stay, and the file says so again.
    notice_(path_ + ": " + e.what() + "; written again with the keys in force");
    Write();
    return false;
  }
  // True only when a key itself changed. A file that differs only in spacing or creation times is
  // still adopted, but the result is false.
  return keys_.control != before.control || keys_.watch != before.watch;
}

void KeysCommand(const std::string& path, const std::string& revoke, std::ostream& out) {
  // Only looked at here: a server mends a file it cannot use, a terminal
  // command says what is wrong with it and leaves it be.
  try {
    // Parsed only to report what is wrong; when this fails, nothing is written.
    ParseKeyFile(ReadTextFile(path, kMaxKeyFileBytes));
  } catch (const FileRefused& e) {
    throw std::runtime_error(path + " " + e.what() + (e.missing ? ": a server shared with --bind makes it" : ""));
  } catch (const std::runtime_error& e) {
    throw std::runtime_error(path + ": " + e.what());
  }
  std::string trouble;
  // Notices are collected rather than printed. A file that changed between the check and this read
  // would be moved aside and replaced, and that notice becomes the error.
  KeyStore store(path, [&trouble](const std::string& text) { trouble = text; });
  if (!trouble.empty()) throw std::runtime_error(trouble);
  if (!revoke.empty()) {
    store.Revoke(revoke);
    const AccessKeys keys = store.Current();
    out << "Revoked the " << revoke << " key: every browser that held it is shut out within a second.\n"
        << "Its new link is the panel's address with ?token=" << (revoke == "control" ? keys.control : keys.watch)
        << "\n(the panel's page shows it as a QR code to a browser with the control key).\n";
    return;
  }
  out << "Keys kept in " << path << ":\n";
  for (const KeyStore::Listed& k : store.List())
    out << "  " << k.kind << (k.kind == "watch" ? "  " : "") << "  " << k.starts << "…  made " << k.created << "\n";
}

}  // namespace vantor::viewer
