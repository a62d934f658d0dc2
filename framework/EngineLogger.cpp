#include "framework/EngineLogger.h"

#include "platform/engine/Debug.h"

#include <fmt/args.h>
#include <fmt/format.h>

namespace VelkoCore {

namespace {

std::string Format(std::string_view format, const std::vector<std::string>& arguments)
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

} // namespace

EngineLogger::EngineLogger()
{
    DefaultLog += [](std::string_view message) { engine::Debug::Log(message); };
    InfoLog += [](std::string_view message) { engine::Debug::Log(message); };
    WarningLog += [](std::string_view message) { engine::Debug::LogWarning(message); };
    ErrorLog += [](std::string_view message) { engine::Debug::LogError(message); };
    DefaultLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::Log(Format(format, arguments));
    };
    InfoLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::Log(Format(format, arguments));
    };
    WarningLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::LogWarning(Format(format, arguments));
    };
    ErrorLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::LogError(Format(format, arguments));
    };
    ExceptionLog += [](const std::exception& exception) { engine::Debug::LogException(exception); };
}

} // namespace VelkoCore
