/*
 * Parses an INI-style panel configuration into a PanelConfig. ReadEntries turns the text into
 * section headers and key/value entries, each with its line. LoadPanelConfig then registers every
 * [WindowNN] section, sends each entry either to [Window Titles] or to that window's WindowReader,
 * finishes the readers, and checks titles and unique ids. Finally it orders the windows by their
 * section numbers. Every refusal is a ConfigError with the file and line.
 */
#include "config/panel_config.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <optional>
#include <sstream>
#include <string_view>

#include "config/text_file.h"

namespace vantor {

namespace {

std::string Lower(std::string_view s) {
  std::string out(s);
  // The cast to unsigned char keeps tolower defined for bytes above 127.
  for (char& c : out) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

// The result is a view into s, so it is only valid while the text behind s lives.
std::string_view Trim(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

// Lines are at most this long: the panel files were first written for
// inih, which carries the rest of a line past its 200-byte buffer over as
// a line of its own; such lines are refused rather than read in two.
constexpr size_t kMaxLine = 198;
// A panel configuration is a few kilobytes; far more is not one.
constexpr size_t kMaxConfigBytes = 4 << 20;

// One "key = value" line, with the line it stands on.
struct Entry {
  // The section is written as in its header; it is empty for an entry that comes before any
  // header.
  std::string section, key, value;
  int line = 0;
};

// A [section] header and the line it stands on.
struct Section {
  std::string name;
  int line = 0;
};

// Where a piece of a line ends: at the first of `stops`, or where a
// comment starts (a ';' after a blank); the piece's size when neither comes.
size_t EndOfPiece(std::string_view piece, std::string_view stops = {}) {
  // after_blank says whether the previous character was a blank: in "a;b" the ';' stays, while
  // "value ; note" ends at 6.
  bool after_blank = false;
  for (size_t i = 0; i < piece.size(); ++i) {
    if (stops.find(piece[i]) != std::string_view::npos || (after_blank && piece[i] == ';')) return i;
    after_blank = std::isspace(static_cast<unsigned char>(piece[i])) != 0;
  }
  return piece.size();
}

// The file's sections and entries, read the way INI files are read
// everywhere the panel files come from: a BOM at the start is skipped;
// lines starting with ';' or '#' are comments, and so is the rest of a line
// from a ';' after a blank; a line is a [section] or "key = value" (or
// "key: value"); after a key, a line that starts with blanks continues it
// with a value of its own. The first line that is none of these is a
// syntax error.
std::vector<Entry> ReadEntries(const std::string& path, std::vector<Section>& sections) {
  // The whole file is read into memory, up to kMaxConfigBytes, by ReadConfigText.
  std::istringstream in(ReadConfigText(path, kMaxConfigBytes));
  std::vector<Entry> entries;
  std::string text, section, previous_key;
  auto syntax_error = [&](int line) {
    return ConfigError(path, line, "syntax error: expected [Section] or key = value");
  };
  // Blank and comment lines are counted too, so error lines match those an editor shows.
  for (int number = 1; std::getline(in, text); ++number) {
    // The length is checked on the raw line, before the BOM and any NUL byte are dropped.
    if (text.size() > kMaxLine)
      throw ConfigError(path, number, "line too long (at most " + std::to_string(kMaxLine) + " characters)");
    std::string_view line(text.c_str());  // a NUL byte ends the line
    // A BOM is skipped only at the very start of the file.
    if (number == 1 && line.substr(0, 3) == "\xEF\xBB\xBF") line.remove_prefix(3);
    const std::string_view start = Trim(line);
    if (start.empty() || start.front() == ';' || start.front() == '#') continue;
    // The line is indented when Trim moved the start forward, which shows in comparing the two
    // views' pointers.
    const bool indented = start.data() > line.data();
    // A continuation gives another entry with the same key and its own line; an indented line
    // right after a header or at the top has no previous key and is read as a normal line.
    if (indented && !previous_key.empty()) {
      entries.push_back({section, previous_key, std::string(Trim(start.substr(0, EndOfPiece(start)))), number});
    } else if (start.front() == '[') {
      const std::string_view inside = start.substr(1);
      const size_t close = EndOfPiece(inside, "]");
      // The ']' must come before any comment; anything after it on the line is ignored.
      if (close == inside.size() || inside[close] != ']') throw syntax_error(number);
      section = std::string(Trim(inside.substr(0, close)));
      sections.push_back({section, number});
      // Cleared so that an indented line right after a header is not taken as a continuation of
      // the previous section's key.
      previous_key.clear();
    } else {
      const size_t separator = EndOfPiece(start, "=:");
      // The separator is the first '=' or ':', so keys cannot contain either but values can; a
      // comment that comes first, or no separator at all, is a syntax error.
      if (separator == start.size() || (start[separator] != '=' && start[separator] != ':')) throw syntax_error(number);
      previous_key = std::string(Trim(start.substr(0, separator)));
      const std::string_view value = start.substr(separator + 1);
      entries.push_back({section, previous_key, std::string(Trim(value.substr(0, EndOfPiece(value)))), number});
    }
  }
  return entries;
}

// The number NN of a name PREFIXNN ("gauge07", "Window12"), all of its
// digits; nullopt when the name is something else. Throws ConfigError for
// digits that make a number too large to be one.
std::optional<int> NumberAfter(std::string_view prefix, std::string_view name, const std::string& path, int line) {
  // The prefix must be given in lower case, since only the name's start is folded. The name needs
  // at least one digit, so "gauge" or "gauge7a" gives nullopt.
  if (name.size() <= prefix.size() || Lower(name.substr(0, prefix.size())) != prefix) return std::nullopt;
  const std::string_view digits = name.substr(prefix.size());
  if (!std::all_of(digits.begin(), digits.end(), [](char c) { return std::isdigit(static_cast<unsigned char>(c)); }))
    return std::nullopt;
  int number = 0;
  // The digits are already checked, so from_chars can only fail on overflow; leading zeros are
  // fine: "07" is 7.
  if (std::from_chars(digits.data(), digits.data() + digits.size(), number).ec != std::errc())
    throw ConfigError(path, line, "the number of " + Excerpt(name) + " is too large (at most " +
                                      std::to_string(INT32_MAX) + ")");
  return number;
}

std::optional<long long> ParseInteger(std::string_view text) {
  text = Trim(text);
  int base = 10;
  // A bare "0x" stays base 10 and then fails; from_chars takes no '+', so "+5" is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    text.remove_prefix(2);
    base = 16;
  }
  long long value = 0;
  auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value, base);
  // The emptiness check covers text that was empty after trimming or after the 0x prefix; trailing
  // characters, as in "12px", are refused.
  if (text.empty() || error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

// Reads the entries of one [WindowNN] into the WindowConfig it refers to. It keeps references to
// the path and to the window, so the config's window vector must not reallocate while readers
// exist; LoadPanelConfig adds every window before it builds any reader.
class WindowReader {
 public:
  WindowReader(const std::string& path, BackgroundCheck check, WindowConfig& window)
      : path_(path), check_(check), window_(window) {}
  int ident_line() const { return ident_line_; }

  void Read(const Entry& e) {
    std::string key = Lower(e.key);
    // Duplicates are found without regard to case, and the error names the line of the first one.
    if (!seen_.emplace(key, e.line).second)
      Fail(e, "duplicate key " + e.key + " (first at line " + std::to_string(seen_[key]) + ")");
    if (key == "ident") ReadIdent(e);
    else if (key == "size_mm") ReadSize(e);
    else if (key == "file") ReadBackground(e);
    else if (key == "visible") ReadVisible(e);
    else if (auto number = NumberAfter("gauge", key, path_, e.line)) ReadGauge(e, *number);
    else Fail(e, "unknown key " + Excerpt(e.key) + " in [" + window_.section + "]");
  }

  // Missing keys are reported at the section header.
  void Finish() {
    // These three are required; "visible" and the gauge lines may be left out.
    for (const char* required : {"ident", "size_mm", "file"})
      if (seen_.count(required) == 0)
        throw ConfigError(path_, window_.line, "[" + window_.section + "] has no " + required);
    // Gauges come out in the order of their numbers, whatever their order in the file; ReadGauge
    // keeps the numbers unique.
    std::sort(numbered_.begin(), numbered_.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
    for (auto& [number, gauge] : numbered_) window_.gauges.push_back(gauge);
  }

 private:
  [[noreturn]] void Fail(const Entry& e, const std::string& message) { throw ConfigError(path_, e.line, message); }

  int Number(const Entry& e, std::string_view text, const std::string& what) {
    auto value = ParseInteger(text);
    // The range is checked before the value is narrowed to int.
    if (!value || *value < INT32_MIN || *value > INT32_MAX)
      Fail(e, "bad number '" + Excerpt(Trim(text)) + "' for the " + what);
    return static_cast<int>(*value);
  }
  int Position(const Entry& e, std::string_view text, const std::string& what) {
    int value = Number(e, text, what);
    // Positions may be negative, but only down to -kMaxPanelPixels.
    if (value < -kMaxPanelPixels || value > kMaxPanelPixels)
      Fail(e, "the " + what + " must lie between " + std::to_string(-kMaxPanelPixels) + " and " +
                  std::to_string(kMaxPanelPixels) + ", not " + std::to_string(value));
    return value;
  }
  int Size(const Entry& e, std::string_view text, const std::string& what) {
    int value = Number(e, text, what);
    if (value <= 0) Fail(e, "the " + what + " must be greater than 0, not " + std::to_string(value));
    if (value > kMaxPanelPixels)
      Fail(e, "the " + what + " must be at most " + std::to_string(kMaxPanelPixels) + " pixels, not " +
                  std::to_string(value));
    return value;
  }

  void ReadIdent(const Entry& e) {
    auto value = ParseInteger(e.value);
    // Window ids run from 0 to UINT32_MAX, so a negative one is refused.
    if (!value || *value < 0 || *value > UINT32_MAX)
      Fail(e, "bad number '" + Excerpt(Trim(e.value)) + "' for the window id");
    window_.id = static_cast<uint32_t>(*value);
    ident_line_ = e.line;
  }

  void ReadSize(const Entry& e) {
    std::string_view v = e.value;
    // Only the first comma splits, so "300,200,5" leaves "200,5" as the height, which Number
    // refuses.
    size_t comma = v.find(',');
    if (comma == std::string_view::npos) Fail(e, "size_mm: expected width, height");
    window_.width = Size(e, v.substr(0, comma), "window width");
    window_.height = Size(e, v.substr(comma + 1), "window height");
  }

  void ReadBackground(const Entry& e) {
    std::string name(Trim(e.value));
    if (name.empty()) Fail(e, "file: no picture named");
    std::filesystem::path picture(name);
    // A relative picture name is taken from the configuration's folder: "panels/a.cfg" with
    // "bg.bmp" gives "panels/bg.bmp".
    if (picture.is_relative()) picture = std::filesystem::path(path_).parent_path() / picture;
    // The file's existence is checked only under BackgroundCheck::Require.
    if (check_ == BackgroundCheck::Require && !std::filesystem::is_regular_file(picture))
      Fail(e, "background picture " + name + " not found (looked for " + picture.string() + ")");
    window_.background = picture.string();
  }

  void ReadVisible(const Entry& e) {
    std::string_view v = Trim(e.value);
    if (v != "0" && v != "1") Fail(e, "visible must be 0 or 1, not '" + Excerpt(v) + "'");
    window_.visible = v == "1";
  }

  void ReadGauge(const Entry& e, int number) {
    // Keys such as gauge7 and gauge07 differ, so the duplicate-key check does not see them; this
    // compares their numbers, both 7.
    for (const auto& [other, placed] : numbered_)
      if (other == number) Fail(e, e.key + " repeats the number of the gauge line at line " + std::to_string(placed.line));
    std::vector<std::string_view> fields;
    std::string_view rest = e.value;
    // The text is split at every comma and each field is trimmed, so "M!G, 10, 20" gives three
    // fields.
    for (size_t comma; (comma = rest.find(',')) != std::string_view::npos; rest.remove_prefix(comma + 1))
      fields.push_back(Trim(rest.substr(0, comma)));
    fields.push_back(Trim(rest));
    if (fields.size() < 3 || fields.size() > 5)
      Fail(e, e.key + ": expected Module!Gauge, x, y[, width[, height]]");
    GaugePlacement g;
    size_t bang = fields[0].find('!');
    // There must be text on both sides of the first '!': "!G" and "M!" are refused.
    if (bang == std::string_view::npos || bang == 0 || bang + 1 == fields[0].size())
      Fail(e, e.key + ": expected Module!Gauge, not '" + Excerpt(fields[0]) + "'");
    g.module = std::string(Trim(fields[0].substr(0, bang)));
    g.gauge = std::string(Trim(fields[0].substr(bang + 1)));
    g.x = Position(e, fields[1], "x position");
    g.y = Position(e, fields[2], "y position");
    // A width or height left out stays as GaugePlacement has it; PlacedSize fills in a zero width
    // or height.
    if (fields.size() > 3) g.width = Size(e, fields[3], "gauge width");
    if (fields.size() > 4) g.height = Size(e, fields[4], "gauge height");
    g.line = e.line;
    numbered_.emplace_back(number, g);
  }

  const std::string& path_;
  BackgroundCheck check_;
  WindowConfig& window_;
  // Maps each lower-case key to its first line, for the duplicate check and for Finish.
  std::map<std::string, int> seen_;  // lower-case key → line
  // Pairs each gauge with its NN number until Finish sorts them.
  std::vector<std::pair<int, GaugePlacement>> numbered_;
  int ident_line_ = 0;
};

}  // namespace

// Returns the first window with that id; after loading, ids are unique.
const WindowConfig* PanelConfig::Window(uint32_t id) const {
  for (const WindowConfig& w : windows)
    if (w.id == id) return &w;
  return nullptr;
}

PanelConfig LoadPanelConfig(const std::string& path, BackgroundCheck check) {
  std::vector<Section> sections;
  std::vector<Entry> entries = ReadEntries(path, sections);

  PanelConfig config;
  config.path = path;
  // Section names are compared in lower case, so [Window01] and [WINDOW01] are duplicates.
  std::map<std::string, int> section_lines;  // lower-case name → line
  std::map<int, size_t> window_by_number;    // WindowNN → index
  for (const Section& s : sections) {
    std::string key = Lower(s.name);
    if (!section_lines.emplace(key, s.line).second)
      throw ConfigError(path, s.line, "duplicate section [" + s.name + "] (first at line " +
                                          std::to_string(section_lines[key]) + ")");
    if (key == "window titles") continue;
    // Different spellings of one number, such as Window7 and Window07, both give 7 and are refused
    // just below.
    const std::optional<int> number = NumberAfter("window", s.name, path, s.line);
    if (!number)
      throw ConfigError(path, s.line, "unknown section [" + Excerpt(s.name) + "]: expected [Window Titles] or [WindowNN]");
    if (window_by_number.count(*number) != 0)
      throw ConfigError(path, s.line, "[" + s.name + "] repeats the number of another window section");
    // Stores the window's index in config.windows, which is in file order.
    window_by_number[*number] = config.windows.size();
    WindowConfig window;
    window.section = s.name;
    window.line = s.line;
    config.windows.push_back(window);
  }
  if (config.windows.empty()) throw ConfigError(path, 0, "no [WindowNN] section: the panel has no windows");

  std::vector<WindowReader> readers;
  readers.reserve(config.windows.size());
  for (WindowConfig& w : config.windows) readers.emplace_back(path, check, w);

  // The window a [WindowNN] name stands for, by its number: Window7 is
  // [Window07], however its digits are written.
  auto window_named = [&](std::string_view name, int line) -> std::optional<size_t> {
    const std::optional<int> number = NumberAfter("window", name, path, line);
    if (!number || window_by_number.count(*number) == 0) return std::nullopt;
    return window_by_number[*number];
  };
  std::map<size_t, int> title_lines;  // window index → line
  for (const Entry& e : entries) {
    // An entry before any header cannot belong to a window.
    if (e.section.empty()) throw ConfigError(path, e.line, "key " + Excerpt(e.key) + " stands before any [section]");
    if (Lower(e.section) == "window titles") {
      const std::optional<size_t> titled = window_named(e.key, e.line);
      if (!titled) throw ConfigError(path, e.line, "title for " + Excerpt(e.key) + ", which has no [WindowNN] section");
      // A window may have only one title, found by number, so Window7 and Window07 in [Window
      // Titles] clash.
      if (!title_lines.emplace(*titled, e.line).second)
        throw ConfigError(path, e.line, "duplicate title for " + e.key);
      config.windows[*titled].title = std::string(Trim(e.value));
      continue;
    }
    const std::optional<size_t> window = window_named(e.section, e.line);
    if (!window) throw ConfigError(path, e.line, "key " + Excerpt(e.key) + " stands in no [WindowNN] section");
    readers[*window].Read(e);
  }

  std::map<uint32_t, const WindowConfig*> by_id;
  for (size_t i = 0; i < config.windows.size(); ++i) {
    WindowConfig& w = config.windows[i];
    // Finish runs before the id check, so a missing ident is reported as missing rather than as a
    // clash.
    readers[i].Finish();
    if (title_lines.count(i) == 0)
      throw ConfigError(path, w.line, "[" + w.section + "] has no title in [Window Titles]");
    auto [it, fresh] = by_id.emplace(w.id, &w);
    // The error points at the ident line of the later window, naming the section that holds the id
    // first.
    if (!fresh)
      throw ConfigError(path, readers[i].ident_line(), "window id " + std::to_string(w.id) + " is already used by [" +
                                                          it->second->section + "]");
  }
  std::vector<WindowConfig> ordered;
  ordered.reserve(config.windows.size());
  // The map runs in ascending number, so [Window10] written before [Window02] still comes second;
  // the readers are not used after this.
  for (const auto& [number, i] : window_by_number) ordered.push_back(std::move(config.windows[i]));
  config.windows = std::move(ordered);
  return config;
}

std::set<std::string> ModulesUsed(const PanelConfig& config) {
  // The set removes repeated module names and sorts them.
  std::set<std::string> names;
  for (const WindowConfig& w : config.windows)
    for (const GaugePlacement& g : w.gauges) names.insert(g.module);
  return names;
}

int FirstLineNaming(const PanelConfig& config, const std::string& module) {
  // This stays 0 when no placement names the module; otherwise it is the smallest line that does.
  int first = 0;
  for (const WindowConfig& w : config.windows)
    for (const GaugePlacement& g : w.gauges)
      if (g.module == module && (first == 0 || g.line < first)) first = g.line;
  return first;
}

PixelSize PlacedSize(const GaugePlacement& placement, uint32_t default_width, int base_width, int base_height) {
  PixelSize size{placement.width, placement.height};
  // A zero width takes the gauge's default width, capped at INT32_MAX so the cast cannot overflow.
  if (size.width == 0) size.width = static_cast<int>(std::min<uint32_t>(default_width, INT32_MAX));
  if (size.height == 0 && base_width > 0)
    size.height = static_cast<int>(static_cast<long long>(size.width) * base_height / base_width);
  return size;
}

}  // namespace vantor
