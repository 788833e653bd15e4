// Reading what arrives from outside as JSON (the panel's commands from
// console lines and HTTP bodies, state files) and writing answers that may
// quote it. Every integer a
// command carries goes through IntegerIn, so a value out of range is
// turned down with the field's name instead of being wrapped or cast into
// undefined behaviour.
#pragma once

#include <cstdint>
#include <limits>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "core/ids.h"

namespace vantor {

// A field that is missing, of the wrong type or out of range; the message
// names the field.
struct FieldError : std::invalid_argument {
  using std::invalid_argument::invalid_argument;
};

// A JSON number that is a whole number from low to high.
int64_t IntegerIn(const nlohmann::json& value, std::string_view field, int64_t low, int64_t high);

// The same, over the whole range of an integer type.
template <class T>
T IntegerOf(const nlohmann::json& value, std::string_view field) {
  return static_cast<T>(IntegerIn(value, field, std::numeric_limits<T>::min(), std::numeric_limits<T>::max()));
}

// object[field], which must be there.
const nlohmann::json& Member(const nlohmann::json& object, std::string_view field);

// A finite JSON number from low to high.
double NumberIn(const nlohmann::json& value, std::string_view field, double low = -std::numeric_limits<double>::max(),
                double high = std::numeric_limits<double>::max());

// A JSON string.
std::string TextOf(const nlohmann::json& value, std::string_view field);

// true or false.
bool BooleanOf(const nlohmann::json& value, std::string_view field);

// JSON text of a value whose strings may hold bytes from outside that are
// not UTF-8 (a path, a command line): such bytes become U+FFFD instead of
// an exception.
std::string Dump(const nlohmann::json& value, int indent = -1);

}  // namespace vantor
