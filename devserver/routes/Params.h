// Reading request values in the dev server's routes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace devserver::routes {

// The whole text as a decimal 64-bit integer (optional leading "-"); none
// for an empty text, any other character or a value out of range.
std::optional<std::int64_t> ParseInt(std::string_view text);

// The whole text as a finite decimal number; none for NaN, infinities, an
// out-of-range value or trailing characters.
std::optional<double> ParseFiniteDouble(std::string_view text);

} // namespace devserver::routes
