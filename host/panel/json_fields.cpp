/*
 * Each function checks one JSON value taken from a command object and turns a missing, mistyped or
 * out-of-range value into a FieldError whose message quotes the field and, for numbers, the
 * allowed range. IntegerIn keeps unsigned, signed and float JSON numbers apart so large integers
 * are compared exactly, and Dump writes values without throwing on bytes that are not UTF-8.
 */
#include "panel/json_fields.h"

#include <cmath>

namespace vantor {

using nlohmann::json;

namespace {

std::string Quoted(std::string_view field) { return "\"" + std::string(field) + "\""; }

}  // namespace

const json& Member(const json& object, std::string_view field) {
  if (!object.is_object()) throw FieldError("expected an object holding " + Quoted(field));
  auto it = object.find(field);
  if (it == object.end()) throw FieldError(Quoted(field) + " is missing");
  return *it;
}

int64_t IntegerIn(const json& value, std::string_view field, int64_t low, int64_t high) {
  const std::string range = " from " + std::to_string(low) + " to " + std::to_string(high);
  bool inside = false;
  // Integers are compared as integers: as doubles, 2^63 - 1 and 2^63 are one number.
  if (value.is_number_unsigned()) {
    const uint64_t v = value.get<uint64_t>();
    // A negative high admits no unsigned value; a negative low puts every unsigned value above it.
    // With high 2^63 - 1, an unsigned 2^63 is refused.
    inside = high >= 0 && v <= uint64_t(high) && (low < 0 || v >= uint64_t(low));
  } else if (value.is_number_integer()) {
    const int64_t v = value.get<int64_t>();
    inside = v >= low && v <= high;
  } else if (value.is_number_float()) {
    const double v = value.get<double>();
    // NaN, infinities and fractions such as 2.5 are refused here, before the range test.
    if (!std::isfinite(v) || v != std::floor(v)) throw FieldError(Quoted(field) + " must be a whole number" + range);
    // Both ends are exact doubles here only up to 2^53; past that a float is no id anyway.
    inside = v >= double(low) && v <= double(high) && std::fabs(v) < 9007199254740992.0;
  } else {
    throw FieldError(Quoted(field) + " must be a number, a whole one" + range);
  }
  if (!inside) throw FieldError(Quoted(field) + " must be" + range + ", not " + Dump(value));
  // Reaching here means the value lies within low to high, so either conversion keeps it exact.
  return value.is_number_float() ? static_cast<int64_t>(value.get<double>()) : value.get<int64_t>();
}

double NumberIn(const json& value, std::string_view field, double low, double high) {
  // Booleans are not numbers here; integer JSON values are accepted and read as doubles.
  if (!value.is_number()) throw FieldError(Quoted(field) + " must be a number");
  const double v = value.get<double>();
  if (!std::isfinite(v)) throw FieldError(Quoted(field) + " must be a finite number");
  if (v < low || v > high)
    throw FieldError(Quoted(field) + " must be from " + json(low).dump() + " to " + json(high).dump() + ", not " +
                     value.dump());
  return v;
}

std::string TextOf(const json& value, std::string_view field) {
  if (!value.is_string()) throw FieldError(Quoted(field) + " must be a string");
  return value.get<std::string>();
}

bool BooleanOf(const json& value, std::string_view field) {
  if (!value.is_boolean()) throw FieldError(Quoted(field) + " must be true or false");
  return value.get<bool>();
}

std::string Dump(const json& value, int indent) { return value.dump(indent, ' ', false, json::error_handler_t::replace); }

}  // namespace vantor
