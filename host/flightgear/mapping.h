// Which FlightGear property feeds which token variable, and how the value
// is converted on the way in and out: one table, read by the link's one
// loop. A row with `writes` also carries the panel's changes back, so a
// key event that changes the variable sets the property. Everything the
// table does not name stays with the host's own models (docs/flightgear.md).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace vantor::flightgear {

enum class Conversion {
  Switch,        // 1 when the property is true or any number but 0; writes 1 or 0
  Scaled,        // property × a + b
  Heading,       // degrees, wrapped into 0 up to 360
  AtLeast,       // 1 when the property is at least a (a dimmer read as a switch)
  Below,         // 1 when the property is below a (a warning lamp)
  ComFrequency,  // MHz ↔ four BCD digits; the 25 kHz channels' dropped 5 kHz come back on writing
  NavFrequency,  // MHz ↔ four BCD digits
  AdfFrequency,  // kHz ↔ four BCD digits
  SquawkCode,    // the four octal digits of the code ↔ four BCD digits
  ToFrom,        // to-flag, from-flag, in-range → 0 none, 1 TO, 2 FROM
  DmeDistance,   // distance, in-range, source → NM while the DME tunes NAV a and has a station, else -1
  DmeSpeed,      // speed, in-range, source → kt while the DME tunes NAV a and has a station, else 0
  KeySwitch,     // magnetos (0 off, 1 R, 2 L, 3 both), starter ↔ OFF, R, L, BOTH, START
  FuelSelector,  // left tank selected, right tank selected ↔ LEFT 0, BOTH 1, RIGHT 3
  MarkerBeacon,  // outer, middle, inner lamps → 1, 2, 3
  ModeLock,      // 1 when the first lock is on and none of the others; writes the KAP 140's locks for the mode
};

// Properties a row reads, at most.
inline constexpr size_t kMostProperties = 4;

struct PropertyRow {
  uint32_t var;
  std::array<std::string_view, kMostProperties> properties;  // the first one or more; the rest empty
  Conversion conversion;
  double a = 1, b = 0;  // the conversion's figures
  bool writes = false;  // the panel's changes go back to FlightGear
  // FlightGear makes the property only when something sets it: the link
  // writes the panel's value when it connects and finds it empty.
  bool seeded = false;
};

struct PropertyWrite {
  std::string property;
  std::string value;
  // When set, the value is what FlightGear holds at this property when the
  // write goes out (the pressure the KAP 140 holds from the moment ALT is
  // pressed), and `value` is ignored.
  std::string copied_from = {};
  bool operator==(const PropertyWrite&) const = default;
};

std::span<const PropertyRow> PropertyTable();
// Every property the rows read, each once, in row order, then those whose
// values writes copy.
std::vector<std::string> PropertiesRead(std::span<const PropertyRow> rows);
const std::vector<std::string>& PropertiesRead();  // of the whole table
// How many of the row's properties are used.
size_t PropertyCount(const PropertyRow& row);

// The variable's value from the properties' texts as FlightGear prints
// them (one per used property); nothing when a text is empty or not a
// number the conversion takes.
std::optional<double> ReadRow(const PropertyRow& row, std::span<const std::string> texts);
// The property texts that make FlightGear hold the variable's value;
// empty when the value has no form FlightGear takes (not a BCD number, NaN).
std::vector<PropertyWrite> WriteRow(const PropertyRow& row, double value);

// The table and the variables left to the host, as Markdown for
// docs/flightgear.md.
std::string MappingMarkdown();

}  // namespace vantor::flightgear
