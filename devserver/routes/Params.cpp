/*
 * Turns request text into typed values and rejects text that is not wholly in the expected form.
 * ArgsOf unpacks a JSON object of strings into a map, and IntArg then reads one entry of it
 * through ParseInt. Failure is an empty optional, so the caller picks the error answer.
 */
#include "devserver/routes/Params.h"

#include "devserver/DevServer.h"
#include "platform/serializer/JsonParse.h"

#include <nlohmann/json.hpp>

#include <charconv>
#include <cmath>

namespace devserver::routes {

std::optional<std::int64_t> ParseInt(std::string_view text)
{
    std::int64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars stops at the first character it can't use: "12x" yields 12 without an error, and
    // the comparison of `end` is what rejects it.
    if (text.empty() || error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<double> ParseFiniteDouble(std::string_view text)
{
    double value = 0.0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // from_chars also accepts "inf" and "nan", hence the isfinite test.
    if (text.empty() || error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

std::optional<Args> ArgsOf(const Request& request, const char* field)
{
    const std::optional<std::string> text = request.Param(field);
    Args args;
    if (!text)
        return args;
    nlohmann::ordered_json parsed;
    try {
        parsed = engine::serializer::ParseJsonText<nlohmann::ordered_json>(*text);
    } catch (const engine::serializer::SerializerError&) {
        return std::nullopt;
    }
    if (!parsed.is_object())
        return std::nullopt;
    for (const auto& [key, value] : parsed.items()) {
        // One value of another type rejects the whole object: {"a":"5"} passes, {"a":5} does not.
        if (!value.is_string())
            return std::nullopt;
        args[key] = value.get<std::string>();
    }
    return args;
}

std::optional<std::int64_t> IntArg(const Args& args, const std::string& key)
{
    const auto it = args.find(key);
    return it == args.end() ? std::nullopt : ParseInt(it->second);
}

} // namespace devserver::routes
