/*
 * Collects the text arguments into a run-time fmt argument store, because their number is unknown
 * at compile time, and turns fmt's format_error into an unchanged copy of the input.
 */
#include "framework/FormatArguments.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace VelkoCore {

std::string FormatArguments(std::string_view format, const std::vector<std::string>& arguments)
{
    try {
        fmt::dynamic_format_arg_store<fmt::format_context> store;
        for (const std::string& argument : arguments) {
            store.push_back(argument);
        }
        return fmt::vformat(fmt::string_view(format.data(), format.size()), store);
    } catch (const fmt::format_error&) {
        return std::string(format);
    }
}

} // namespace VelkoCore
