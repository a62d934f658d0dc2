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

// The GET of RESTGet<T> over a result type's table, with the value handed
// over untyped (helpers that hold their record type as a table use it).
class RESTGetAny : public RESTBase {
public:
    RESTGetAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
        rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler = {});
};

template <class T>
class RESTGet final : public RESTGetAny {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTGet(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
        : RESTGetAny(uri, param, rest_detail::ResultTypeFor<T>, rest_detail::Deliverer<T>(std::move(onCallback)),
              std::move(failHandler))
    {
    }
};

} // namespace VelkoCore
