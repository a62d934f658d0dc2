// URL, query and form text: percent-encoding and the joins a request needs.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine::net {

// Ordered key/value pairs of a query string or a URL-encoded form. Order is
// kept as given; duplicate keys are allowed.
using QueryParams = std::vector<std::pair<std::string, std::string>>;

// Percent-encodes every byte except the unreserved characters of RFC 3986
// (A-Z a-z 0-9 - . _ ~). Space becomes "%20", "+" becomes "%2B", and UTF-8
// text is encoded byte by byte, so the result is safe as a query or form key
// or value.
std::string PercentEncode(std::string_view text);

// Reverses PercentEncode. With plusAsSpace (query strings and forms), "+"
// reads as a space. A "%" not followed by two hexadecimal digits is kept as
// it stands, so no input fails.
std::string PercentDecode(std::string_view text, bool plusAsSpace);

// "k1=v1&k2=v2" with keys and values percent-encoded, in the given order.
// Empty for no pairs. Also the body of an
// "application/x-www-form-urlencoded" form post.
std::string EncodeQuery(const QueryParams& params);

// Splits "k1=v1&k2" into decoded pairs ("+" as space); a pair without "="
// has an empty value, empty segments are skipped.
QueryParams ParseQuery(std::string_view query);

// Appends the pairs to url as a query: "?" when url has no query yet, "&"
// when it already has one (nothing extra when it already ends with "?" or
// "&"). Returns url unchanged for no pairs.
std::string AppendQuery(std::string url, const QueryParams& params);

// Joins a base ("http://host:1/" or "http://host:1") and a path ("v2/x" or
// "/v2/x") with exactly one "/" between them.
std::string JoinPath(std::string_view base, std::string_view path);

// url with the values of credential query keys ("ssid", "session",
// "token", case-insensitive) replaced by "***", for log lines.
std::string RedactUrl(std::string_view url);

// True for header names whose values must never reach a log
// ("Authorization", "Cookie", "Set-Cookie", "Proxy-Authorization").
bool IsSecretHeader(std::string_view name);

} // namespace engine::net
