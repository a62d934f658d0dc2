#include "framework/EngineLogger.h"

#include "framework/FormatArguments.h"
#include "platform/engine/Debug.h"

namespace VelkoCore {

EngineLogger::EngineLogger()
{
    DefaultLog += [](std::string_view message) { engine::Debug::Log(message); };
    InfoLog += [](std::string_view message) { engine::Debug::Log(message); };
    WarningLog += [](std::string_view message) { engine::Debug::LogWarning(message); };
    ErrorLog += [](std::string_view message) { engine::Debug::LogError(message); };
    DefaultLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::Log(FormatArguments(format, arguments));
    };
    InfoLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::Log(FormatArguments(format, arguments));
    };
    WarningLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::LogWarning(FormatArguments(format, arguments));
    };
    ErrorLogFormat += [](std::string_view format, const std::vector<std::string>& arguments) {
        engine::Debug::LogError(FormatArguments(format, arguments));
    };
    ExceptionLog += [](const std::exception& exception) { engine::Debug::LogException(exception); };
}

} // namespace VelkoCore
