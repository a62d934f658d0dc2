// RESTGet<T>: a GET of a path below the configured server, as a wait object.
//
//   co_yield RESTGet<ServerTimeData>("v2/game/time", {}, [&](std::optional<ServerTimeData> data) { ... });
//
// Construction (main thread) runs the start hook and sends at once: URL =
// settings base + path, query = the pairs then "ssid" (percent-encoded,
// joined with "&" when the path already has a query), header
// "Authorization: Bearer <token>" when a token is set. The callback runs
// exactly once on the main thread, with none on any failure; then the end
// hook runs and Wait() turns false.
#pragma once

#include "framework/RESTResult.h"

namespace VelkoCore {

template <class T>
class RESTGet final : public RESTBase {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTGet(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
    {
        RunStartHook();
        engine::net::HttpRequestInfo info = engine::net::HttpRequestInfo::Get(QueryUrl(uri, param));
        info.Headers = AuthorizationHeaders();
        Send(std::move(info), std::make_shared<RESTRequestCompletion<T>>(_state, std::move(onCallback), std::move(failHandler)));
    }
};

} // namespace VelkoCore
