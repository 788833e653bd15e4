// Layouts: what one screen of a home cockpit shows (which windows, or a
// single gauge of one), where on the page and at what zoom, kept by name on
// the server so that a monitor, a tablet and a phone each open straight
// into their own arrangement (`/?layout=NAME`).
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::viewer {

// A layout or a layout file that cannot be used; the message names the
// field (and the file, for one read from the disk).
struct LayoutError : std::runtime_error {
  using std::runtime_error::runtime_error;
};

// 1 to 32 letters, digits, '-' or '_': a name that is safe in an address
// and a file, and short enough to type on a tablet.
bool ValidLayoutName(std::string_view name);

// Checks a layout as the page sends it and the file keeps it:
//   {"items": [{"window": 10, "x": 0, "y": 0, "zoom": 1.5},
//              {"window": 0, "gauge": "hsi", "x": 620, "y": 0, "zoom": 2}]}
// x and y are the item's place on the page in CSS pixels, zoom its CSS
// pixels per window pixel; a window shows at most once. Throws LayoutError
// naming the field.
void CheckLayout(const nlohmann::json& layout);

// The layouts file kept beside a state file: state.json gives
// state.layouts.json.
std::string LayoutsPathBeside(const std::string& state_file);

// The saved layouts, by name; safe to use from any thread. With a path
// they are read from that file at the start and written to it (in one
// atomic replace) on every change; without one they live in memory only.
class LayoutStore {
 public:
  // A file that cannot be used is told through `notice` and left as it
  // is: the store starts empty, and the file is moved aside (never lost)
  // only when a layout is saved over it.
  LayoutStore(std::string path, const std::function<void(const std::string&)>& notice);

  std::vector<std::string> Names() const;
  std::optional<nlohmann::json> Find(const std::string& name) const;
  // Throws LayoutError for a bad name or layout, std::runtime_error when
  // the file cannot be written (then nothing changes).
  void Save(const std::string& name, const nlohmann::json& layout);
  // Whether there was such a layout.
  bool Remove(const std::string& name);

 private:
  void Write(const std::map<std::string, nlohmann::json>& layouts);

  std::string path_;
  bool set_aside_ = false;  // the file on the disk is one that could not be read
  mutable std::mutex mutex_;
  std::map<std::string, nlohmann::json> layouts_;
};

}  // namespace vantor::viewer
