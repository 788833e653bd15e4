// Reading integer fields and ids from outside: what is taken, and what is
// turned down with the field's name.
#include "panel/json_fields.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace vantor {
namespace {

using nlohmann::json;

// Each pair is an input text and the id ParseId must return, or nullopt when it must refuse the
// text. 4294967295 and 0xFFFFFFFF are the largest uint32_t, so 4294967296 and 0x100000000 are one
// past it. A sign, surrounding space, trailing letters, an exponent or a bare or signed hex prefix
// must make the whole text fail, never a partial parse.
TEST(JsonFields, IdsAreWholeUnsignedThirtyTwoBitNumbers) {
  const std::pair<const char*, std::optional<uint32_t>> cases[] = {
      {"0", 0u},
      {"23", 23u},
      {"0x17", 0x17u},
      {"0X2e4", 0x2e4u},
      {"4294967295", 0xFFFFFFFFu},
      {"0xFFFFFFFF", 0xFFFFFFFFu},
      {"007", 7u},  // decimal, not octal
      {"4294967296", std::nullopt},
      {"0x100000000", std::nullopt},
      {"-1", std::nullopt},
      {"-4294967295", std::nullopt},  // stoul would wrap it to 1
      {"+5", std::nullopt},
      {" 5", std::nullopt},
      {"5 ", std::nullopt},
      {"5x", std::nullopt},
      {"1e3", std::nullopt},
      {"0x", std::nullopt},
      {"0x-1", std::nullopt},
      {"", std::nullopt},
  };
  // The text is printed quoted on failure so empty or space-padded inputs stay visible.
  for (const auto& [text, id] : cases) EXPECT_EQ(ParseId(text), id) << '"' << text << '"';
}

TEST(JsonFields, IntegersInRangeOrAnErrorNamingTheField) {
  // A case names a JSON value and the inclusive range low..high. It carries either the integer
  // IntegerIn must return or a fragment its FieldError message must contain.
  struct Case {
    json value;
    int64_t low, high;
    std::optional<int64_t> taken;
    const char* says = "";
  };
  // Both ends of the range are inclusive and a whole double counts, so 7.0 passes for 1 to 7 while
  // 8 fails. Values beyond any int64_t, such as 18446744073709551615, 1e30 and ±1e300, must still
  // come back as range errors rather than wrap. Fractions, strings, booleans and null get type
  // messages instead.
  const Case cases[] = {
      {5, 1, 7, 5},
      {7.0, 1, 7, 7},
      {-3, -10, 10, -3},
      {4294967295u, 0, 4294967295, 4294967295},
      {8, 1, 7, std::nullopt, "\"f\" must be from 1 to 7, not 8"},
      {-1, 0, 4294967295, std::nullopt, "must be from 0 to 4294967295, not -1"},
      {4294967296, 0, 4294967295, std::nullopt, "not 4294967296"},
      {18446744073709551615u, 0, 4294967295, std::nullopt, "must be from 0"},
      {1e30, 0, 4294967295, std::nullopt, "must be from 0"},
      {1e300, INT64_MIN, INT64_MAX, std::nullopt, "must be from"},
      {-1e300, INT64_MIN, INT64_MAX, std::nullopt, "must be from"},
      {2.5, 0, 10, std::nullopt, "\"f\" must be a whole number"},
      {"3", 0, 10, std::nullopt, "\"f\" must be a number"},
      {true, 0, 10, std::nullopt, "\"f\" must be a number"},
      {nullptr, 0, 10, std::nullopt, "\"f\" must be a number"},
  };
  for (const Case& c : cases) {
    // Accepted cases check only the returned value and skip the throw check.
    if (c.taken) {
      EXPECT_EQ(IntegerIn(c.value, "f", c.low, c.high), *c.taken) << c.value;
      continue;
    }
    // A refused case passes only if FieldError is thrown with the fragment in its text. A normal
    // return is reported as a failure, and any other exception leaves the test.
    try {
      IntegerIn(c.value, "f", c.low, c.high);
      ADD_FAILURE() << c.value << " was taken";
    } catch (const FieldError& e) {
      EXPECT_NE(std::string(e.what()).find(c.says), std::string::npos) << c.value << ": " << e.what();
    }
  }
  // IntegerOf takes its range from the template type: 4294967295 fits uint32_t, while 2147483648
  // is one above the largest int32_t.
  EXPECT_EQ(IntegerOf<uint32_t>(json(4294967295u), "f"), 0xFFFFFFFFu);
  EXPECT_THROW(IntegerOf<int32_t>(json(2147483648), "f"), FieldError);
}

TEST(JsonFields, DumpReplacesBytesThatAreNotUtf8) {
  // The two bytes cannot begin a UTF-8 sequence. Dump must still produce parsable text with each
  // one replaced by U+FFFD (EF BF BD), where nlohmann's dump with its default handler would throw.
  const json quoted = {{"error", std::string("nothing at /\xff\xfe")}};
  const std::string text = Dump(quoted);
  EXPECT_EQ(json::parse(text)["error"], "nothing at /\xEF\xBF\xBD\xEF\xBF\xBD");
  const json plain = {{"a", 1}};
  // For valid content Dump passes the indent through and matches json::dump exactly.
  EXPECT_EQ(Dump(plain, 2), plain.dump(2));
}

}  // namespace
}  // namespace vantor
