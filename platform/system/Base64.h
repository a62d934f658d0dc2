// Base64 in the standard alphabet with "=" padding, as client, server and
// the web-API records write it. Stateless; any thread.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace engine {

class Base64 {
public:
    static std::string Encode(std::span<const std::uint8_t> bytes);
    // White space is skipped. Throws std::invalid_argument, naming the
    // fault, for a length that is not a multiple of 4 or a character
    // outside the alphabet.
    static std::vector<std::uint8_t> Decode(std::string_view text);
};

}  // namespace engine
