/*
 * Holds the command registry in a function-local static, created on the first call.
 */
#include "framework/AsyncConsoleInput.h"

namespace VelkoCore {

std::vector<std::pair<std::string, AsyncConsoleInput::CommandData>>& AsyncConsoleInput::InvokeDict()
{
    static std::vector<std::pair<std::string, CommandData>> commands;
    return commands;
}

} // namespace VelkoCore
