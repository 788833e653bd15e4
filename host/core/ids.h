// Ids of token variables, key events and windows as people write them.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vantor {

// An id written as text: decimal, or hexadecimal after 0x, the whole
// string and nothing else, no sign, at most 32 bits.
std::optional<uint32_t> ParseId(std::string_view text);

}  // namespace vantor
