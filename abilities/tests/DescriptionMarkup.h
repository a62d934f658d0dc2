#pragma once

namespace Valdrenn {

// The markup that runtime descriptions wrap a value in, spelled out so that a
// change to the colour shows in the tests.
inline constexpr const char* kGreen = "<color=#2ae320ff>";

} // namespace Valdrenn
