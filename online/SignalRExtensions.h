// SignalRExtensions: registers hub handlers whose arguments arrive as JSON
// text (one record, or two). On arrival the hub client's call only queues an
// action on the main dispatch queue, so messages are handled in arrival
// order; there each text is read into its record and the handler runs. A
// text that does not read, a wrong argument count or a handler that fails is
// logged on the network logger as "[method] error" and the handler then runs
// with none (none for both records), so a handler that failed runs a second
// time for the same message. Nothing runs once `life` has expired.
#pragma once

#include "framework/JsonExtensions.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace engine::net {
class HubConnection;
}

namespace Valdrenn {

class SignalRExtensions {
public:
    template <class T>
    using Handler = std::function<void(const std::optional<T>&)>;
    template <class T1, class T2>
    using Handler2 = std::function<void(const std::optional<T1>&, const std::optional<T2>&)>;

    template <class T>
    static void OnFromString(engine::net::HubConnection& connection, const std::string& method, Handler<T> handler,
                             std::weak_ptr<int> life)
    {
        OnTexts(connection, method, 1, std::move(life),
            [handler](const std::vector<std::string>& texts) {
                if (handler) handler(VelkoCore::JsonExtensions::DeserializeJson<T>(texts[0]));
            },
            [handler] {
                if (handler) handler(std::nullopt);
            });
    }

    template <class T1, class T2>
    static void OnFromString(engine::net::HubConnection& connection, const std::string& method,
                             Handler2<T1, T2> handler, std::weak_ptr<int> life)
    {
        OnTexts(connection, method, 2, std::move(life),
            [handler](const std::vector<std::string>& texts) {
                if (!handler) return;
                std::optional<T1> first = VelkoCore::JsonExtensions::DeserializeJson<T1>(texts[0]);
                std::optional<T2> second = VelkoCore::JsonExtensions::DeserializeJson<T2>(texts[1]);
                handler(first, second);
            },
            [handler] {
                if (handler) handler(std::nullopt, std::nullopt);
            });
    }

private:
    // Registers `method` with `count` text arguments. On the main thread,
    // unless `life` expired: `read` with the texts; when it throws (bad count,
    // an argument that is not a text, a text that does not read, a failing
    // handler) the error is logged and `fallback` runs.
    static void OnTexts(engine::net::HubConnection& connection, const std::string& method, std::size_t count,
                        std::weak_ptr<int> life, std::function<void(const std::vector<std::string>& texts)> read,
                        std::function<void()> fallback);
};

}  // namespace Valdrenn
