// Reading request values in the dev server's routes.
#pragma once

#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace devserver {
struct Request;
}

namespace devserver::routes {

// The arguments of "param" or "cparam": a JSON object of texts.
using Args = std::map<std::string, std::string>;

// The request's `field` as its key and text pairs: empty when absent, none
// when present but not a JSON object of texts.
std::optional<Args> ArgsOf(const Request& request, const char* field);

// The argument `key` as a decimal integer; none when absent or not one.
std::optional<std::int64_t> IntArg(const Args& args, const std::string& key);

// The whole text as a decimal 64-bit integer (optional leading "-"); none
// for an empty text, any other character or a value out of range.
std::optional<std::int64_t> ParseInt(std::string_view text);

// The whole text as a finite decimal number; none for NaN, infinities, an
// out-of-range value or trailing characters.
std::optional<double> ParseFiniteDouble(std::string_view text);

} // namespace devserver::routes
