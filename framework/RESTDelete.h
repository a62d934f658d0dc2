// RESTDelete<T>: a DELETE of a path below the configured server, as a wait
// object. As RESTGet, except that no "Authorization" header is sent: the
// session travels in the query only.
#pragma once

#include "framework/RESTResult.h"

namespace VelkoCore {

template <class T>
class RESTDelete final : public RESTBase {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTDelete(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
    {
        RunStartHook();
        Send(engine::net::HttpRequestInfo::Delete(QueryUrl(uri, param)),
            std::make_shared<RESTRequestCompletion<T>>(_state, std::move(onCallback), std::move(failHandler)));
    }
};

} // namespace VelkoCore
