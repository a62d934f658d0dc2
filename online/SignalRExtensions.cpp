/*
 * Gives all the typed hub handlers one shared, non-template path. The connection's callback copies
 * its arguments into a dispatched action, and that action checks `life`, decodes the texts and
 * calls `read`. `fallback` is reached only through the catch, because a successful `read` returns
 * first.
 */
#include "online/SignalRExtensions.h"

#include "framework/Logger.h"
#include "framework/VelkoEngine.h"
#include "platform/net/HubConnection.h"
#include "platform/net/HubProtocol.h"

#include <fmt/format.h>

#include <exception>

namespace Valdrenn {

void SignalRExtensions::OnTexts(engine::net::HubConnection& connection, const std::string& method, std::size_t count,
                                std::weak_ptr<int> life, std::function<void(const std::vector<std::string>& texts)> read,
                                std::function<void()> fallback)
{
    connection.On(method, [method, count, life, read, fallback](const std::vector<std::string>& args) {
        VelkoCore::VelkoEngine::SimpleDispatch([method, count, life, read, fallback, args] {
            // Tested inside the action, not at arrival, because the owner can go away while the
            // action waits in the queue.
            if (life.expired()) return;
            try {
                // Checked before `read`, whose callers index texts[0] and texts[1] without a test
                // of their own.
                if (args.size() != count)
                    throw engine::net::hub::HubProtocolError(
                        fmt::format("{} arguments where {} were expected", args.size(), count));
                std::vector<std::string> texts;
                texts.reserve(args.size());
                for (const std::string& argument : args) texts.push_back(engine::net::hub::ReadString(argument));
                read(texts);
                return;
            } catch (const std::exception& error) {
                VelkoCore::Logger::Network().LogError(fmt::format("[{}] {}", method, error.what()));
            }
            fallback();
        });
    });
}

}  // namespace Valdrenn
