/*
 * Checks and stores named screen layouts in a JSON file beside the state file; each layout is a
 * list of windows or gauges with a place and a zoom. Check and its helpers walk a layout and throw
 * LayoutError naming the failing field as a path. LayoutStore loads the file once, keeps the
 * layouts in memory under mutex_, and writes the whole file again on each Save or Remove. Memory
 * changes only after that write succeeds. A file that fails to load is left untouched until the
 * first write, which moves it aside before writing.
 */
#include "viewer/layouts.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <initializer_list>
#include <set>

#include "panel/json_fields.h"
#include "viewer/saved_state.h"

namespace vantor::viewer {

using nlohmann::json;

namespace {

constexpr std::string_view kFormat = "vantor-panel layouts";
constexpr int kVersion = 1;
constexpr size_t kMaxNameLength = 32;
// A screen shows a handful of windows; a layout names each at most once.
constexpr size_t kMaxItems = 32;
// Wide enough for a wall of monitors, small enough that a typo shows.
constexpr double kMaxPlace = 100000;
constexpr double kMinZoom = 0.05, kMaxZoom = 16;
constexpr size_t kMaxGaugeName = 64;

// Field names are written as a path from the top: "items"[2]."zoom".
std::string Field(const std::string& at, std::string_view name) {
  // At the top level the name stands alone: Field("", "items") gives "items" in quotes, and Field
  // of that with "zoom" gives "items"."zoom".
  return (at.empty() ? "" : at + ".") + "\"" + std::string(name) + "\"";
}

[[noreturn]] void Fail(const std::string& field, const std::string& what) { throw LayoutError(field + ": " + what); }

void OnlyFields(const json& object, const std::string& at, std::initializer_list<std::string_view> known) {
  // Any key outside `known` fails, so a misspelled field is reported rather than ignored.
  for (const auto& [key, value] : object.items())
    if (std::find(known.begin(), known.end(), key) == known.end()) Fail(Field(at, key), "unknown field");
}

void NumberField(const json& item, const std::string& at, const char* name, double low, double high, bool whole = false) {
  const std::string field = Field(at, name);
  if (!item.contains(name)) Fail(field, "missing");
  const json& v = item[name];
  // A non-number becomes NaN, which fails both comparisons below, so it gets the same range
  // message.
  const double d = v.is_number() ? v.get<double>() : NAN;
  // With whole set, 3.5 fails and 3.0 passes.
  if (!(d >= low && d <= high) || (whole && d != std::floor(d))) {
    char range[80];
    std::snprintf(range, sizeof range, "must be a %s from %g to %g", whole ? "whole number" : "number", low, high);
    Fail(field, range);
  }
}

void Check(const json& layout, const std::string& at) {
  if (!layout.is_object()) Fail(at.empty() ? "the layout" : at, "must be a JSON object");
  OnlyFields(layout, at, {"items"});
  const std::string field = Field(at, "items");
  if (!layout.contains("items")) Fail(field, "missing");
  const json& items = layout["items"];
  if (!items.is_array() || items.empty() || items.size() > kMaxItems)
    Fail(field, "must be a list of 1 to " + std::to_string(kMaxItems) + " windows or gauges");
  // Window ids are kept as doubles, as read. Each has passed the whole-number check just before it
  // is inserted, so equal ids compare equal.
  std::set<double> windows;
  for (size_t i = 0; i < items.size(); ++i) {
    const json& item = items[i];
    const std::string where = field + "[" + std::to_string(i) + "]";
    if (!item.is_object()) Fail(where, "must be a JSON object");
    OnlyFields(item, where, {"window", "gauge", "x", "y", "zoom"});
    // Window ids span the full unsigned 32-bit range.
    NumberField(item, where, "window", 0, 0xFFFFFFFFu, true);
    // The page keeps one view of each window: the whole of it or one gauge.
    if (!windows.insert(item["window"].get<double>()).second) Fail(Field(where, "window"), "that window shows twice");
    if (item.contains("gauge")) {
      const json& gauge = item["gauge"];
      // "gauge" is optional, but when given it must be a string of 1 to 64 characters.
      if (!gauge.is_string() || gauge.get<std::string>().empty() || gauge.get<std::string>().size() > kMaxGaugeName)
        Fail(Field(where, "gauge"), "must be a gauge's name of 1 to " + std::to_string(kMaxGaugeName) + " characters");
    }
    NumberField(item, where, "x", 0, kMaxPlace);
    NumberField(item, where, "y", 0, kMaxPlace);
    NumberField(item, where, "zoom", kMinZoom, kMaxZoom);
  }
}

// The file's layouts, all checked before any is taken.
std::map<std::string, json> LayoutsOfFile(const json& file) {
  // The format is checked first, so a file of another kind is named as such before its other
  // fields are judged.
  if (!file.is_object() || !file.contains("format") || file["format"] != kFormat)
    throw LayoutError("\"format\": not a layouts file of vantor-panel (\"" + std::string(kFormat) + "\")");
  if (!file.contains("version") || file["version"] != kVersion)
    throw LayoutError("\"version\": must be " + std::to_string(kVersion));
  OnlyFields(file, "", {"format", "version", "layouts"});
  if (!file.contains("layouts") || !file["layouts"].is_object())
    throw LayoutError("\"layouts\": must be a JSON object of layouts by name");
  std::map<std::string, json> layouts;
  for (const auto& [name, layout] : file["layouts"].items()) {
    const std::string at = Field("\"layouts\"", name);
    if (!ValidLayoutName(name)) Fail(at, "not a layout name (1 to 32 letters, digits, '-' or '_')");
    // A single bad layout throws out of the loop, so the file is taken whole or not at all.
    Check(layout, at);
    layouts[name] = layout;
  }
  return layouts;
}

}  // namespace

bool ValidLayoutName(std::string_view name) {
  // isalnum is given an unsigned char, as it requires; in the default C locale only ASCII letters
  // and digits pass.
  return !name.empty() && name.size() <= kMaxNameLength && std::all_of(name.begin(), name.end(), [](char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '-' || c == '_';
  });
}

void CheckLayout(const json& layout) { Check(layout, ""); }

std::string LayoutsPathBeside(const std::string& state_file) {
  // "state.json" gives "state.layouts.json". The suffix is dropped even when nothing stands before
  // it, so ".json" gives ".layouts.json".
  const std::string stem = state_file.ends_with(".json") ? state_file.substr(0, state_file.size() - 5) : state_file;
  return stem + ".layouts.json";
}

LayoutStore::LayoutStore(std::string path, const std::function<void(const std::string&)>& notice)
    : path_(std::move(path)) {
  // With an empty path the layouts live in memory only, and Write does nothing.
  if (path_.empty()) return;
  try {
    // When ReadStateFile yields no file, the store starts empty and no notice is given.
    if (const auto file = ReadStateFile(path_)) layouts_ = LayoutsOfFile(*file);
  } catch (const std::exception& e) {
    // Someone's hand-edited layouts are worth more than an empty list:
    // nothing overwrites them until a layout is saved.
    set_aside_ = true;
    const std::string what = e.what();
    // The path is prefixed unless the message already begins with it, so the path is named only
    // once.
    notice((what.starts_with(path_) ? what : path_ + ": " + what) +
           "; no layouts loaded, and the file is left as it is until a layout is saved");
  }
}

std::vector<std::string> LayoutStore::Names() const {
  std::lock_guard lock(mutex_);
  std::vector<std::string> names;
  for (const auto& [name, layout] : layouts_) names.push_back(name);
  return names;
}

std::optional<json> LayoutStore::Find(const std::string& name) const {
  std::lock_guard lock(mutex_);
  const auto it = layouts_.find(name);
  if (it == layouts_.end()) return std::nullopt;
  return it->second;
}

void LayoutStore::Save(const std::string& name, const json& layout) {
  // The name and layout are checked before the lock is taken; an invalid one throws and nothing
  // changes.
  if (!ValidLayoutName(name)) throw LayoutError("\"name\": a layout name is 1 to 32 letters, digits, '-' or '_'");
  CheckLayout(layout);
  std::lock_guard lock(mutex_);
  // Written from a copy: if Write throws, layouts_ stays as it was and the error reaches the
  // caller.
  auto changed = layouts_;
  changed[name] = layout;
  Write(changed);
  layouts_ = std::move(changed);
}

bool LayoutStore::Remove(const std::string& name) {
  std::lock_guard lock(mutex_);
  // Removing a name that is not stored writes nothing.
  if (!layouts_.contains(name)) return false;
  auto changed = layouts_;
  changed.erase(name);
  Write(changed);
  layouts_ = std::move(changed);
  return true;
}

void LayoutStore::Write(const std::map<std::string, json>& layouts) {
  if (path_.empty()) return;
  // A broken file someone has since removed needs no moving.
  std::error_code ec;
  // If MoveAside throws, set_aside_ stays true and the next write tries the move again.
  if (set_aside_ && std::filesystem::exists(path_, ec)) MoveAside(path_);
  set_aside_ = false;
  json file = {{"format", kFormat}, {"version", kVersion}, {"layouts", json::object()}};
  // Layouts are written in the map's order, sorted by name.
  for (const auto& [name, layout] : layouts) file["layouts"][name] = layout;
  WriteFileAtomically(path_, Dump(file, 2) + "\n");
}

}  // namespace vantor::viewer
