#pragma once

#include <string>

namespace Valdrenn {

// The markup that runtime descriptions wrap a value in, spelled out so that a
// change to the colour shows in the tests.
inline constexpr const char* kGreen = "<color=#2ae320ff>";
inline constexpr const char* kEnd = "</color>";

// A number as a description shows a value that counts for the player.
inline std::string Green(const std::string& number) { return kGreen + number + kEnd; }

} // namespace Valdrenn
