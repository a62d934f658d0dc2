// Small text helpers of the dev server's units (Messages.cpp).
#pragma once

#include "devserver/DevServer.h"

#include <string>
#include <string_view>

namespace devserver {

bool EqualsIgnoreCase(std::string_view a, std::string_view b);
// Lower-case hex SHA-256 of `text` (sessions and tokens are stored hashed).
std::string Sha256Hex(std::string_view text);
// A copy of the request for the log, cut to kRecordedRequestBytes of text.
Request Summarise(const Request& request);
// The process's soft limit of open descriptors (DevServer.cpp).
std::size_t DescriptorLimit();
// Text for a log line with bytes outside printable ASCII escaped.
std::string Printable(std::string_view text);

} // namespace devserver
