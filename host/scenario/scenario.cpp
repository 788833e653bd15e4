/*
 * Reads a scenario file line by line into tracks of timed keys and a list of key events, then
 * plays them back. LoadScenario runs a ScenarioReader, whose Read hands each line to StartTrack,
 * AddKey or AddEvent and collects finished tracks through CloseTrack, then passes both lists to
 * Scenario. The reader keeps one open track at a time: keys go to it, and a new track line or an
 * event line closes it. Scenario sorts events by time and takes its duration from the latest key
 * or event, and Track::ValueAt interpolates a track's keys at any moment for Apply.
 */
#include "scenario/scenario.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <cstring>
#include <map>
#include <sstream>

#include "config/text_file.h"
#include "core/ids.h"

namespace vantor {

namespace {

// No flight is longer: a key beyond it is a slip of the pen, and would make
// a scenario that plays its last stretch for ages.
constexpr double kMaxSeconds = 24 * 3600;
// A day of tracks, densely keyed, is a few megabytes.
constexpr size_t kMaxScenarioBytes = 64 << 20;

// Drops everything from the first '#' on, then splits on whitespace; a blank or comment-only line
// yields no words, which Read skips.
std::vector<std::string> Words(const std::string& line) {
  std::string text = line.substr(0, line.find('#'));
  std::istringstream in(text);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A decimal number, or a hexadecimal one for BCD frequencies and codes.
std::optional<double> ParseNumber(std::string_view text) {
  const char* end = text.data() + text.size();
  // Only '0x' followed by at least one character takes this path, read as an unsigned 32-bit
  // value; a sign, a value past 0xFFFFFFFF or a stray character after the digits gives nullopt. A
  // bare "0x" falls to the decimal path, which stops at 'x' and is refused.
  if (text.size() > 2 && text[0] == '0' && (text[1] == 'x' || text[1] == 'X')) {
    uint32_t bits = 0;
    auto [stop, error] = std::from_chars(text.data() + 2, end, bits, 16);
    if (error != std::errc() || stop != end) return std::nullopt;
    return bits;
  }
  double value = 0;
  // std::from_chars takes no leading '+' and no spaces, and the whole word must be used; "inf" and
  // "nan" parse but are refused below as not finite.
  auto [stop, error] = std::from_chars(text.data(), end, value);
  if (error != std::errc() || stop != end || !std::isfinite(value)) return std::nullopt;
  return value;
}

// Holds references to the path and both resolvers, so it must not outlive them; Read must run
// before TakeEvents, since events are only collected while reading.
class ScenarioReader {
 public:
  ScenarioReader(const std::string& path, const NameResolver& resolve, const NameResolver& resolve_event)
      : path_(path), resolve_(resolve), resolve_event_(resolve_event) {}

  std::vector<ScriptedEvent> TakeEvents() { return std::move(events_); }

  std::vector<Track> Read() {
    std::istringstream in(ReadConfigText(path_, kMaxScenarioBytes));
    std::string text;
    // line_ is the line being read, shared by every helper so that Fail reports it.
    for (line_ = 1; std::getline(in, text); ++line_) {
      if (line_ == 1 && text.rfind("\xEF\xBB\xBF", 0) == 0) text.erase(0, 3);  // a UTF-8 byte order mark
      std::vector<std::string> words = Words(text);
      if (words.empty()) continue;
      // Anything starting with a digit, '+', '-' or '.' is taken for a key, so a negative time
      // reaches AddKey and is refused there with its own message rather than as an unknown
      // keyword.
      if (words[0] == "track") StartTrack(words);
      else if (words[0] == "event") AddEvent(words);
      else if (std::isdigit(static_cast<unsigned char>(words[0][0])) || std::strchr("+-.", words[0][0])) AddKey(words);
      else Fail("unknown keyword '" + Excerpt(words[0]) + "' (expected track, event, or a time and a value)");
    }
    // Zeroed so that failures after the last line do not carry the last line's number; an empty
    // last track is reported at the track's own line by CloseTrack.
    line_ = 0;
    CloseTrack();
    // A file of events alone is accepted; only one with neither tracks nor events fails.
    if (tracks_.empty() && events_.empty()) Fail("no track in the file");
    return std::move(tracks_);
  }

 private:
  [[noreturn]] void Fail(const std::string& message) const { throw ConfigError(path_, line_, message); }

  // A bad word fails with `what` naming its role, e.g. "bad number '1,5' for the time".
  double Number(const std::string& word, const char* what) const {
    auto value = ParseNumber(word);
    if (!value) Fail("bad number '" + Excerpt(word) + "' for the " + what);
    return *value;
  }

  void StartTrack(const std::vector<std::string>& words) {
    // The previous track is closed before this line is checked, so an empty previous track is
    // reported even when this line is bad too.
    CloseTrack();
    if (words.size() != 3) Fail("expected: track VARIABLE linear|step|angle");
    Track track;
    track.variable = words[1];
    track.line = line_;
    // A numeric id is tried first; the resolver is asked only for other words, and only when one
    // was given.
    auto id = ParseId(words[1]);
    if (!id && resolve_) id = resolve_(words[1]);
    if (!id) Fail("unknown variable " + Excerpt(words[1]));
    track.id = *id;
    if (words[2] == "linear") track.interpolation = Interpolation::Linear;
    else if (words[2] == "step") track.interpolation = Interpolation::Step;
    else if (words[2] == "angle") track.interpolation = Interpolation::Angle;
    else Fail("unknown interpolation '" + Excerpt(words[2]) + "' (expected linear, step or angle)");
    // Duplicates are found by resolved id, not by spelling: two names resolving to one id are
    // refused as a second track, naming the first one's line.
    if (auto [first, fresh] = first_line_.emplace(track.id, line_); !fresh)
      Fail("second track for " + Excerpt(words[1]) + " (the first is at line " + std::to_string(first->second) + ")");
    // The track becomes the open one; it reaches tracks_ only through CloseTrack.
    open_ = track;
  }

  void AddKey(const std::vector<std::string>& words) {
    if (!open_) Fail("a key before any track");
    if (words.size() != 2) Fail("expected: time value");
    double time = Number(words[0], "time");
    double value = Number(words[1], "value");
    const std::string shown = Excerpt(words[0]);
    // Times run from 0 to kMaxSeconds, both included.
    if (time < 0) Fail("time " + shown + " is before the start");
    if (time > kMaxSeconds)
      Fail("time " + shown + " is beyond " + std::to_string(int(kMaxSeconds)) + " s (24 h), the longest a scenario runs");
    const auto& keys = open_->keys;
    // An equal time is allowed once: keys at 5 and 5 make a jump at 5, and a third key at 5 is
    // refused below.
    if (!keys.empty() && time < keys.back().time)
      Fail("time " + shown + " comes before the previous key's (times must increase)");
    if (keys.size() >= 2 && time == keys.back().time && time == keys[keys.size() - 2].time)
      Fail("time " + shown + " is written a third time (twice makes a jump)");
    open_->keys.push_back({time, value});
  }

  // event TIME KEY_EVENT [VALUE]: the pilot's input, which ends any open track.
  void AddEvent(const std::vector<std::string>& words) {
    // Closing first means a key line after an event line fails as coming before any track, until a
    // new track line.
    CloseTrack();
    if (words.size() != 3 && words.size() != 4) Fail("expected: event TIME KEY_EVENT [VALUE]");
    const double time = Number(words[1], "time");
    if (time < 0) Fail("time " + words[1] + " is before the start");
    auto id = ParseId(words[2]);
    if (!id && resolve_event_) id = resolve_event_(words[2]);
    if (!id) Fail("unknown key event " + words[2]);
    // A missing value is 0. The accepted range covers both int32 and uint32: fractions and
    // anything below -2147483648 or above 4294967295 fail.
    double value = words.size() == 4 ? Number(words[3], "value") : 0;
    if (value != std::trunc(value) || value < -2147483648.0 || value > 4294967295.0)
      Fail("event value " + words[3] + " is not a 32-bit whole number");
    // Negative values are stored as their two's complement: -1 becomes -1 + 4294967296 =
    // 4294967295; values from 0 up are kept as they are.
    const auto bits = static_cast<uint32_t>(value < 0 ? static_cast<int64_t>(value) + 4294967296 : static_cast<int64_t>(value));
    events_.push_back({time, *id, bits, line_});
  }

  // An empty track is reported at its own line.
  void CloseTrack() {
    if (!open_) return;
    if (open_->keys.empty())
      throw ConfigError(path_, open_->line, "track " + Excerpt(open_->variable) + " has no keys");
    tracks_.push_back(std::move(*open_));
    open_.reset();
  }

  const std::string& path_;
  const NameResolver& resolve_;
  const NameResolver& resolve_event_;
  int line_ = 0;
  std::vector<ScriptedEvent> events_;
  std::optional<Track> open_;
  std::vector<Track> tracks_;
  std::map<uint32_t, int> first_line_;
};

// Into 0 (included) to 360 (excluded).
double WrapDegrees(double degrees) {
  // fmod keeps the sign of its argument, so negatives are shifted up; a tiny negative such as
  // -1e-20 plus 360 rounds to exactly 360, which is folded to 0.
  double wrapped = std::fmod(degrees, 360);
  if (wrapped < 0) wrapped += 360;
  return wrapped < 360 ? wrapped : 0;
}

}  // namespace

// Needs at least one key. upper_bound finds the first key later than `seconds` and the one before
// bounds the span, so before.time <= seconds < next->time and share never divides by zero. A
// doubled time lands past both keys, so the second holds: keys (0, 0), (5, 1), (5, 9), (10, 9)
// give 9 at 5 s and 0.98 at 4.9 s.
double Track::ValueAt(double seconds) const {
  const bool angle = interpolation == Interpolation::Angle;
  // Written so that NaN seconds land on the first key.
  if (!(seconds > keys.front().time)) return angle ? WrapDegrees(keys.front().value) : keys.front().value;
  auto next = std::upper_bound(keys.begin(), keys.end(), seconds,
                               [](double t, const TrackKey& k) { return t < k.time; });
  // At or past the last key's time the last value holds.
  if (next == keys.end()) return angle ? WrapDegrees(keys.back().value) : keys.back().value;
  const TrackKey& before = *(next - 1);
  const double share = (seconds - before.time) / (next->time - before.time);
  switch (interpolation) {
    // Step ignores share and holds the earlier key's value until the next key's time.
    case Interpolation::Step:
      return before.value;
    case Interpolation::Angle: {
      // Wrapped first, so that keys far apart (1e308 and -1e308) still
      // differ by less than a turn instead of by infinity.
      const double from = WrapDegrees(before.value);
      double turn = WrapDegrees(WrapDegrees(next->value) - from);
      // turn is the clockwise distance in 0..360, made negative past 180 so the shorter way is
      // taken: from 350 to 10 gives turn 20, and halfway WrapDegrees(360) yields 0. Exactly 180
      // stays positive.
      if (turn > 180) turn -= 360;
      return WrapDegrees(from + turn * share);
    }
    case Interpolation::Linear:
      break;
  }
  // Weighted rather than a + (b - a) * share: the difference of two finite
  // keys may overflow. Rounding may not carry the value past either key.
  const double a = before.value, b = next->value;
  // E.g. a = 10, b = 20 and share 0.25 give 12.5.
  return std::clamp(a * (1 - share) + b * share, std::min(a, b), std::max(a, b));
}

Scenario::Scenario(std::string path, std::vector<Track> tracks, std::vector<ScriptedEvent> events)
    : path_(std::move(path)), tracks_(std::move(tracks)), events_(std::move(events)) {
  // keys.back() needs at least one key in every track; duration_ starts at 0, so a scenario
  // without tracks takes the last event's time.
  for (const Track& t : tracks_) duration_ = std::max(duration_, t.keys.back().time);
  // stable_sort keeps events at equal times in file order; after it the last event is the latest,
  // and EventsIn's binary searches depend on this order.
  std::stable_sort(events_.begin(), events_.end(), [](const auto& a, const auto& b) { return a.time < b.time; });
  if (!events_.empty()) duration_ = std::max(duration_, events_.back().time);
}

// For events at 1, 2, 2 and 3, (2, 3, false) gives the one at 3 and (2, 3, true) all three from 2
// on; successive calls whose `from` is the previous `to`, not included, pass each event once.
std::span<const ScriptedEvent> Scenario::EventsIn(double from, double to, bool from_included) const {
  const auto after = [](double t, const ScriptedEvent& e) { return t < e.time; };
  const auto before = [](const ScriptedEvent& e, double t) { return e.time < t; };
  const auto first = from_included ? std::lower_bound(events_.begin(), events_.end(), from, before)
                                   : std::upper_bound(events_.begin(), events_.end(), from, after);
  // Searching from `first` keeps last at or after it, so the span is empty rather than reversed
  // when `to` is below `from`.
  const auto last = std::upper_bound(first, events_.end(), to, after);
  return {first, last};
}

void Scenario::Apply(double seconds, VariableStore& vars) const {
  // Every track writes its value on each call, whether or not it changed.
  for (const Track& t : tracks_) vars.Set(t.id, t.ValueAt(seconds));
}

Scenario LoadScenario(const std::string& path, const NameResolver& resolve, const NameResolver& resolve_event) {
  ScenarioReader reader(path, resolve, resolve_event);
  std::vector<Track> tracks = reader.Read();
  return Scenario(path, std::move(tracks), reader.TakeEvents());
}

}  // namespace vantor
