// The "{0}"-style formatting the loggers and the console apply to a format
// text with text arguments.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace VelkoCore {

// `format` with its "{0}", "{1}", "{}" replaced by `arguments`. A format that
// does not parse, or names an argument that is not there, is returned as it
// stands: logging never fails. Any thread.
std::string FormatArguments(std::string_view format, const std::vector<std::string>& arguments);

} // namespace VelkoCore
