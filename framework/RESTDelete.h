// RESTDelete<T>: a DELETE of a path below the configured server, as a wait
// object. As RESTGet, except that no "Authorization" header is sent: the
// session travels in the query only.
#pragma once

#include "framework/RESTResult.h"

namespace VelkoCore {

// The DELETE of RESTDelete<T> over a result type's table (see RESTGetAny).
class RESTDeleteAny : public RESTBase {
public:
    RESTDeleteAny(std::string_view uri, const RESTParams& param, const rest_detail::ResultType& type,
        rest_detail::AnswerCallback onCallback, std::shared_ptr<RequestFailHandler> failHandler = {});
};

template <class T>
class RESTDelete final : public RESTDeleteAny {
public:
    using Callback = std::function<void(std::optional<T>)>;

    explicit RESTDelete(std::string_view uri, const RESTParams& param = {}, Callback onCallback = {},
        std::shared_ptr<RequestFailHandler> failHandler = {})
        : RESTDeleteAny(uri, param, rest_detail::ResultTypeFor<T>, rest_detail::Deliverer<T>(std::move(onCallback)),
              std::move(failHandler))
    {
    }
};

} // namespace VelkoCore
